#pragma once
// The protocol's types with their JSON, for the server's parts: what messages carry in
// (positions, documents, changes) and out (answers, errors, notifications, the features'
// results). Only the lsp library and its tests include it.
//
//   positionOf({"line": 2, "character": 5})   == Position{2, 5}
//   positionOf({"line": -1, "character": 0})  throws RpcError{-32602, "invalid params: a negative position"}
//   diagnosticsJson(document, Utf16, {{offset 1, length 3, warning, Unknown, "zz is ..."}})
//       == [{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":4}},
//            "severity":2,"source":"vantrel","code":"unknown","message":"zz is ..."}]
// A message of another shape than the method needs throws the JSON library's exception,
// answered -32602 "invalid params: ..." with its text.

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "vantrel/lsp/diagnostics.h"
#include "vantrel/lsp/document.h"
#include "vantrel/lsp/document_store.h"
#include "vantrel/lsp/features.h"

namespace vantrel::lsp {

using Json = nlohmann::json;

struct RpcError {
    int code;
    std::string message;
};

namespace error_code {
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;
}  // namespace error_code

// The text of a message: UTF-8, any invalid bytes replaced.
std::string dumped(const Json& value);

Json errorResponse(const Json& id, int code, const std::string& message);
// The answer to request id whose result is already JSON text.
std::string resultMessage(const Json& id, const std::string& result);
Json notificationMessage(const char* method, Json params);

Text textOf(const Json& value);  // a JSON string's text
Position positionOf(const Json& position);
// A request's textDocument.uri.
const std::string& documentUri(const Json& params);
// The changes of a didChange's contentChanges, in order.
std::vector<TextChange> textChangesOf(const Json& contentChanges);
// A message's version when it is an integer.
std::optional<std::int64_t> versionOf(const Json& textDocument);

// Offsets of one document as protocol positions.
struct Positions {
    const Document& document;
    PositionEncoding encoding;
    Json position(std::uint32_t offset) const;
    Json range(std::uint32_t begin, std::uint32_t end) const;
};

// The diagnostics of a publishDiagnostics, written straight as JSON text: a file with
// thousands of them is published on every change.
std::string diagnosticsJson(const Positions& positions, std::span<const FileDiagnostic> diagnostics);
// {"uri":...,"diagnostics":...,"version":...} of publishDiagnostics, as a whole message.
std::string publishMessage(const std::string& uri, const std::string& diagnostics, std::optional<std::int64_t> version);

// A completion item: {"label","kind","detail","sortText"} and the tag 1 (deprecated) with a
// sortText after the others' when deprecated.
std::string completionItemJson(const std::string& label, int kind, const std::string& detail, bool deprecated);

}  // namespace vantrel::lsp
