// The server over messages built here, against small function lists written to a temporary
// folder: errors, lifecycle, cancellation, diagnostics and every request's answer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vantrel/lsp/server.h"
#include "vantrel/lsp/workspace.h"
#include "vantrel/temp_dir.h"

namespace vantrel::lsp {
namespace {

using Json = nlohmann::json;
using test::TempDir;

// nanoCAD lacks vle-string-split, BricsCAD lacks getcname.
void writeLists(const TempDir& dir)
{
    // Each file has its own format: one name to a line for nanoCAD, a Lisp list of quoted names
    // for BricsCAD, and sections of types and constants for the last, where acRed is written in
    // hexadecimal. The completion test expects these names and values.
    dir.write("NcadFuncList.txt", "DEFUN\nSETQ\nCAR\nGETCNAME\n");
    dir.write("BcadAtomsFamily.txt", "(\"DEFUN\" \"SETQ\" \"CAR\" \"VLE-STRING-SPLIT\")\n");
    dir.write("Vantrel.txt", "header\ntype\n  AcColor = TOleEnum;\nconst\n  acRed = $00000001;\n  acYellow = 2;\n\n");
}

class Session {
public:
    // The folder given here is the server's default reference folder, used unless the client's
    // settings name another.
    explicit Session(const std::filesystem::path& reference) : server_({reference}) {}

    // Everything the server sends for the messages queued so far.
    std::vector<Json> run()
    {
        std::vector<std::string> out;
        // Each step may add messages to out, and false means the queue holds nothing more to do.
        // Draining before parsing keeps the messages in the order they were sent.
        while (server_.step(out)) {}
        std::vector<Json> messages;
        for (const std::string& body : out)
            messages.push_back(Json::parse(body));
        return messages;
    }
    std::vector<Json> send(const Json& message)
    {
        // Receiving only queues the message; it is handled by the steps in run(). Tests that need
        // several messages waiting at once call receive on the server directly and run afterwards.
        server_.receive(message.dump());
        return run();
    }
    std::vector<Json> notify(const std::string& method, const Json& params)
    {
        return send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The one answer to a request; the notifications sent with it go to `notes`.
    Json request(const std::string& method, const Json& params, std::vector<Json>* notes = nullptr)
    {
        // Numbers the requests from 1, initialize being the first in most tests. The ids written
        // by hand, such as 10, 11 and 50, are kept above the few that are used this way.
        const int id = ++lastId_;
        Json answer;
        int answers = 0;
        for (Json& message : send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}})) {
            // An answer carries the id and no method. A message with both would be a request from
            // the server, so it is kept with the notes and not taken for the answer.
            if (message.contains("id") && message["id"] == id && !message.contains("method")) {
                answer = std::move(message);
                ++answers;
            } else if (notes) {
                notes->push_back(std::move(message));
            }
        }
        // This has to be an EXPECT: gtest's ASSERT macros return without a value and can be used
        // only in functions that return void.
        EXPECT_EQ(answers, 1) << method;
        return answer;
    }
    Json initialize(const Json& params, std::vector<Json>* notes = nullptr)
    {
        // Runs both halves of the handshake. What the server sends during initialize goes to
        // notes, while anything sent in reply to "initialized" is dropped here.
        Json answer = request("initialize", params, notes);
        notify("initialized", Json::object());
        return answer;
    }
    Server& server() { return server_; }

private:
    Server server_;
    int lastId_ = 0;
};

Json at(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

// Builds a range within one line, counted from 0 with an exclusive end. A range over several lines
// has to be written out with at().
Json span(int line, int from, int to)
{
    return {{"start", at(line, from)}, {"end", at(line, to)}};
}

// In the protocol severity 1 is an error and 2 a warning. The tests compare whole objects, so a
// key added to the published diagnostics needs to be added here too.
Json diagnostic(int line, int from, int to, int severity, const char* code, const std::string& message)
{
    return {{"range", span(line, from, to)},
            {"severity", severity},
            {"source", "vantrel"},
            {"code", code},
            {"message", message}};
}

// The diagnostics of the last publishDiagnostics for uri among messages.
Json published(const std::vector<Json>& messages, const std::string& uri)
{
    // Stays null when nothing was published for uri, which the tests tell apart from an empty
    // array: null means no publish, an empty array means the old diagnostics were cleared. If
    // several were sent, the last one counts, as it does in an editor.
    Json found;
    for (const Json& m : messages)
        if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri)
            found = m["params"]["diagnostics"];
    return found;
}

// The id is null in the rows where none could be taken from the message, and otherwise repeats the
// request's id with its type, a number or a string.
struct ErrorRow {
    const char* name;
    std::string body;
    Json id;
    int code;
    std::string message;
};

