#pragma once
// Code: core/lsp/document.cpp.
// An open document's text, with the lines that editor positions count: a line ends at
// CR LF, CR or LF. A position's character counts UTF-16 code units of its line, or UTF-8
// bytes when the client asked for that encoding.
//
//   Document d(u"ab\r\nc\u00e9d");
//   d.offsetAt({1, 2}, Utf16) == 6            (the "d": 4 units of line 0, then "c\u00e9")
//   d.offsetAt({1, 3}, Utf8)  == 6            ("c" one byte, "\u00e9" two)
//   d.offsetAt({0, 9}, Utf16) == 2            a character beyond the line's end: the end
//   d.offsetAt({7, 0}, Utf16) == 7            a line beyond the last: the end of the text
//   d.positionAt(6, Utf8)     == {1, 3}
//   d.replace(1, 2, u"XY")  ->  text u"aXY\r\nc\u00e9d"
//
// A position inside a surrogate pair (or a UTF-8 sequence) stands for the unit before it.

#include <cstdint>
#include <vector>

#include "vantrel/text/text.h"

namespace vantrel::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
    friend bool operator==(const Position&, const Position&) = default;
    friend auto operator<=>(const Position&, const Position&) = default;
};

class Document {
public:
    Document() : Document(Text()) {}
    explicit Document(Text text);

    const Text& text() const noexcept { return text_; }
    std::uint32_t lineCount() const noexcept { return static_cast<std::uint32_t>(lineStarts_.size()); }
    std::uint32_t lineStart(std::uint32_t line) const noexcept { return lineStarts_[line]; }
    // Where the line's text ends, before its line break.
    std::uint32_t lineEnd(std::uint32_t line) const noexcept;
    // The line holding offset (a line break belongs to the line it ends).
    std::uint32_t lineOf(std::uint32_t offset) const noexcept;

    std::uint32_t offsetAt(Position position, PositionEncoding encoding) const noexcept;
    Position positionAt(std::uint32_t offset, PositionEncoding encoding) const noexcept;

    // Replaces [begin, end) (offsets, clamped to the text) with text.
    void replace(std::uint32_t begin, std::uint32_t end, TextView text);

private:
    void findLines(std::uint32_t fromLine);

    Text text_;
    std::vector<std::uint32_t> lineStarts_;  // the offset of each line's first unit, 0 first
};

}  // namespace vantrel::lsp
