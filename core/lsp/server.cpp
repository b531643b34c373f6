/*
 * Queues incoming messages and works them off one at a time, keeping the open documents, the
 * folders' files and the function lists behind the answers. receive, receiveFault and receiveEnd
 * only fill the queue under a mutex, so they may run on another thread than step. step takes one
 * message, hands it to the method table and collects what is to be sent in the caller's vector.
 * Notifications that alter the program mark it stale, and step checks it again and publishes
 * diagnostics before the next message, unless that one is a further edit.
 */
#include "vantrel/lsp/server.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "method_table.h"
#include "settings.h"
#include "vantrel/constants/constants.h"
#include "vantrel/files/reference_data.h"
#include "vantrel/lisp/lisp_file.h"
#include "vantrel/lsp/document_store.h"
#include "vantrel/lsp/features.h"
#include "vantrel/lsp/workspace.h"
#include "vantrel/lsp/workspace_index.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel::lsp {

namespace {

struct ListItem {
    // Compared with the names a completion already shows, so that none is offered twice.
    Text upper;
    std::string json;  // the completion item, written once per lists and target
};

}  // namespace

struct Server::State {
    ServerOptions options;

    // Guards queue and ended. The other members are used without it, so only the thread that calls
    // step may touch them.
    std::mutex mutex;
    std::condition_variable ready;
    struct Queued {
        Json message;
        std::string fault;  // a parse error or framing fault when not empty
        // Set by receive while the message waits and read once step has taken it out.
        bool cancelled = false;
    };
    std::deque<Queued> queue;
    bool ended = false;
    // Stays 1 unless a shutdown came before the exit or the end of input.
    int exitStatus = 1;

    MethodTable table;
    PositionEncoding encoding = PositionEncoding::Utf16;
    // Learned in initialize but acted on only at "initialized", when the client is ready for
    // requests from the server.
    bool watchRegistration = false;
    // Must stand before settings, whose initializer reads it: members are initialized in the order
    // they are declared.
    std::string ansiCodePage = systemLoadSettings().ansiCodePage;
    Settings settings = defaultSettings(ansiCodePage);

    // Null until loadLists has run; the two name sets below are built from its lists and replaced
    // together with it.
    std::unique_ptr<ReferenceData> data;
    std::unique_ptr<FoldedNameSet> nanoCad;
    std::unique_ptr<FoldedNameSet> bricsCad;
    bool listsLoaded = false;  // every list the target needs holds names
    std::vector<ListItem> listItems;
    std::vector<std::string> constantItems;

    DocumentStore store;
    WorkspaceIndex index;
    std::set<std::string> onDisk;                        // fileKeys of the files read from the folders
    std::unordered_map<std::string, std::string> shown;  // fileKey -> the diagnostics last published

    // Points to step's vector only while step handles a message, so send must not be called at
    // another time.
    std::vector<std::string>* out = nullptr;
    std::vector<std::string> afterAnswer;  // notifications that follow the answer being made

    State();
    void handle(Queued& queued);
    void send(std::string message) { out->push_back(std::move(message)); }
    void showMessage(int type, const std::vector<std::string>& lines);

    std::string initialize(const Json& params);
    void didOpen(const Json& params);
    void didChange(const Json& params);
    void didClose(const Json& params);
    void didChangeConfiguration(const Json& params);
    void didChangeWatchedFiles(const Json& params);

    void loadLists(std::vector<std::string>& problems);
    void buildListItems();
    // The file as the check reads it; nothing when it cannot be read.
    std::optional<Document> readFile(const std::filesystem::path& path) const;
    void indexFolders();
    // The program changed, and the document of key (when not empty) with it: its check is
    // due. Changes that come one after another in the queue are checked once, after the
    // last, so that a server behind a fast typist catches up.
    void changed(const std::string& key = {});
    // Checks the program again and publishes the documents changed since the last check,
    // and every other open document whose diagnostics changed.
    void update();
    std::set<std::string> edited;  // fileKeys of the documents changed since the last check
    bool stale = false;

    Program program() const;
    // The program's file of a request's document and the offset of its position; nothing
    // when the document is not in the program.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> placeOf(const Json& params) const;
    Json location(const Place& place) const;
};