class DispatchErrors : public ::testing::TestWithParam<ErrorRow> {};

// The body is given to the server as raw text, since some rows are not valid JSON and could not be
// built through send(). The session is initialised first, so the errors come from the message and
// not from the lifecycle.
TEST_P(DispatchErrors, AnswerWithTheProtocolsError)
{
    TempDir dir;
    writeLists(dir);
    Session session(dir.path());
    session.initialize({{"capabilities", Json::object()}});
    session.server().receive(GetParam().body);
    const std::vector<Json> out = session.run();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["id"], GetParam().id);
    EXPECT_EQ(out[0]["error"]["code"], GetParam().code);
    EXPECT_EQ(out[0]["error"]["message"], GetParam().message);
}

// A method that is not a string still has its id answered, while an id of a wrong type is answered
// with null. Missing keys and wrong types carry the JSON library's own wording, so a new version
// of it could change those rows; a negative line is a valid number to the library and is refused
// by the server's own check.
INSTANTIATE_TEST_SUITE_P(
    Server, DispatchErrors,
    ::testing::Values(
        ErrorRow{"bad_json", "{\"id\":1,", nullptr, -32700, "parse error: the message is not JSON"},
        ErrorRow{"not_an_object", "[1,2]", nullptr, -32600, "invalid request"},
        ErrorRow{"method_not_a_string", R"({"jsonrpc":"2.0","id":4,"method":7})", 4, -32600, "invalid request"},
        ErrorRow{"id_an_object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", nullptr, -32600,
                 "invalid request"},
        ErrorRow{"unknown_method", R"({"jsonrpc":"2.0","id":"a","method":"textDocument/rename"})", "a", -32601,
                 "unknown method 'textDocument/rename'"},
        ErrorRow{"params_without_the_document", R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{}})",
                 5, -32602, "invalid params: [json.exception.out_of_range.403] key 'textDocument' not found"},
        ErrorRow{
            "position_of_the_wrong_type",
            R"({"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.lsp"},"position":{"line":"x","character":0}}})",
            6, -32602, "invalid params: [json.exception.type_error.302] type must be number, but is string"},
        ErrorRow{
            "negative_position",
            R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":{"textDocument":{"uri":"file:///o.lsp"},"position":{"line":-1,"character":0}}})",
            7, -32602, "invalid params: a negative position"},
        ErrorRow{"initialize_twice", R"({"jsonrpc":"2.0","id":8,"method":"initialize","params":{}})", 8, -32600,
                 "server already initialized"}),
    [](const ::testing::TestParamInfo<ErrorRow>& row) { return std::string(row.param.name); });

// The open is dropped without an answer, because a notification has no id to answer to. The
// request has one and gets -32002. The session is used without initialize() for this reason.
TEST(Server, BeforeInitializeRequestsAreRefusedAndNotificationsDropped)
{
    TempDir dir;
    Session session(dir.path());
    EXPECT_EQ(session.notify("textDocument/didOpen",
                             {{"textDocument", {{"uri", "file:///a.lsp"}, {"version", 1}, {"text", "(car x)"}}}}),
              std::vector<Json>());
    const Json answer =
        session.request("textDocument/hover", {{"textDocument", {{"uri", "file:///a.lsp"}}}, {"position", at(0, 1)}});
    EXPECT_EQ(answer["error"], (Json{{"code", -32002}, {"message", "server not initialized"}}));
}

// Wrong parameters and an unknown "$/" method are dropped in silence, as these are notifications.
// A fault found while framing the stream is different: it is answered with a parse error, and the
// server must still take the next request.
TEST(Server, BadNotificationsAreDroppedAndTheServerGoesOn)
{
    TempDir dir;
    writeLists(dir);
    Session session(dir.path());
    session.initialize({{"capabilities", Json::object()}});
    EXPECT_EQ(session.notify("textDocument/didOpen", {{"textDocument", 3}}), std::vector<Json>());
    EXPECT_EQ(session.notify("textDocument/didChange", Json::object()), std::vector<Json>());
    EXPECT_EQ(session.notify("$/unknown", Json::object()), std::vector<Json>());
    session.server().receiveFault("bad Content-Length 'x'");
    const std::vector<Json> out = session.run();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["error"], (Json{{"code", -32700}, {"message", "parse error: bad Content-Length 'x'"}}));
    EXPECT_EQ(session.request("shutdown", nullptr)["result"], nullptr);
}

// The status is 0 if a shutdown came before the end and 1 if not. Whether the end is an exit
// message or the close of the input makes no difference.
struct ExitRow {
    const char* name;
    bool shutdown;
    bool exitMessage;  // else the input ends
    int status;
};

