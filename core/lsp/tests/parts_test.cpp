// The document store, the workspace index and the method table, each over fixtures built here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "method_table.h"
#include "vantrel/lisp/lisp_diagnostics.h"
#include "vantrel/lsp/document_store.h"
#include "vantrel/lsp/workspace_index.h"

namespace vantrel::lsp {
namespace {

// The first change runs from character 4 back to 1 and is taken as [1,4), so "(car x)" becomes
// "(cdr x)"; the second replaces [5,6) and gives "(cdr y z)". A change without a range replaces
// the whole text.
TEST(DocumentStore, ChangesApplyInOrderAndAClosedDocumentTakesNone)
{
    DocumentStore store;
    store.open("file:///a.lsp", u"(car x)", 1);
    const OpenDocument* changed =
        store.change("file:///a.lsp",
                     {TextChange{std::pair{Position{0, 4}, Position{0, 1}}, u"cdr"},  // ends in either order
                      TextChange{std::pair{Position{0, 5}, Position{0, 6}}, u"y z"}},
                     std::nullopt, PositionEncoding::Utf16);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->document.text(), u"(cdr y z)");
    EXPECT_EQ(changed->version, 1);  // no version given: the last kept
    store.change("file:///a.lsp", {TextChange{std::nullopt, u"(setq)"}}, 4, PositionEncoding::Utf16);
    EXPECT_EQ(store.find("file:///a.lsp")->document.text(), u"(setq)");
    EXPECT_EQ(store.find("file:///a.lsp")->version, 4);
    EXPECT_TRUE(store.close("file:///a.lsp"));
    // After the close the document is gone from the store, so a late change is answered with a
    // null pointer and does not create it again.
    EXPECT_EQ(store.change("file:///a.lsp", {TextChange{std::nullopt, u"x"}}, 5, PositionEncoding::Utf16), nullptr);
    EXPECT_FALSE(store.close("file:///a.lsp"));
}

// "%2E" is an escaped dot and "/./" adds nothing to a path, so both spellings must lead to the one
// entry. Otherwise an editor that writes a URI differently would get a second document.
TEST(DocumentStore, OneKeyForEverySpellingOfAPath)
{
    DocumentStore store;
    store.open("file:///w/a%2Elsp", u"1", std::nullopt);
    EXPECT_NE(store.find("file:///w/./a.lsp"), nullptr);
    EXPECT_EQ(store.documents().size(), 1u);
}

// By bytes "C" comes before "a", "." (0x2E) before "/" (0x2F), so a.lsp precedes a/z.lsp, and é
// starts with 0xC3, after the ASCII letters. Files outside the folders follow the ones inside,
// x.lsp under its bare name and the untitled document under its URI.
TEST(WorkspaceIndex, FilesInTheOrderOfTheirRelativePathsAsUtf8Bytes)
{
    WorkspaceIndex index;
    index.setFolders({"/w"});
    // Names that differ in more than case: on Windows "B.lsp" and "b.lsp" are one file.
    for (const char* name : {"b.lsp", "a/z.lsp", "C.lsp", "\xc3\xa9.lsp", "a.lsp"})
        index.setFile("file:///w/" + std::string(name), Document(u"(defun f (a) a)"));
    index.setFile("file:///elsewhere/x.lsp", Document(u"(f 1 2)"));
    index.setFile("untitled:1", Document(u""));
    // The return value tells whether the check had anything new to work on; the second call finds
    // no change since the first.
    EXPECT_TRUE(index.check());
    EXPECT_FALSE(index.check());  // nothing changed
    std::vector<std::string> names(index.shownNames().begin(), index.shownNames().end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"C.lsp", "a.lsp", "a/z.lsp", "b.lsp", "\xc3\xa9.lsp", "x.lsp", "untitled:1"}));
    // Every file is one program: the call in the file under no folder is checked against the
    // defun of the first file.
    ASSERT_EQ(index.result().arity.size(), 1u);
    EXPECT_EQ(index.result().definitions[index.result().arity[0].definition].location.file, 0u);
    // The program defines f and the query asks for F, so lookup folds case. One definition is
    // found for each of the five files in the folder.
    EXPECT_EQ(index.definitionsOf(u"F").size(), 5u);
    EXPECT_TRUE(index.removeFile("file:///elsewhere/x.lsp"));
    EXPECT_FALSE(index.removeFile("file:///elsewhere/x.lsp"));
    // The check must run again after a file is removed before the result is read. File numbers
    // move with it: the untitled document was number 6 and becomes 5, so a number should not be
    // kept across a check.
    index.check();
    EXPECT_TRUE(index.result().arity.empty());
    EXPECT_EQ(index.fileOf("file:///elsewhere/x.lsp"), std::nullopt);
    EXPECT_EQ(index.fileOf("untitled:1"), 5u);
}

