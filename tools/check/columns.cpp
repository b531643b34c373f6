/*
 * Turns option words into units, and converts positions by walking the text, first over line
 * breaks, then along the line. The walk's state outlives each call, so a later position resumes
 * where the last one stopped. A Display request returns at once and leaves that state untouched.
 */
#include "columns.h"

namespace vantrel::tools {

std::optional<ColumnUnit> columnUnitNamed(std::string_view name) noexcept
{
    if (name == "display")
        return ColumnUnit::Display;
    if (name == "char")
        return ColumnUnit::Char;
    if (name == "byte")
        return ColumnUnit::Byte;
    return std::nullopt;
}

std::uint32_t ColumnCounter::column(LispPosition position, ColumnUnit unit) noexcept
{
    if (unit == ColumnUnit::Display)
        return position.column;
    if (position < position_) {
        at_ = lineStart_ = 0;
        position_ = {};
        byte_ = 1;
    }
    const std::size_t size = text_.size();
    // To the line, each of CR LF, CR and LF one break, as the reader counts them.
    while (position_.line < position.line && at_ < size) {
        const char16_t c = text_[at_++];
        if (c != u'\n' && c != u'\r')
            continue;
        if (c == u'\r' && at_ < size && text_[at_] == u'\n')
            ++at_;
        lineStart_ = at_;
        position_ = {position_.line + 1, 1};
        byte_ = 1;
    }
    // The text ended before the line asked for, so the reader's column goes back unconverted.
    if (position_.line != position.line)
        return position.column;
    // Along the line to the column: a surrogate pair is one character of four bytes.
    while (position_.column < position.column && at_ < size && text_[at_] != u'\n' && text_[at_] != u'\r') {
        const char16_t c = text_[at_];
        if (c == u'\t') {
            // Columns 1 to 8 lead to 9, and 9 to 17. The jump may pass the column asked for, which
            // ends the walk just after the tab.
            position_.column = (position_.column - 1) / 8 * 8 + 9;
            byte_ += 1;
            at_ += 1;
        } else if (isHighSurrogate(c) && at_ + 1 < size && isLowSurrogate(text_[at_ + 1])) {
            position_.column += 1;
            byte_ += 4;
            at_ += 2;
        } else {
            position_.column += 1;
            // An unpaired surrogate also lands here and counts three bytes.
            byte_ += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            at_ += 1;
        }
    }
    return unit == ColumnUnit::Char ? static_cast<std::uint32_t>(at_ - lineStart_ + 1) : byte_;
}

}  // namespace vantrel::tools