Server::State::State()
{
    // The handlers hold this, so a State must stay at the address it was built at; Server keeps it
    // behind a unique_ptr.
    table.request("initialize", [this](const Json& p) { return initialize(p); });
    // A request's handler gives JSON text, so this is the JSON value null; the table itself
    // changes the phase.
    table.request("shutdown", [](const Json&) { return std::string("null"); });
    table.notification("initialized", [this](const Json&) {
        if (!watchRegistration)
            return;
        const Json watchers = Json::array({{{"globPattern", "**/*.lsp"}}, {{"globPattern", "**/*.LSP"}}});
        // The client's answer to this request has an id and a result but no method, and the method
        // table passes such a message over.
        send(dumped(Json{{"jsonrpc", "2.0"},
                         {"id", "vantrel-watch"},
                         {"method", "client/registerCapability"},
                         {"params",
                          {{"registrations",
                            Json::array({{{"id", "vantrel-lisp-files"},
                                          {"method", "workspace/didChangeWatchedFiles"},
                                          {"registerOptions", {{"watchers", watchers}}}}})}}}}));
    });
    table.notification("textDocument/didOpen", [this](const Json& p) { didOpen(p); });
    table.notification("textDocument/didChange", [this](const Json& p) { didChange(p); });
    table.notification("textDocument/didClose", [this](const Json& p) { didClose(p); });
    table.notification("workspace/didChangeConfiguration", [this](const Json& p) { didChangeConfiguration(p); });
    table.notification("workspace/didChangeWatchedFiles", [this](const Json& p) { didChangeWatchedFiles(p); });
    for (const char* quiet : {"$/setTrace", "textDocument/didSave", "textDocument/willSave"})
        table.notification(quiet, [](const Json&) {});

    table.request("textDocument/hover", [this](const Json& p) {
        const auto place = placeOf(p);
        // A document outside the program has no place and gets the same null answer as a position
        // with nothing to tell.
        const std::optional<HoverAnswer> hover = place ? hoverAt(program(), place->first, place->second) : std::nullopt;
        if (!hover)
            return std::string("null");
        const Positions positions{index.document(hover->place.file), encoding};
        return dumped({{"contents", {{"kind", "plaintext"}, {"value", hover->text}}},
                       {"range", positions.range(hover->place.begin, hover->place.end)}});
    });
    table.request("textDocument/completion", [this](const Json& p) {
        const auto place = placeOf(p);
        // Written as text and not as a Json value, because the list items are already JSON text
        // and can be copied in as they are.
        std::string items = R"({"isIncomplete":false,"items":[)";
        if (place) {
            const Completion completion = completionAt(program(), place->first, place->second);
            bool first = true;
            const auto add = [&](std::string_view item) {
                if (!first)
                    items += ',';
                first = false;
                items += item;
            };
            for (const CompletionEntry& e : completion.entries)
                add(completionItemJson(e.label, e.kind, e.detail, false));
            // The lists' names and the constants are added only where the completion asks for
            // them. Names it already shows are skipped by their upper-case form; constants are
            // added without that test.
            if (completion.listed) {
                const std::unordered_set<Text> taken(completion.shownUpper.begin(), completion.shownUpper.end());
                for (const ListItem& item : listItems)
                    if (taken.count(item.upper) == 0)
                        add(item.json);
                for (const std::string& item : constantItems)
                    add(item);
            }
        }
        items += "]}";
        return items;
    });
    table.request("textDocument/definition", [this](const Json& p) {
        Json result = Json::array();
        if (const auto place = placeOf(p))
            for (const Place& found : definitionsAt(program(), place->first, place->second))
                result.push_back(location(found));
        return dumped(result);
    });
    table.request("textDocument/references", [this](const Json& p) {
        Json result = Json::array();
        // A request without a context is treated as one that does not want the declarations.
        const bool declarations = p.value("context", Json::object()).value("includeDeclaration", false);
        if (const auto place = placeOf(p))
            for (const Place& found : referencesAt(program(), place->first, place->second, declarations))
                result.push_back(location(found));
        return dumped(result);
    });
    table.request("textDocument/documentSymbol", [this](const Json& p) {
        Json result = Json::array();
        // This request carries no position, so the file is looked up directly instead of through
        // placeOf.
        const std::optional<std::uint32_t> file = index.fileOf(documentUri(p));
        if (file) {
            const Positions positions{index.document(*file), encoding};
            for (const SymbolAnswer& s : documentSymbols(program(), *file))
                result.push_back({{"name", s.name},
                                  {"detail", s.detail},
                                  {"kind", 12},
                                  {"range", positions.range(s.whole.begin, s.whole.end)},
                                  {"selectionRange", positions.range(s.selection.begin, s.selection.end)}});
        }
        return dumped(result);
    });
    table.request("workspace/symbol", [this](const Json& p) {
        Json result = Json::array();
        // A missing query makes at throw, which the method table answers as invalid params.
        for (const SymbolAnswer& s : workspaceSymbols(program(), p.at("query").get<std::string>()))
            result.push_back({{"name", s.name}, {"kind", 12}, {"location", location(s.whole)}});
        return dumped(result);
    });
    table.request("textDocument/signatureHelp", [this](const Json& p) {
        const auto place = placeOf(p);
        const std::optional<SignatureAnswer> signature =
            place ? signatureAt(program(), place->first, place->second) : std::nullopt;
        // Outside any call with a known signature the answer is null, not an empty list of
        // signatures.
        if (!signature)
            return std::string("null");
        Json parameters = Json::array();
        for (const std::string& name : signature->parameters)
            parameters.push_back({{"label", name}});
        return dumped({{"signatures", Json::array({{{"label", signature->label}, {"parameters", parameters}}})},
                       {"activeSignature", 0},
                       {"activeParameter", signature->active}});
    });
    table.request("textDocument/codeAction", [](const Json&) { return std::string("[]"); });
}

