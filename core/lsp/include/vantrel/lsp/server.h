#pragma once
// Code: core/lsp/server.cpp, joining the parts: method_table.h, document_store.h,
// workspace_index.h, settings.h and features.h.
// The language server: JSON-RPC messages in, answers and notifications out, over the check
// of the core. The program (tools/lsp) frames stdin and stdout around it.
//
//   Server server({.defaultReferenceFolder = "/opt/vantrel"});
//   server.receive(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{...}})");
//   server.step(out);   out == {R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":...}})"}
//
// Errors, each answered to a request and dropped for a notification:
//   -32700 "parse error: ..."                 bad JSON, or a framing fault (id null)
//   -32600 "invalid request"                  not an object with a string method
//   -32002 "server not initialized"           a request before initialize
//   -32600 "server is shut down"              a request after shutdown
//   -32601 "unknown method 'x'"
//   -32602 "invalid params: ..."              params without what the method needs
//   -32800 "request cancelled"                a $/cancelRequest arrived while it was queued
//
// Settings, in initializationOptions and in didChangeConfiguration's settings (there also
// under "vantrel"): target, referenceFolder, encoding and warnings, read and validated as
// vantrel-check reads its options (settings.h); a bad value is one window/showMessage of
// type 1. A needed function list that is missing or empty is one window/showMessage warning
// (type 2), sent after the initialize answer, and no name is then missing or unknown:
//   "no nanoCAD function list: /opt/vantrel/NcadFuncList.txt is missing or empty"
// (several such problems joined by "; ").
//
// The program: the .lsp files of the workspace folders and the open documents, checked
// together as vantrel-check checks them (workspace_index.h).
//
// Features (positions in UTF-16 code units, or UTF-8 bytes when the client offers utf-8):
//   publishDiagnostics  of a document after its didOpen and each of its didChanges (changes
//                       queued one after another: once, after the last), and of any other
//                       open document whose diagnostics a change altered: what
//                       vantrel-check reports for its file (lsp/diagnostics.h), source
//                       "vantrel", severity 1 error / 2 warning
//   hover               on a built-in: "nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)" (plaintext);
//                       on an own function: "(c:go fn / x)\nsrc/a.lsp:3" then the comment lines
//                       above its defun, one a line (the file relative to its workspace folder)
//   completion          outside strings and comments: the names of both lists (lower case,
//                       detail their availability as hover gives it), own functions (detail
//                       "own function, src/a.lsp:3"), parameters and locals in scope (detail
//                       "parameter of c:go" / "local of c:go"), COM constants (label "acRed",
//                       detail "AcColor = 1"); what the target lacks has tag 1 (deprecated) and
//                       a sortText after the rest ("1" + label, the others "0" + label)
//   definition, references, documentSymbol, workspace/symbol, signatureHelp (own functions)
//
// The queue: receive() may be called from another thread than step(); the rest is for the
// thread that steps.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/lsp/document.h"

namespace vantrel::lsp {

struct ServerOptions {
    std::filesystem::path defaultReferenceFolder;
    // Off: the workspace folders and watched files are not read (the fuzz target).
    bool readFiles = true;
    // initialize's serverInfo.version, left out when empty.
    std::string version = {};
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Queues one message's body. A $/cancelRequest marks the queued request it names
    // cancelled at once.
    void receive(std::string body);
    // Queues a framing fault, answered as a parse error.
    void receiveFault(std::string message);
    // The input has ended: once the queue is empty, the server exits.
    void receiveEnd();

    // Handles the oldest queued message, appending the bodies it sends to out. With wait,
    // blocks until there is one; false when there is none (or the server has exited).
    bool step(std::vector<std::string>& out, bool wait = false);

    bool exited() const noexcept;
    // 0 when exit (or the end of the input) came after shutdown, 1 otherwise.
    int exitStatus() const noexcept;

    // The open document of uri, as the edits so far have made it; null when none is open.
    const Document* document(std::string_view uri) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace vantrel::lsp
