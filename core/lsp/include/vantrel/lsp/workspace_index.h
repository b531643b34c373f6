#pragma once
// Code: core/lsp/workspace_index.cpp.
// The program the editor shows: the .lsp files of the workspace folders and the open
// documents, each in the text the editor holds for it, checked together as vantrel-check
// checks the same files given in the same order.
//
// The order: the files under each folder by their paths relative to it, compared as UTF-8
// bytes (the folders in the order given, a file under the first that holds it); then the
// files under no folder, by URI. A file's name in messages is that relative path, with "/"
// between folders; a file under no folder is named by its file name (its URI when it has no
// path).
//
//   WorkspaceIndex index;
//   index.setFolders({"/w"});
//   index.setFile("file:///w/main.lsp", Document(u"(pair 1 2 3)"));
//   index.setFile("file:///w/lib.lsp", Document(u"(defun pair (a b) nil)"));
//   index.check();
//   index.fileOf("file:///w/lib.lsp") == 0, index.shownName(1) == "main.lsp"
//   index.result().arity == {the call of pair in main.lsp, against the defun in lib.lsp}
//   index.definitionsOf(u"PAIR") == {0}                    (into result().definitions)
//
// check() reads every file again when any changed since the last check, and nothing when
// none did.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "vantrel/lisp/lisp_check.h"
#include "vantrel/lsp/document.h"
#include "vantrel/lsp/outline.h"

namespace vantrel::lsp {

class WorkspaceIndex {
public:
    void setFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& folders() const noexcept { return folders_; }

    // Adds the file, or gives it this text.
    void setFile(const std::string& uri, Document document);
    // False when the program holds no such file.
    bool removeFile(const std::string& uri);
    bool holds(const std::string& uri) const;

    // Checks the program again when it changed since the last check; false when it had not.
    bool check();

    // Of the last check: the files in the program's order, and what the check found.
    std::uint32_t fileCount() const noexcept { return static_cast<std::uint32_t>(order_.size()); }
    std::optional<std::uint32_t> fileOf(const std::string& uri) const;
    const std::string& uri(std::uint32_t file) const { return order_[file]->uri; }
    const std::string& shownName(std::uint32_t file) const { return shownNames_[file]; }
    const Document& document(std::uint32_t file) const { return order_[file]->document; }
    std::span<const TextView> texts() const noexcept { return texts_; }
    std::span<const std::string> shownNames() const noexcept { return shownNames_; }
    const CheckResult& result() const noexcept { return result_; }
    // The definitions of an upper-case name, into result().definitions, in the program's order.
    std::span<const std::uint32_t> definitionsOf(const Text& upper) const;
    // The defuns, defun-qs and lambdas of a file, read when first asked for.
    const Outline& outline(std::uint32_t file) const;

private:
    struct File {
        std::string uri;
        std::optional<std::filesystem::path> path;
        Document document;
        mutable std::shared_ptr<const Outline> outline;
    };
    // The folder that holds the file and its path relative to that folder, or nothing.
    std::optional<std::pair<std::size_t, std::string>> placeOf(const File& file) const;

    std::vector<std::filesystem::path> folders_;
    std::map<std::string, File> files_;  // by fileKey
    bool changed_ = true;

    std::vector<const File*> order_;
    std::vector<std::string> shownNames_;
    std::vector<TextView> texts_;
    CheckResult result_;
    std::unordered_map<Text, std::vector<std::uint32_t>> definitions_;  // upper name -> definitions
};

}  // namespace vantrel::lsp