Server::Server(ServerOptions options) : state_(std::make_unique<State>())
{
    // State's constructor has already run by now, so the handlers it registers must read options
    // when they are called, not when they are registered.
    state_->options = std::move(options);
}

Server::~Server() = default;

void Server::receive(std::string body)
{
    State::Queued queued;
    // With false as the last argument the parser gives a discarded value instead of throwing.
    // Parsing is done before the lock is taken, so a large message does not hold up step.
    queued.message = Json::parse(body, nullptr, false);
    if (queued.message.is_discarded()) {
        // A plain null takes the place of the discarded value; the fault text is what handle
        // answers.
        queued.message = Json();
        queued.fault = "parse error: the message is not JSON";
    }
    std::lock_guard lock(state_->mutex);
    const Json& message = queued.message;
    // A cancellation acts on arrival. Put in the queue, it would be reached only after the request
    // it names had been answered.
    if (message.is_object() && !message.contains("id") && message.value("method", Json()) == "$/cancelRequest") {
        const auto params = message.find("params");
        if (params != message.end() && params->is_object() && params->contains("id")) {
            const Json& id = (*params)["id"];
            // Only messages still waiting can be marked; one that step has taken runs to its end.
            // The client's own answers carry ids of the server's requests and no method, so they
            // are left out, and a null id would match messages that have none.
            for (State::Queued& waiting : state_->queue)
                if (waiting.message.is_object() && waiting.message.contains("method") &&
                    waiting.message.value("id", Json()) == id && !id.is_null())
                    waiting.cancelled = true;
        }
        return;
    }
    state_->queue.push_back(std::move(queued));
    state_->ready.notify_one();
}

void Server::receiveFault(std::string message)
{
    State::Queued queued;
    // The fault goes through the queue like a message, so its error answer keeps its place among
    // the others.
    queued.fault = "parse error: " + message;
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(std::move(queued));
    state_->ready.notify_one();
}

void Server::receiveEnd()
{
    std::lock_guard lock(state_->mutex);
    // The queue is left as it is: step works off what still waits before it treats the input as
    // ended.
    state_->ended = true;
    state_->ready.notify_one();
}

