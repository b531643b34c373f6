/*
 * Keeps the open documents under the keys fileKey makes, so URIs that lead to the same path key
 * share one entry. open fills an entry, change edits it in place, and change and find give null
 * for a document that is not open.
 */
#include "vantrel/lsp/document_store.h"

#include <algorithm>

#include "vantrel/lsp/workspace.h"

namespace vantrel::lsp {

std::string fileKey(const std::string& uri)
{
    const std::optional<std::filesystem::path> path = pathFromUri(uri);
    // The prefixes keep path keys apart from URIs that have no path.
    return path ? "file:" + pathKey(*path) : "uri:" + uri;
}

OpenDocument& DocumentStore::open(const std::string& uri, Text text, std::optional<std::int64_t> version)
{
    // Opening a document that is open already overwrites its text and version.
    OpenDocument& document = documents_[fileKey(uri)];
    document.uri = uri;
    document.document = Document(std::move(text));
    document.version = version;
    return document;
}

OpenDocument* DocumentStore::change(const std::string& uri, std::vector<TextChange> changes,
                                    std::optional<std::int64_t> version, PositionEncoding encoding)
{
    const auto found = documents_.find(fileKey(uri));
    if (found == documents_.end())
        return nullptr;
    Document& text = found->second.document;
    // Changes are applied in order, and each range is looked up in the text as the changes before
    // it left it.
    for (TextChange& change : changes) {
        if (change.range) {
            const std::uint32_t begin = text.offsetAt(change.range->first, encoding);
            const std::uint32_t end = text.offsetAt(change.range->second, encoding);
            // A range given backwards is turned round.
            text.replace(std::min(begin, end), std::max(begin, end), change.text);
        } else {
            text = Document(std::move(change.text));
        }
    }
    // Without a version in the request the old one stays.
    if (version)
        found->second.version = version;
    return &found->second;
}

bool DocumentStore::close(const std::string& uri)
{
    return documents_.erase(fileKey(uri)) != 0;
}

const OpenDocument* DocumentStore::find(const std::string& uri) const
{
    const auto found = documents_.find(fileKey(uri));
    return found == documents_.end() ? nullptr : &found->second;
}

}  // namespace vantrel::lsp
