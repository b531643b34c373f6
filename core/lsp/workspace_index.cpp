/*
 * Holds a set of documents by key and turns them on demand into one ordered list of sources to
 * check together. The setters only store and raise changed_; check() then rebuilds the order,
 * shown names, texts and definition table. Lookups by file number or name answer from the last
 * such rebuild, so call check() after changes, above all after a removal, since order_ points into
 * files_.
 */
#include "vantrel/lsp/workspace_index.h"

#include <algorithm>
#include <tuple>

#include "vantrel/lsp/document_store.h"
#include "vantrel/lsp/workspace.h"

namespace vantrel::lsp {

namespace {

// The generic form separates with '/' on every system, so names sort and show alike.
std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace

void WorkspaceIndex::setFolders(std::vector<std::filesystem::path> folders)
{
    folders_ = std::move(folders);
    changed_ = true;
}

void WorkspaceIndex::setFile(const std::string& uri, Document document)
{
    File& file = files_[fileKey(uri)];
    file.uri = uri;
    file.path = pathFromUri(uri);
    file.document = std::move(document);
    // The kept outline describes the old text; outline() reads it afresh when next asked.
    file.outline.reset();
    changed_ = true;
}

bool WorkspaceIndex::removeFile(const std::string& uri)
{
    if (files_.erase(fileKey(uri)) == 0)
        return false;
    changed_ = true;
    return true;
}

bool WorkspaceIndex::holds(const std::string& uri) const
{
    return files_.count(fileKey(uri)) != 0;
}

std::optional<std::pair<std::size_t, std::string>> WorkspaceIndex::placeOf(const File& file) const
{
    if (!file.path)
        return std::nullopt;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        // Purely lexical: /w/a/x.lsp gives a/x.lsp under /w but ../a/x.lsp under /w/b, which is
        // refused. The first folder that fits wins.
        const std::filesystem::path relative = file.path->lexically_relative(folders_[i]);
        if (!relative.empty() && *relative.begin() != ".." && *relative.begin() != ".")
            return std::pair{i, utf8Of(relative)};
    }
    return std::nullopt;
}

bool WorkspaceIndex::check()
{
    if (!changed_)
        return false;
    changed_ = false;
    // (folder, relative path or URI, file): files under no folder sort after every folder's.
    std::vector<std::tuple<std::size_t, std::string, const File*>> sorted;
    sorted.reserve(files_.size());
    for (const auto& [key, file] : files_) {
        const auto place = placeOf(file);
        sorted.emplace_back(place ? place->first : folders_.size(), place ? place->second : file.uri, &file);
    }
    // Leaves the pointer out, so the order never hangs on memory addresses.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    order_.clear();
    shownNames_.clear();
    texts_.clear();
    for (const auto& [folder, name, file] : sorted) {
        order_.push_back(file);
        // With two folders, number 2 means under neither.
        if (folder < folders_.size())
            shownNames_.push_back(name);
        else
            shownNames_.push_back(file->path ? utf8Of(file->path->filename()) : file->uri);
        texts_.push_back(file->document.text());
    }
    result_ = checkLispSources(texts_);
    definitions_.clear();
    // Definitions sharing a name keep ascending indexes.
    for (std::uint32_t i = 0; i < result_.definitions.size(); ++i)
        definitions_[upperText(result_.definitions[i].name)].push_back(i);
    return true;
}

std::optional<std::uint32_t> WorkspaceIndex::fileOf(const std::string& uri) const
{
    const auto found = files_.find(fileKey(uri));
    if (found == files_.end())
        return std::nullopt;
    // A file added since the last check() is not in order_ yet and gives nothing.
    const auto at = std::find(order_.begin(), order_.end(), &found->second);
    if (at == order_.end())
        return std::nullopt;
    return static_cast<std::uint32_t>(at - order_.begin());
}

// Expects the name already upper-cased; the span views definitions_, so a rebuild ends it.
std::span<const std::uint32_t> WorkspaceIndex::definitionsOf(const Text& upper) const
{
    const auto found = definitions_.find(upper);
    if (found == definitions_.end())
        return {};
    return found->second;
}

// The number must be below order_.size(), which is not tested here.
const Outline& WorkspaceIndex::outline(std::uint32_t file) const
{
    const File& f = *order_[file];
    if (!f.outline)
        f.outline = std::make_shared<const Outline>(readOutline(f.document.text()));
    return *f.outline;
}

}  // namespace vantrel::lsp