bool Server::step(std::vector<std::string>& out, bool wait)
{
    // False means that nothing was handled: the server has exited, the input has ended, or,
    // without wait, the queue was empty. True means that one message was handled, even if it put
    // nothing in out.
    if (exited())
        return false;
    State::Queued queued;
    {
        std::unique_lock lock(state_->mutex);
        // The condition is tested again after each wake-up, so a wake-up without cause does not
        // end the wait.
        if (wait)
            state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->ended; });
        if (state_->queue.empty()) {
            if (state_->ended) {
                // Input that ends without an exit message counts as an exit, with status 0 only
                // after a shutdown.
                state_->table.exit();
                state_->exitStatus = state_->table.wasShutDown() ? 0 : 1;
            }
            return false;
        }
        // The message is moved out so that the lock can be released before the handler runs;
        // receive can queue and cancel others meanwhile.
        queued = std::move(state_->queue.front());
        state_->queue.pop_front();
    }
    state_->out = &out;
    state_->handle(queued);
    if (state_->stale && !exited()) {
        bool anotherChange = false;
        {
            std::lock_guard lock(state_->mutex);
            const State::Queued* next = state_->queue.empty() ? nullptr : &state_->queue.front();
            // With three didChange messages in a row, the first two steps see another one next and
            // skip the check, and the third does it for all. A request next in line does not delay
            // it, so that request is answered from a checked program. stale stays set meanwhile,
            // so the check still comes if the next change turns out to be malformed.
            anotherChange = next && next->fault.empty() && next->message.is_object() &&
                next->message.value("method", Json()) == "textDocument/didChange" && !next->message.contains("id");
        }
        if (!anotherChange)
            state_->update();
    }
    state_->out = nullptr;
    return true;
}

bool Server::exited() const noexcept
{
    return state_->table.phase() == MethodTable::Phase::Exited;
}

int Server::exitStatus() const noexcept
{
    return state_->exitStatus;
}

const Document* Server::document(std::string_view uri) const
{
    const OpenDocument* found = state_->store.find(std::string(uri));
    // The caller gets a pointer to the stored document, not a copy, and null when the uri is not
    // open.
    return found ? &found->document : nullptr;
}

void Server::State::handle(Queued& queued)
{
    if (!queued.fault.empty()) {
        // The message could not be read, so its id is not known and null stands in its place.
        send(dumped(errorResponse(nullptr, error_code::kParseError, queued.fault)));
        return;
    }
    table.handle(queued.message, queued.cancelled, [this](std::string message) { send(std::move(message)); });
    // Recorded here for an exit message; step does the same when the input just ends.
    if (table.phase() == MethodTable::Phase::Exited)
        exitStatus = table.wasShutDown() ? 0 : 1;
    // The table has sent its answer by now, so messages gathered by the handler come after it,
    // even when the handler failed.
    for (std::string& message : afterAnswer)
        send(std::move(message));
    afterAnswer.clear();
}

void Server::State::showMessage(int type, const std::vector<std::string>& lines)
{
    // No lines means no message, so callers can pass their problems on without testing them. The
    // lines "a" and "b" are shown as "a; b".
    if (lines.empty())
        return;
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "; ") + line;
    afterAnswer.push_back(dumped(notificationMessage("window/showMessage", {{"type", type}, {"message", text}})));
}