class ExitRows : public ::testing::TestWithParam<ExitRow> {};

TEST_P(ExitRows, ExitStatus)
{
    TempDir dir;
    writeLists(dir);
    Session session(dir.path());
    session.initialize({{"capabilities", Json::object()}});
    if (GetParam().shutdown) {
        session.request("shutdown", nullptr);
        // The hover has no parameters at all, yet the answer is -32600 and not -32602: the phase
        // is checked before the parameters are read.
        EXPECT_EQ(session.request("textDocument/hover", Json::object())["error"],
                  (Json{{"code", -32600}, {"message", "server is shut down"}}));
    }
    if (GetParam().exitMessage)
        session.notify("exit", nullptr);
    else
        session.server().receiveEnd(), session.run();
    EXPECT_TRUE(session.server().exited());
    EXPECT_EQ(session.server().exitStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Server, ExitRows,
                         ::testing::Values(ExitRow{"shutdown_then_exit", true, true, 0},
                                           ExitRow{"exit_alone", false, true, 1},
                                           ExitRow{"shutdown_then_end", true, false, 0},
                                           ExitRow{"end_alone", false, false, 1}),
                         [](const ::testing::TestParamInfo<ExitRow>& row) { return std::string(row.param.name); });

// Both hovers and the cancels are queued before anything runs, so the cancel for 10 arrives while
// that request is still waiting. The answers keep the order of the queue: the error for 10 first,
// then the normal hover for 11.
TEST(Server, ACancelledQueuedRequestIsAnsweredRequestCancelledAndTheRestRun)
{
    TempDir dir;
    writeLists(dir);
    Session session(dir.path());
    session.initialize({{"capabilities", Json::object()}});
    const std::string uri = "file:///c.lsp";
    session.notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", "(car x)"}}}});
    const Json params = {{"textDocument", {{"uri", uri}}}, {"position", at(0, 2)}};
    session.server().receive(
        Json{{"jsonrpc", "2.0"}, {"id", 10}, {"method", "textDocument/hover"}, {"params", params}}.dump());
    session.server().receive(
        Json{{"jsonrpc", "2.0"}, {"id", 11}, {"method", "textDocument/hover"}, {"params", params}}.dump());
    session.server().receive(Json{{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 10}}}}.dump());
    // A cancel for a request answered already, or never made, changes nothing.
    session.server().receive(Json{{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 99}}}}.dump());
    const std::vector<Json> out = session.run();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0],
              (Json{{"jsonrpc", "2.0"}, {"id", 10}, {"error", {{"code", -32800}, {"message", "request cancelled"}}}}));
    EXPECT_EQ(out[1]["id"], 11);
    EXPECT_EQ(out[1]["result"]["contents"]["value"], "nanoCAD ✓ · BricsCAD ✓ (both)");
}

// A program of two files: lib.lsp in the workspace folder, main.lsp opened in the editor.
class Program : public ::testing::Test {
protected:
    // The lists and lib.lsp are written before a test calls start(), so they are on disk when the
    // server is initialised. The URIs come from uriFromPath, so they are spelled as the server
    // spells them on each platform.
    void SetUp() override
    {
        writeLists(reference);
        workspace.write("lib.lsp",
                        ";; Adds two numbers.\n;; Keeps none.\n(defun my-add (a b / s)\n  (setq s (car a)))\n");
        uri = uriFromPath(workspace.path() / "main.lsp");
        libUri = uriFromPath(workspace.path() / "lib.lsp");
    }
    // Initialises with the temporary workspace as the one folder and returns what the server sent
    // along, such as a warning about missing lists. Tests that need other options call initialize
    // themselves.
    std::vector<Json> start(const std::string& target = "nanocad", const Json& capabilities = Json::object())
    {
        std::vector<Json> notes;
        session.initialize(
            {{"capabilities", capabilities},
             {"initializationOptions", {{"target", target}}},
             {"workspaceFolders", Json::array({{{"uri", uriFromPath(workspace.path())}, {"name", "w"}}})}},
            &notes);
        return notes;
    }
    // main.lsp is not written to disk; its text exists only as the open document. Returns what the
    // server publishes on opening it.
    std::vector<Json> open(const std::string& text)
    {
        return session.notify(
            "textDocument/didOpen",
            {{"textDocument", {{"uri", uri}, {"languageId", "autolisp"}, {"version", 1}, {"text", text}}}});
    }
    // Adds the document and the position to extra, which carries further parameters such as the
    // context of a references request, and returns the result alone. The question is about
    // main.lsp in each case.
    Json ask(const std::string& method, int line, int character, Json extra = Json::object())
    {
        extra["textDocument"] = {{"uri", uri}};
        extra["position"] = at(line, character);
        return session.request(method, extra)["result"];
    }

