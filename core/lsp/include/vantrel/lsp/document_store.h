#pragma once
// Code: core/lsp/document_store.cpp.
// The documents the editor has open, each under the key of its URI (fileKey: one key for
// every spelling of a path), with its text as the edits so far made it and its version.
//
//   DocumentStore s;
//   s.open("file:///a.lsp", u"(car x)", 1);
//   s.change("file:///a.lsp", {{.range = {{0, 1}, {0, 4}}, .text = u"cdr"}}, 2, Utf16)
//       -> the document, text u"(cdr x)", version 2
//   s.change("file:///b.lsp", ...) == nullptr       (not open: nothing changes)
//   s.close("file:///A.lsp") == true on Windows, where the key ignores the letters' case
//
// A change without a range replaces the whole text; a range's ends may come in either
// order. The changes apply one after another, each to the text the one before left.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/lsp/document.h"

namespace vantrel::lsp {

// "file:" and the path's key for a file URI, "uri:" and the URI for any other.
std::string fileKey(const std::string& uri);

struct TextChange {
    std::optional<std::pair<Position, Position>> range;  // none: the whole text
    Text text;
};

struct OpenDocument {
    std::string uri;  // as the editor gave it when it opened the document
    Document document;
    std::optional<std::int64_t> version;
};

class DocumentStore {
public:
    // Opens the document, or replaces its text when it is open already.
    OpenDocument& open(const std::string& uri, Text text, std::optional<std::int64_t> version);
    // The document changed; null when it is not open. A version of nothing keeps the last.
    OpenDocument* change(const std::string& uri, std::vector<TextChange> changes, std::optional<std::int64_t> version,
                         PositionEncoding encoding);
    // False when it was not open.
    bool close(const std::string& uri);

    const OpenDocument* find(const std::string& uri) const;
    const std::map<std::string, OpenDocument>& documents() const noexcept { return documents_; }

private:
    std::map<std::string, OpenDocument> documents_;  // by fileKey
};

}  // namespace vantrel::lsp
