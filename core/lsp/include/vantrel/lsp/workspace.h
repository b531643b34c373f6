#pragma once
// Code: core/lsp/workspace.cpp.
// File URIs and the LISP sources of the workspace folders.
//
//   pathFromUri("file:///home/a/my%20lib/x.lsp") == "/home/a/my lib/x.lsp"
//   pathFromUri("file:///c%3A/Lisp/x.lsp")       == "c:/Lisp/x.lsp"        (on Windows)
//   pathFromUri("untitled:1")                    == nothing
//   uriFromPath("/home/a/my lib/x.lsp")          == "file:///home/a/my%20lib/x.lsp"
//   uriFromPath("C:\\Lisp\\x.lsp")                == "file:///C:/Lisp/x.lsp"  (on Windows)
//   pathKey(p): the same text for every spelling of one path (normalised; on Windows "/"
//               separators and the ASCII letters in lower case)
//   lispFilesUnder(folder): every *.lsp (any case) in folder and its subfolders, sorted,
//               folders that cannot be read passed over

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::lsp {

std::optional<std::filesystem::path> pathFromUri(std::string_view uri);
std::string uriFromPath(const std::filesystem::path& path);
std::string pathKey(const std::filesystem::path& path);
std::vector<std::filesystem::path> lispFilesUnder(const std::filesystem::path& folder);

}  // namespace vantrel::lsp