    // The folders are declared before the session, whose initialiser reads reference.path(). They
    // are also destroyed after it, so they still exist while the server is taken down.
    TempDir reference;
    TempDir workspace;
    Session session{reference.path()};
    std::string uri;
    std::string libUri;
};

const char* const kMain = "(defun c:go (pt / n)\n"
                          "  (setq n (vle-string-split \",\" pt))\n"
                          "  (my-add 1 2) (lm:foo) (getcname n))\n";

// With nanoCAD as the target, getcname is in order and vle-string-split is missing. The call of
// my-add gives no diagnostic, because lib.lsp from the folder defines it with two parameters.
TEST_F(Program, DiagnosticsOnOpenAsTheCheckWordsThem)
{
    start();
    EXPECT_EQ(published(open(kMain), uri),
              (Json::array({diagnostic(1, 11, 27, 1, "missing",
                                       "vle-string-split is not in nanoCAD's function list (BricsCAD has it)"),
                            diagnostic(2, 16, 22, 2, "unknown",
                                       "lm:foo is in neither function list and not defined in the checked files")})));
}

TEST_F(Program, TheCheckOfLocalsCountsAndRedefinitionsWithItsSeverities)
{
    start();
    EXPECT_EQ(
        published(open("(defun f (a / u) (setq g a))\n(defun h (x) x)\n(defun h (x y) x)\n(f 1 2)"), uri),
        (Json::array({diagnostic(0, 14, 15, 2, "unused", "u is declared local in f but never used"),
                      diagnostic(0, 23, 24, 2, "global",
                                 "g is set in f but not declared local (add it after \"/\" in f's parameter list)"),
                      diagnostic(2, 7, 8, 2, "redefined",
                                 "h is redefined with 2 parameters (1 at main.lsp:2:8); its calls are not checked"),
                      diagnostic(3, 1, 2, 1, "arity", "f takes 1 argument, 2 given (defined at main.lsp:1:8)")})));
}

// With both systems as the target a name must be in both lists, so getcname is reported although
// nanoCAD has it. Of the two faults, the extra parenthesis is marked where it stands and the
// unclosed one where it opens, each one character wide.
TEST_F(Program, DiagnosticsForBothSystemsAndFaults)
{
    start("both");
    EXPECT_EQ(
        published(open("(getcname x))\n(car x"), uri),
        (Json::array({diagnostic(0, 1, 9, 1, "missing", "getcname is not in BricsCAD's function list (nanoCAD has it)"),
                      diagnostic(0, 12, 13, 1, "fault", "')' without a matching '('"),
                      diagnostic(1, 0, 1, 1, "fault", "'(' without a matching ')'")})));
}

// The edits run from the lower line to the upper, so the first does not move the range of the
// second. The result must be an empty array and not null, since an editor keeps the old marks
// until it gets a new list.
TEST_F(Program, DiagnosticsFollowIncrementalChanges)
{
    start();
    open(kMain);
    // "lm:foo" becomes "car", then the first line's "vle-string-split" goes: two edits in one.
    const std::vector<Json> out = session.notify("textDocument/didChange",
                                                 {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                                  {"contentChanges",
                                                   Json::array({{{"range", span(2, 16, 22)}, {"text", "car"}},
                                                                {{"range", span(1, 11, 27)}, {"text", "car"}}})}});
    EXPECT_EQ(published(out, uri), Json::array());
    // Compares the server's own copy of the text, so an edit applied in the wrong place shows even
    // if the diagnostics happen to agree.
    EXPECT_EQ(session.server().document(uri)->text(),
              u"(defun c:go (pt / n)\n  (setq n (car \",\" pt))\n  (my-add 1 2) (car) (getcname n))\n");
    // A whole-text change.
    const std::vector<Json> whole = session.notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", uri}, {"version", 3}}}, {"contentChanges", Json::array({{{"text", "(zz)"}}})}});
    EXPECT_EQ(published(whole, uri),
              Json::array({diagnostic(0, 1, 3, 2, "unknown",
                                      "zz is in neither function list and not defined in the checked files")}));
}