// Each message's answers, as text.
std::vector<std::string> handled(MethodTable& table, const char* message, bool cancelled = false)
{
    // Collects what the table hands to its callback. A notification has no answer, so the list
    // stays empty for it whether or not a handler ran.
    std::vector<std::string> out;
    table.handle(Json::parse(message), cancelled, [&](std::string m) { out.push_back(std::move(m)); });
    return out;
}

TEST(MethodTable, TheLifecycleIsCheckedBeforeAnyHandler)
{
    MethodTable table;
    // Counts handler runs, so the test can tell a refused message from a handled one. Two are
    // expected in the end: request 3 and the notification sent after request 5.
    int calls = 0;
    table.request("initialize", [&](const Json&) { return std::string("{}"); });
    table.request("shutdown", [&](const Json&) { return std::string("null"); });
    table.request("x/ask", [&](const Json& p) {
        ++calls;
        return std::to_string(p.at("n").get<int>());
    });
    table.notification("x/tell", [&](const Json&) { ++calls; });
    // The JSON library keeps object keys sorted by default, so "error" comes before "id" and the
    // answers can be compared as plain text.
    EXPECT_EQ(handled(table, R"({"id":1,"method":"x/ask","params":{"n":1}})"),
              std::vector<std::string>{
                  R"({"error":{"code":-32002,"message":"server not initialized"},"id":1,"jsonrpc":"2.0"})"});
    EXPECT_EQ(handled(table, R"({"method":"x/tell"})"), std::vector<std::string>());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(handled(table, R"({"id":2,"method":"initialize"})"),
              std::vector<std::string>{R"({"id":2,"jsonrpc":"2.0","result":{}})"});
    EXPECT_EQ(table.phase(), MethodTable::Phase::Running);
    EXPECT_EQ(handled(table, R"({"id":3,"method":"x/ask","params":{"n":7}})"),
              std::vector<std::string>{R"({"id":3,"jsonrpc":"2.0","result":7})"});
    EXPECT_EQ(
        handled(table, R"({"id":4,"method":"x/ask","params":{"n":7}})", true),
        std::vector<std::string>{R"({"error":{"code":-32800,"message":"request cancelled"},"id":4,"jsonrpc":"2.0"})"});
    // A name registered as a notification is unknown when it arrives with an id, so the
    // notification handler is not run for it.
    EXPECT_EQ(handled(table, R"({"id":5,"method":"x/tell"})"),
              std::vector<std::string>{
                  R"({"error":{"code":-32601,"message":"unknown method 'x/tell'"},"id":5,"jsonrpc":"2.0"})"});
    handled(table, R"({"method":"x/tell"})");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(handled(table, R"({"id":6,"method":"shutdown"})").size(), 1u);
    EXPECT_EQ(handled(table, R"({"id":7,"method":"x/ask","params":{"n":1}})"),
              std::vector<std::string>{
                  R"({"error":{"code":-32600,"message":"server is shut down"},"id":7,"jsonrpc":"2.0"})"});
    // The test registers no handler for exit; the table changes its phase by itself and remembers
    // that a shutdown came before.
    handled(table, R"({"method":"exit"})");
    EXPECT_EQ(table.phase(), MethodTable::Phase::Exited);
    EXPECT_TRUE(table.wasShutDown());
    EXPECT_EQ(calls, 2);
}

// The handler reads a missing key, the library throws, and the table turns that into -32602 with
// the library's own text. The phase stays as it was, so a client may send initialize again.
TEST(MethodTable, AFailedInitializeLeavesTheServerUninitialized)
{
    MethodTable table;
    table.request("initialize", [](const Json& p) { return p.at("needed").dump(); });
    EXPECT_EQ(
        handled(table, R"({"id":1,"method":"initialize","params":{}})"),
        std::vector<std::string>{
            R"({"error":{"code":-32602,"message":"invalid params: [json.exception.out_of_range.403] key 'needed' not found"},"id":1,"jsonrpc":"2.0"})"});
    EXPECT_EQ(table.phase(), MethodTable::Phase::Uninitialized);
}

}  // namespace
}  // namespace vantrel::lsp
