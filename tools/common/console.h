#pragma once
// The command-line tools' output. Lives in tools/common/console.cpp.
//
// writeText writes UTF-8 text to standard output or error: to a Windows console as UTF-16
// (WriteConsoleW), so that it shows whatever the console's code page; to a file, a pipe or
// any other system's terminal as the bytes themselves.
//
//   writeText(stderr, "blocks.lsp:1:2: warning: 関数 is in neither function list ...\n");

#include <cstdio>
#include <string_view>

namespace vantrel::tools {

void writeText(std::FILE* stream, std::string_view utf8);

}  // namespace vantrel::tools