// The three changes are queued with receive before a step is run. Two messages come out: one
// publish, for version 4, and the answer to the hover. The publish comes first because the pending
// check is done before the request is answered.
TEST_F(Program, ChangesQueuedTogetherAreCheckedOnceAfterTheLast)
{
    start();
    open("(car x)");
    for (const auto& [version, text] : {std::pair{2, "(lm:a)"}, std::pair{3, "(lm:b)"}, std::pair{4, "(lm:c)"}})
        session.server().receive(Json{{"jsonrpc", "2.0"},
                                      {"method", "textDocument/didChange"},
                                      {"params",
                                       {{"textDocument", {{"uri", uri}, {"version", version}}},
                                        {"contentChanges", Json::array({{{"text", text}}})}}}}
                                     .dump());
    // A request after them sees the program of the last change.
    session.server().receive(Json{{"jsonrpc", "2.0"},
                                  {"id", 50},
                                  {"method", "textDocument/hover"},
                                  {"params", {{"textDocument", {{"uri", uri}}}, {"position", at(0, 2)}}}}
                                 .dump());
    const std::vector<Json> out = session.run();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["params"]["version"], 4);
    EXPECT_EQ(out[0]["params"]["diagnostics"],
              Json::array({diagnostic(0, 1, 5, 2, "unknown",
                                      "lm:c is in neither function list and not defined in the checked files")}));
    EXPECT_EQ(out[1]["id"], 50);
}

// my-new is unknown when main.lsp is opened. Opening the second document, which is not on disk,
// must publish again for main.lsp although that text did not change.
TEST_F(Program, AFunctionDefinedInAnOpenFileClearsTheOthersWarnings)
{
    start();
    open("(my-new 1)");
    const std::string other = uriFromPath(workspace.path() / "new.lsp");
    const std::vector<Json> out = session.notify(
        "textDocument/didOpen", {{"textDocument", {{"uri", other}, {"version", 1}, {"text", "(defun my-new (x) x)"}}}});
    EXPECT_EQ(published(out, uri), Json::array());
}

// The protocol's type 1 is a created file and type 3 a deleted one. The disk is changed before
// each message, as the message carries only the URI and not the content. The warning for lm:x goes
// and then comes back.
TEST_F(Program, WatchedFilesComeAndGo)
{
    start();
    open("(lm:x)");
    const std::filesystem::path path = workspace.write("more.lsp", "(defun lm:x () 1)");
    EXPECT_EQ(published(session.notify("workspace/didChangeWatchedFiles",
                                       {{"changes", Json::array({{{"uri", uriFromPath(path)}, {"type", 1}}})}}),
                        uri),
              Json::array());
    std::filesystem::remove(path);
    EXPECT_EQ(published(session.notify("workspace/didChangeWatchedFiles",
                                       {{"changes", Json::array({{{"uri", uriFromPath(path)}, {"type", 3}}})}}),
                        uri)
                  .size(),
              1u);
}

// With nanocad the call of getcname is in order, so the error can come only from the new target.
// The settings are nested under "vantrel" here, while other tests give the keys at the top; both
// forms are accepted.
TEST_F(Program, SettingsChangeTheTarget)
{
    start();
    open("(getcname)");
    const std::vector<Json> out =
        session.notify("workspace/didChangeConfiguration", {{"settings", {{"vantrel", {{"target", "bricscad"}}}}}});
    EXPECT_EQ(published(out, uri),
              Json::array(
                  {diagnostic(0, 1, 9, 1, "missing", "getcname is not in BricsCAD's function list (nanoCAD has it)")}));
}

// Both lists are removed before the server starts. The two complaints are joined with "; " into a
// single message of type 2, a warning, so the user is not shown one box per list.
TEST_F(Program, AMissingListIsOneWarning)
{
    std::filesystem::remove(reference.path() / "NcadFuncList.txt");
    std::filesystem::remove(reference.path() / "BcadAtomsFamily.txt");
    const std::vector<Json> notes = start("both");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["method"], "window/showMessage");
    EXPECT_EQ(notes[0]["params"]["type"], 2);
    const std::string nanoCad = (reference.path() / "NcadFuncList.txt").string();
    const std::string bricsCad = (reference.path() / "BcadAtomsFamily.txt").string();
    EXPECT_EQ(notes[0]["params"]["message"],
              "no nanoCAD function list: " + nanoCad + " is missing or empty; " +
                  "no BricsCAD function list: " + bricsCad + " is missing or empty");
}

// The messages of a type among messages.
std::vector<std::string> shownMessages(const std::vector<Json>& messages, int type)
{
    // Picks the texts of window/showMessage by type, 1 for an error and 2 for a warning. Answers
    // have no "method" key, which is why it is read with a default.
    std::vector<std::string> out;
    for (const Json& m : messages)
        if (m.value("method", "") == "window/showMessage" && m["params"]["type"] == type)
            out.push_back(m["params"]["message"].get<std::string>());
    return out;
}