std::string Server::State::initialize(const Json& params)
{
    // Each absent level falls back to an empty object, so a client that names no capabilities gets
    // the defaults. A level of the wrong type throws.
    const Json capabilities = params.value("capabilities", Json::object());
    const Json general = capabilities.value("general", Json::object());
    const Json offered = general.value("positionEncodings", Json::array());
    const bool utf8 = offered.is_array() && std::find(offered.begin(), offered.end(), Json("utf-8")) != offered.end();
    const Json workspace = capabilities.value("workspace", Json::object());
    const bool watch = workspace.value("didChangeWatchedFiles", Json::object()).value("dynamicRegistration", false);
    std::vector<std::filesystem::path> folders;
    const Json workspaceFolders = params.value("workspaceFolders", Json());
    // An array of folders wins over rootUri, even an empty one; null or a missing member falls
    // back to rootUri. A uri that gives no path is passed over.
    if (workspaceFolders.is_array()) {
        for (const Json& folder : workspaceFolders)
            if (const auto path = pathFromUri(folder.at("uri").get<std::string>()))
                folders.push_back(*path);
    } else if (params.value("rootUri", Json()).is_string()) {
        if (const auto path = pathFromUri(params["rootUri"].get<std::string>()))
            folders.push_back(*path);
    }
    // Everything is read before anything changes, so that wrong params change nothing.
    encoding = utf8 ? PositionEncoding::Utf8 : PositionEncoding::Utf16;
    watchRegistration = watch;
    std::vector<std::string> problems;
    // The settings come first because the steps below depend on them: loadLists uses the reference
    // folder and the target, and reading the folders uses the encoding.
    settings = readSettings(params.value("initializationOptions", Json()), settings, ansiCodePage, problems);
    showMessage(1, problems);
    index.setFolders(std::move(folders));
    std::vector<std::string> warnings;
    loadLists(warnings);
    showMessage(2, warnings);
    // Needs the folders set above. Without readFiles the program holds only the documents the
    // client opens.
    if (options.readFiles)
        indexFolders();
    Json result = {{"capabilities",
                    {{"positionEncoding", utf8 ? "utf-8" : "utf-16"},
                     {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
                     {"hoverProvider", true},
                     {"completionProvider", {{"triggerCharacters", Json::array({"("})}}},
                     {"signatureHelpProvider", {{"triggerCharacters", Json::array({" ", "("})}}},
                     {"definitionProvider", true},
                     {"referencesProvider", true},
                     {"documentSymbolProvider", true},
                     {"workspaceSymbolProvider", true},
                     {"codeActionProvider", true}}},
                   {"serverInfo", {{"name", "vantrel-lsp"}}}};
    if (!options.version.empty())
        result["serverInfo"]["version"] = options.version;
    return dumped(result);
}

void Server::State::didOpen(const Json& params)
{
    const Json& document = params.at("textDocument");
    const std::string& uri = document.at("uri").get_ref<const std::string&>();
    Text text = textOf(document.at("text"));
    // The editor's text takes the place of the file's in the index. onDisk is left alone, so
    // didClose still knows whether there is a file to go back to.
    const OpenDocument& opened = store.open(uri, std::move(text), versionOf(document));
    index.setFile(uri, opened.document);
    changed(fileKey(uri));
}

void Server::State::didChange(const Json& params)
{
    const Json& document = params.at("textDocument");
    const std::string& uri = document.at("uri").get_ref<const std::string&>();
    // All changes are read before the first is applied, so a malformed one leaves the document as
    // it was.
    std::vector<TextChange> changes = textChangesOf(params.at("contentChanges"));
    const OpenDocument* edit = store.change(uri, std::move(changes), versionOf(document), encoding);
    // The store made no change, so there is nothing to index or check.
    if (edit == nullptr)
        return;
    index.setFile(uri, edit->document);
    changed(fileKey(uri));
}

void Server::State::didClose(const Json& params)
{
    const std::string uri = documentUri(params);
    const std::string key = fileKey(uri);
    if (!store.close(uri))
        return;
    // The record goes with the document, so that opening it again publishes its diagnostics anew.
    // The empty list sent next clears those the client still shows.
    shown.erase(key);
    send(publishMessage(uri, "[]", std::nullopt));
    const std::optional<std::filesystem::path> path = pathFromUri(uri);
    std::optional<Document> onDiskText;
    // A file that came from the folders stays in the program with its text on disk, since other
    // files may use what it defines.
    if (onDisk.count(key) != 0 && path && options.readFiles)
        onDiskText = readFile(*path);
    if (onDiskText)
        index.setFile(uri, std::move(*onDiskText));
    else {
        // With no readable file behind it, the document leaves the program, and its key goes too.
        onDisk.erase(key);
        index.removeFile(uri);
    }
    // No key is given: the document is closed, but the other open ones may now have different
    // diagnostics.
    changed();
}

void Server::State::didChangeConfiguration(const Json& params)
{
    const Json& given = params.at("settings");
    // The settings may come under a "vantrel" member or directly.
    const Json& vantrel = given.is_object() && given.contains("vantrel") ? given["vantrel"] : given;
    std::vector<std::string> problems;
    const Settings before = settings;
    settings = readSettings(vantrel, settings, ansiCodePage, problems);
    showMessage(1, problems);
    // Loading the lists reads files and writes the completion items again, so it is done only for
    // a change that affects them. The target does, as it decides which lists are needed and which
    // names are marked deprecated.
    if (settings.referenceFolder != before.referenceFolder || settings.target != before.target) {
        std::vector<std::string> warnings;
        loadLists(warnings);
        showMessage(2, warnings);
    }
    // The files were decoded with the old encoding and must be read again; open documents keep the
    // editor's text.
    if (settings.encoding != before.encoding && options.readFiles)
        indexFolders();
    // Done for each configuration message, as other settings can change what is shown; update then
    // publishes only where the diagnostics differ.
    changed();
}

void Server::State::didChangeWatchedFiles(const Json& params)
{
    if (!options.readFiles)
        return;
    for (const Json& change : params.at("changes")) {
        const std::string uri = change.at("uri").get<std::string>();
        const int type = change.at("type").get<int>();
        const std::optional<std::filesystem::path> path = pathFromUri(uri);
        if (!path)
            continue;
        const std::string key = fileKey(uri);
        const bool open = store.find(uri) != nullptr;
        // The file is gone from disk, but an open document stays in the program with the editor's
        // text.
        if (type == 3) {
            onDisk.erase(key);
            if (!open)
                index.removeFile(uri);
            continue;
        }
        // Noted for an open document as well, so that didClose goes back to the file instead of
        // removing it.
        onDisk.insert(key);
        if (open)
            continue;
        // A file that cannot be read now is taken out, so that its earlier text does not stay in
        // the program.
        if (std::optional<Document> text = readFile(*path))
            index.setFile(uri, std::move(*text));
        else
            index.removeFile(uri);
    }
    changed();
}

void Server::State::loadLists(std::vector<std::string>& problems)
{
    // An empty setting selects the folder given in the options.
    const std::filesystem::path folder =
        settings.referenceFolder.empty() ? options.defaultReferenceFolder : settings.referenceFolder;
    data = std::make_unique<ReferenceData>(loadReferenceData(folder, systemLoadSettings()));
    for (const Text& message : data->errors)
        problems.push_back(toUtf8(message));
    // An empty list is named unless its file's failure was just told.
    const auto lacking = [&](const LineList& list, const char* file, const char* which) {
        const Text path = platform::pathText(folder / file);
        if (!list.empty())
            return true;
        if (std::none_of(data->errors.begin(), data->errors.end(),
                         [&](const Text& m) { return m.find(path) != Text::npos; }))
            problems.push_back(std::string("no ") + which + " function list: " + toUtf8(path) + " is missing or empty");
        return false;
    };
    listsLoaded = true;
    // Each target but BricsCad needs the nanoCAD list, and each but NanoCad the BricsCAD one, so a
    // target that is neither needs both. The call stands before && so that the second list is
    // still examined, and its problem told, when the first was lacking.
    if (settings.target != CheckTarget::BricsCad)
        listsLoaded = lacking(data->ncadtxtSL, "NcadFuncList.txt", "nanoCAD") && listsLoaded;
    if (settings.target != CheckTarget::NanoCad)
        listsLoaded = lacking(data->bcadtxtSL, "BcadAtomsFamily.txt", "BricsCAD") && listsLoaded;
    nanoCad = std::make_unique<FoldedNameSet>(data->ncadtxtSL);
    bricsCad = std::make_unique<FoldedNameSet>(data->bcadtxtSL);
    // Must come last, as the items are made from the data and both name sets just replaced.
    buildListItems();
}

void Server::State::buildListItems()
{
    listItems.clear();
    constantItems.clear();
    // Holds upper-case names, so a name found in both lists, or twice in one with different case,
    // gives one item.
    std::unordered_set<Text> seen;
    for (const LineList* list : {&data->ncadtxtSL, &data->bcadtxtSL})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const TextView name = (*list)[i];
            Text upper = upperText(name);
            if (name.empty() || !seen.insert(upper).second)
                continue;
            // Both sets are asked whichever list the name came from, so the one item tells its
            // availability in both programs.
            const bool inNanoCad = nanoCad->contains(name);
            const bool inBricsCad = bricsCad->contains(name);
            listItems.push_back(
                ListItem{std::move(upper),
                         completionItemJson(toUtf8(lowerText(name)), 3, availabilityText(inNanoCad, inBricsCad),
                                            targetLacks(settings.target, inNanoCad, inBricsCad))});
        }
    // Without type blocks there are no constants to offer, and constantItems stays empty.
    if (!mayHoldTypeBlocks(data->vantrelSL))
        return;
    const ConstantTable constants(data->vantrelSL);
    for (std::size_t t = 0; t < constants.typeNames().size(); ++t) {
        const TextView type = constants.typeNames()[t];
        for (const std::uint32_t c : constants.listing(type)) {
            const std::optional<std::int32_t> value = constants.value(c);
            // A constant whose value is not known is left out, since the item's detail shows type
            // and value, as in "type = 5".
            if (!value)
                continue;
            constantItems.push_back(completionItemJson(toUtf8(constants.name(c)), 21,
                                                       toUtf8(type) + " = " + std::to_string(*value), false));
        }
    }
}

