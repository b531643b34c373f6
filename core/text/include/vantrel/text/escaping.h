#pragma once
// Code: core/text/escaping.cpp.
// Control characters made visible, for messages that name a file or a name taken from
// outside: a NUL would cut a line short, a line break would split it and ESC would colour
// the terminal.
//
// Each unit below U+0020, and U+007F, is written as a C escape: \0 \t \n \r by their short
// forms, the others as \x and two upper-case hex digits. Every other character, a backslash
// included, is kept as it is, so that a Windows path reads as itself.
//
//   escapedControls("a\nb.lsp")        == "a\\nb.lsp"
//   escapedControls("\x1B[31mred")     == "\\x1B[31mred"
//   escapedControls(std::string_view("x\0y", 3)) == "x\\0y"
//   escapedControls(u"C:\\tmp\x7F")    == u"C:\\tmp\\x7F"
//   escapedControls("ブロック.lsp")     == "ブロック.lsp"   (UTF-8 bytes above 0x7F are kept)

#include <string>
#include <string_view>

#include "vantrel/text/text.h"

namespace vantrel {

// UTF-8 (or any ASCII-compatible bytes) in, the same with its controls escaped.
std::string escapedControls(std::string_view text);
// The same over UTF-16 code units.
Text escapedControls(TextView text);

}  // namespace vantrel