// Target names are matched exactly, so 'NanoCAD' is refused although nanocad is valid. The text
// uses one name from each list, so a switch to another target would change its diagnostics.
TEST_F(Program, ABadSettingIsOneErrorAndKeepsTheValueBefore)
{
    start();
    open("(getcname)\n(vle-string-split)");
    const std::vector<Json> out =
        session.notify("workspace/didChangeConfiguration", {{"settings", {{"vantrel", {{"target", "NanoCAD"}}}}}});
    EXPECT_EQ(shownMessages(out, 1),
              std::vector<std::string>{"setting \"target\": unknown target 'NanoCAD' (nanocad, bricscad or both)"});
    // nanocad still: nothing changed, nothing published.
    EXPECT_EQ(published(out, uri), nullptr);
}

// The text gives one diagnostic of each kind: u is unused, g is global and lm:x is unknown. With
// the three turned off an empty list is published. The last change names the target alone, which
// puts the kinds back to their default, on, and brings back 3 diagnostics.
TEST_F(Program, WarningKindsTurnedOffAsOnTheCommandLine)
{
    start();
    open("(defun f (/ u) (setq g 1) (lm:x))");
    const std::vector<Json> out = session.notify(
        "workspace/didChangeConfiguration",
        {{"settings",
          {{"target", "nanocad"}, {"warnings", {{"global", false}, {"unused", false}, {"unknown", false}}}}}});
    EXPECT_EQ(published(out, uri), Json::array());
    // Settings that name none of the server's keys change nothing; a key left out is its default.
    EXPECT_EQ(published(session.notify("workspace/didChangeConfiguration", {{"settings", Json::object()}}), uri),
              nullptr);
    EXPECT_EQ(
        published(session.notify("workspace/didChangeConfiguration", {{"settings", {{"target", "nanocad"}}}}), uri)
            .size(),
        3u);
}

// Starts with a reference folder that holds no lists. Without them the server cannot tell a
// built-in from an unknown name, so it reports neither car nor lm:x.
TEST_F(Program, AnEmptyReferenceFolderIsTheDefaultOne)
{
    TempDir other;
    session.initialize(
        {{"capabilities", Json::object()},
         {"initializationOptions", {{"target", "nanocad"}, {"referenceFolder", other.path().string()}}}});
    // No lists there: no name is called unknown.
    EXPECT_EQ(published(open("(car x) (lm:x)"), uri), Json::array());
    const std::vector<Json> out = session.notify("workspace/didChangeConfiguration",
                                                 {{"settings", {{"target", "nanocad"}, {"referenceFolder", ""}}}});
    EXPECT_EQ(shownMessages(out, 2), std::vector<std::string>());
    // Now the lists in the session's own reference folder are in use: car is known again, and lm:x
    // at [9,13) is reported.
    EXPECT_EQ(published(out, uri),
              Json::array({diagnostic(0, 9, 13, 2, "unknown",
                                      "lm:x is in neither function list and not defined in the checked files")}));
}

// The options name no target, and the message speaks of both lists, so the default target is both
// systems. The two paths are built from the missing folder the way the server builds them.
TEST_F(Program, AMissingReferenceFolderIsOneMessageAndNoFloodOfUnknownNames)
{
    const std::filesystem::path missing = reference.path() / "nosuch";
    std::vector<Json> notes;
    session.initialize({{"capabilities", Json::object()},
                        {"initializationOptions", {{"referenceFolder", missing.string()}}},
                        {"workspaceFolders", Json::array({{{"uri", uriFromPath(workspace.path())}, {"name", "w"}}})}},
                       &notes);
    const std::vector<std::string> messages = shownMessages(notes, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "no nanoCAD function list: " + (missing / "NcadFuncList.txt").string() +
                  " is missing or empty; no BricsCAD function list: " + (missing / "BcadAtomsFamily.txt").string() +
                  " is missing or empty");
    // The check's own kinds still show; no built-in is called unknown.
    EXPECT_EQ(
        published(open("(defun f () (setq g 1) (car (lm:x)))\n(my-add 1)"), uri),
        (Json::array({diagnostic(0, 18, 19, 2, "global",
                                 "g is set in f but not declared local (add it after \"/\" in f's parameter list)"),
                      diagnostic(1, 1, 7, 1, "arity", "my-add takes 2 arguments, 1 given (defined at lib.lsp:3:8)")})));
}