std::optional<Document> Server::State::readFile(const std::filesystem::path& path) const
{
    try {
        // Reads with the encoding set at the time of the call, so a changed encoding setting takes
        // effect only on files read after it.
        return Document(readLispFile(path, settings.encoding));
    } catch (const std::exception&) {
        // A file that cannot be read or decoded is left out, as if it were not there.
        return std::nullopt;
    }
}

void Server::State::indexFolders()
{
    for (const std::filesystem::path& folder : index.folders())
        for (const std::filesystem::path& path : lispFilesUnder(folder)) {
            const std::string uri = uriFromPath(path);
            const std::string key = fileKey(uri);
            // An open document keeps the editor's text; only the fact that it has a file in the
            // folders is noted, for didClose.
            if (store.find(uri) != nullptr) {
                onDisk.insert(key);
                continue;
            }
            if (std::optional<Document> text = readFile(path)) {
                onDisk.insert(key);
                index.setFile(uri, std::move(*text));
            }
        }
}

void Server::State::changed(const std::string& key)
{
    // The key makes update publish this document even when its diagnostics come out the same.
    if (!key.empty())
        edited.insert(key);
    stale = true;
}

void Server::State::update()
{
    stale = false;
    // The check must come before the results, names and file numbers below are read from the
    // index.
    index.check();
    if (!data)
        return;
    const CheckResult& result = index.result();
    // Made once for the whole program and shared by all the documents in the loop.
    const std::vector<NameGroup> groups = groupCalledNames(result.names, data->ncadtxtSL, data->bcadtxtSL);
    const ShownKinds kinds{settings.warnings, listsLoaded};
    // Only open documents are published. The folders' other files take part in the check but get
    // no diagnostics of their own.
    for (const auto& [documentKey, document] : store.documents()) {
        const std::optional<std::uint32_t> file = index.fileOf(document.uri);
        if (!file)
            continue;
        const std::vector<FileDiagnostic> found =
            fileDiagnostics(index.texts(), index.shownNames(), result, groups, settings.target, *file, kinds);
        std::string diagnostics = diagnosticsJson(Positions{document.document, encoding}, found);
        // A document not published before gets an empty entry here, while diagnosticsJson gives at
        // least "[]", so the first result always differs and is sent.
        std::string& last = shown[documentKey];
        // An edited document is sent even when the text is the same, so that the client gets
        // diagnostics for its new version.
        if (edited.count(documentKey) == 0 && diagnostics == last)
            continue;
        send(publishMessage(document.uri, diagnostics, document.version));
        last = std::move(diagnostics);
    }
    edited.clear();
}

Program Server::State::program() const
{
    // Holds plain pointers to the name sets, which loadLists replaces, so it is made anew for each
    // request and must not be kept.
    return Program{index, ListNames{nanoCad.get(), bricsCad.get()}, settings.target};
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> Server::State::placeOf(const Json& params) const
{
    const std::string& uri = documentUri(params);
    // Read before the file is looked up, so a malformed position is an error even for a document
    // outside the program.
    const Position position = positionOf(params.at("position"));
    const std::optional<std::uint32_t> file = index.fileOf(uri);
    if (!file)
        return std::nullopt;
    // The file's number and the offset in its text; the same position can mean another offset
    // under another encoding.
    return std::pair{*file, index.document(*file).offsetAt(position, encoding)};
}

Json Server::State::location(const Place& place) const
{
    // Uses the text of the place's own file, which need not be the document the request came from.
    const Positions positions{index.document(place.file), encoding};
    return {{"uri", index.uri(place.file)}, {"range", positions.range(place.begin, place.end)}};
}

}  // namespace vantrel::lsp