TEST_F(Program, FilesOnDiskReadAsTheCommandLineReadsThem)
{
    // Shift_JIS "関" in a comment and a string, then a UTF-16 LE file without a mark.
    workspace.write("sjis.lsp", std::string("; \x8A\xD6\n(defun sj () \"\x8A\xD6\")\n"));
    std::string utf16;
    // Each ASCII character followed by a zero byte is its UTF-16 little-endian form. The braces
    // build a string of exactly two characters, so the zero is kept and does not end it.
    for (const char c : std::string("(defun wide (a) a)\n"))
        utf16 += std::string{c, '\0'};
    workspace.write("wide.lsp", utf16);
    start();
    // Code page 932 is Shift_JIS. The setting concerns files read from disk; wide.lsp is
    // recognised as UTF-16 in spite of it, as the diagnostic below needs its defun.
    session.notify("workspace/didChangeConfiguration", {{"settings", {{"target", "nanocad"}, {"encoding", "932"}}}});
    // The document is neither open nor on disk, and the answer is a null result rather than an
    // error.
    EXPECT_EQ(ask("textDocument/hover", 0, 1), nullptr);  // nothing open yet
    open("(wide 1 2)\n(sj)");
    // The change sends the same text again, and the diagnostics are still published. sj is not
    // reported, since its defun in the Shift_JIS file was found.
    EXPECT_EQ(
        published(session.notify("textDocument/didChange",
                                 {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                  {"contentChanges", Json::array({{{"text", "(wide 1 2)\n(sj)"}}})}}),
                  uri),
        Json::array({diagnostic(0, 1, 5, 1, "arity", "wide takes 1 argument, 2 given (defined at wide.lsp:1:8)")}));
    const Json symbols = session.request("workspace/symbol", {{"query", "SJ"}})["result"];
    ASSERT_EQ(symbols.size(), 1u);
    // The name is on the second line of the file at characters 7 to 9, behind the comment that
    // holds the two-byte character.
    EXPECT_EQ(symbols[0]["location"]["range"], span(1, 7, 9));
}

TEST_F(Program, HoverOnBuiltInsAndOwnFunctions)
{
    start();
    open(kMain);
    EXPECT_EQ(ask("textDocument/hover", 1, 12),
              (Json{{"contents", {{"kind", "plaintext"}, {"value", "nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)"}}},
                    {"range", span(1, 11, 27)}}));
    EXPECT_EQ(ask("textDocument/hover", 2, 31)["contents"]["value"], "nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)");
    EXPECT_EQ(ask("textDocument/hover", 2, 9)["contents"]["value"],
              "(my-add a b / s)\nlib.lsp:3\n;; Adds two numbers.\n;; Keeps none.");
    EXPECT_EQ(ask("textDocument/hover", 2, 19), nullptr);  // in neither list
    EXPECT_EQ(ask("textDocument/hover", 1, 30), nullptr);  // in a string
}

// Keeps the order of the items, so the test also checks how the server ranks them.
std::vector<std::string> labels(const Json& completion)
{
    std::vector<std::string> out;
    for (const Json& item : completion["items"])
        out.push_back(item["label"].get<std::string>());
    return out;
}

// Returns a pointer into the completion it is given, so the caller must keep that object for as
// long as it uses the pointer. Passing a temporary is fine where the result is just compared with
// null, as below.
const Json* item(const Json& completion, const std::string& label)
{
    for (const Json& i : completion["items"])
        if (i["label"] == label)
            return &i;
    return nullptr;
}

// The place is at the start of my-add, inside c:go. The order is its parameter and local, then the
// program's functions by file, with lib.lsp before main.lsp, then the built-ins, then the
// constants. The built-ins are offered in lower case although the lists hold capitals.
TEST_F(Program, CompletionInCode)
{
    start();
    open(kMain);
    const Json list = ask("textDocument/completion", 2, 3);
    EXPECT_EQ(labels(list),
              (std::vector<std::string>{"pt", "n", "my-add", "c:go", "defun", "setq", "car", "getcname",
                                        "vle-string-split", "acRed", "acYellow"}));
    EXPECT_EQ(*item(list, "pt"),
              (Json{{"label", "pt"}, {"kind", 6}, {"detail", "parameter of c:go"}, {"sortText", "0pt"}}));
    EXPECT_EQ(*item(list, "n"), (Json{{"label", "n"}, {"kind", 6}, {"detail", "local of c:go"}, {"sortText", "0n"}}));
    EXPECT_EQ(*item(list, "my-add"),
              (Json{{"label", "my-add"}, {"kind", 3}, {"detail", "own function, lib.lsp:3"}, {"sortText", "0my-add"}}));
    // This name is missing from the target, so its sort text starts with 1 and an editor puts it
    // behind the others, which start with 0. Tag 1 marks an entry as deprecated in the protocol,
    // which editors often show struck through.
    EXPECT_EQ(*item(list, "vle-string-split"),
              (Json{{"label", "vle-string-split"},
                    {"kind", 3},
                    {"detail", "nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)"},
                    {"sortText", "1vle-string-split"},
                    {"tags", {1}}}));
    EXPECT_EQ(*item(list, "getcname"),
              (Json{{"label", "getcname"},
                    {"kind", 3},
                    {"detail", "nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)"},
                    {"sortText", "0getcname"}}));
    // Kind 21 is a constant, 3 a function and 6 a variable. The detail gives the type and the
    // value in decimal, 1 for the $00000001 of the file.
    EXPECT_EQ(*item(list, "acRed"),
              (Json{{"label", "acRed"}, {"kind", 21}, {"detail", "AcColor = 1"}, {"sortText", "0acRed"}}));
    // Outside the defun its parameters are not offered; in a string nothing is.
    EXPECT_EQ(item(ask("textDocument/completion", 3, 0), "pt"), nullptr);
    EXPECT_EQ(ask("textDocument/completion", 1, 30)["items"], Json::array());
}

// The added line is number 3, with my-add at [1,7). The declaration in lib.lsp comes first because
// the files are in order of their paths; leaving it out takes the count from 3 to 2. A built-in
// has no place to go to and gives an empty array, not null.
TEST_F(Program, DefinitionAndReferencesAcrossTheWorkspace)
{
    start();
    open(kMain + std::string("(my-add 3 4)\n"));
    const Json definition = ask("textDocument/definition", 2, 4);
    EXPECT_EQ(definition, Json::array({{{"uri", libUri}, {"range", span(2, 7, 13)}}}));
    EXPECT_EQ(ask("textDocument/references", 3, 2, {{"context", {{"includeDeclaration", true}}}}),
              (Json::array({{{"uri", libUri}, {"range", span(2, 7, 13)}},
                            {{"uri", uri}, {"range", span(2, 3, 9)}},
                            {{"uri", uri}, {"range", span(3, 1, 7)}}})));
    EXPECT_EQ(ask("textDocument/references", 3, 2, {{"context", {{"includeDeclaration", false}}}}).size(), 2u);
    EXPECT_EQ(ask("textDocument/definition", 1, 12), Json::array());  // a built-in
}

// The range of c:go runs from (0,0) to (2,37), behind its last parenthesis, while the selection is
// the name alone. The query "ADD" finds my-add, so case does not matter here either.
TEST_F(Program, SymbolsAndSignatureHelp)
{
    start();
    open(kMain);
    EXPECT_EQ(session.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})["result"],
              Json::array({{{"name", "c:go"},
                            {"detail", "(c:go pt / n)"},
                            {"kind", 12},
                            {"range", {{"start", at(0, 0)}, {"end", at(2, 37)}}},
                            {"selectionRange", span(0, 7, 11)}}}));
    EXPECT_EQ(
        session.request("workspace/symbol", {{"query", "ADD"}})["result"],
        Json::array({{{"name", "my-add"}, {"kind", 12}, {"location", {{"uri", libUri}, {"range", span(2, 7, 13)}}}}}));
    // The label leaves out the local s of my-add, as a caller gives no value for it. This differs
    // from the hover, which shows "(my-add a b / s)".
    const Json signature = {{"label", "(my-add a b)"},
                            {"parameters", Json::array({{{"label", "a"}}, {{"label", "b"}}})}};
    // Character 10 is at the argument 1 and gives parameter 0, character 12 is at the argument 2
    // and gives parameter 1.
    EXPECT_EQ(ask("textDocument/signatureHelp", 2, 10),
              (Json{{"signatures", Json::array({signature})}, {"activeSignature", 0}, {"activeParameter", 0}}));
    EXPECT_EQ(ask("textDocument/signatureHelp", 2, 12)["activeParameter"], 1);
    EXPECT_EQ(ask("textDocument/signatureHelp", 1, 10), nullptr);  // setq is no own function
}

// Sends initialize through request() because the test needs the answer to see which encoding was
// chosen. "initialized" is not sent, and the server takes the open all the same. No folder is
// given, so main.lsp is the whole program.
TEST_F(Program, Utf8PositionsWhenTheClientOffersThem)
{
    const Json capabilities = {{"general", {{"positionEncodings", Json::array({"utf-8", "utf-16"})}}}};
    std::vector<Json> notes;
    const Json answer = session.request(
        "initialize", {{"capabilities", capabilities}, {"initializationOptions", {{"target", "nanocad"}}}}, &notes);
    EXPECT_EQ(answer["result"]["capabilities"]["positionEncoding"], "utf-8");
    // "é" is two bytes before the call.
    EXPECT_EQ(published(open("(car \"\u00e9\") (lm:x)"), uri),
              Json::array({diagnostic(0, 12, 16, 2, "unknown",
                                      "lm:x is in neither function list and not defined in the checked files")}));
}

}  // namespace
}  // namespace vantrel::lsp
