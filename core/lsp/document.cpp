/*
 * Holds a text in UTF-16 units with a table of the offsets at which its lines start, and converts
 * between offsets and line and character positions. Characters are counted in UTF-16 units or in
 * UTF-8 bytes, as the caller's encoding says. Both conversions rest on the table, so replace
 * rebuilds the part of it that an edit can change. Places beyond a line or the text are clamped,
 * not refused.
 */
#include "vantrel/lsp/document.h"

#include <algorithm>

namespace vantrel::lsp {

namespace {

bool isHighSurrogate(char16_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The UTF-8 length of the unit at `at` (a pair counts 4 at its first unit, 0 at its second).
std::uint32_t utf8Length(TextView text, std::size_t at) noexcept
{
    const char16_t c = text[at];
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (isHighSurrogate(c) && at + 1 < text.size() && isLowSurrogate(text[at + 1]))
        return 4;
    if (isLowSurrogate(c) && at > 0 && isHighSurrogate(text[at - 1]))
        return 0;
    // A surrogate without its partner also ends up here and counts 3.
    return 3;
}

}  // namespace

Document::Document(Text text) : text_(std::move(text))
{
    lineStarts_.push_back(0);
    findLines(0);
}

void Document::findLines(std::uint32_t fromLine)
{
    // Keeps the starts up to and including fromLine, which must already be in the table, and drops
    // the later ones to be found again.
    lineStarts_.resize(fromLine + 1);
    const char16_t* data = text_.data();
    const std::uint32_t size = static_cast<std::uint32_t>(text_.size());
    for (std::uint32_t at = lineStarts_[fromLine]; at < size; ++at) {
        const char16_t c = data[at];
        // The CR of a CR LF adds nothing, so "a\r\nb" has the starts 0 and 3. A break at the end
        // of the text starts an empty last line.
        if (c == u'\n' || (c == u'\r' && (at + 1 >= size || data[at + 1] != u'\n')))
            lineStarts_.push_back(at + 1);
    }
}

std::uint32_t Document::lineEnd(std::uint32_t line) const noexcept
{
    std::uint32_t end =
        line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : static_cast<std::uint32_t>(text_.size());
    if (end > lineStarts_[line] && line + 1 < lineStarts_.size()) {
        --end;
        if (text_[end] == u'\n' && end > lineStarts_[line] && text_[end - 1] == u'\r')
            --end;
    }
    return end;
}

std::uint32_t Document::lineOf(std::uint32_t offset) const noexcept
{
    // The first start is 0, so some start is at or before the offset and the subtraction cannot go
    // below zero.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<std::uint32_t>(after - lineStarts_.begin() - 1);
}

std::uint32_t Document::offsetAt(Position position, PositionEncoding encoding) const noexcept
{
    if (position.line >= lineStarts_.size())
        return static_cast<std::uint32_t>(text_.size());
    const std::uint32_t begin = lineStarts_[position.line];
    const std::uint32_t end = lineEnd(position.line);
    if (encoding == PositionEncoding::Utf16) {
        std::uint32_t at = begin + std::min(position.character, end - begin);
        // A position between the halves of a surrogate pair moves back to the pair's start.
        if (at > begin && at < end && isLowSurrogate(text_[at]) && isHighSurrogate(text_[at - 1]))
            --at;
        return at;
    }
    std::uint32_t bytes = 0;
    std::uint32_t at = begin;
    while (at < end) {
        const std::uint32_t length = utf8Length(text_, at);
        // A character that does not fit whole is left out, so a byte count that falls inside one
        // gives the offset of its start.
        if (bytes + length > position.character)
            break;
        bytes += length;
        at += length == 4 ? 2 : 1;
    }
    return at;
}

Position Document::positionAt(std::uint32_t offset, PositionEncoding encoding) const noexcept
{
    offset = std::min(offset, static_cast<std::uint32_t>(text_.size()));
    const std::uint32_t line = lineOf(offset);
    const std::uint32_t begin = lineStarts_[line];
    // An offset within the line's break is reported as the end of the line's text.
    const std::uint32_t end = std::min(offset, lineEnd(line));
    if (encoding == PositionEncoding::Utf16)
        return {line, end - begin};
    std::uint32_t bytes = 0;
    for (std::uint32_t at = begin; at < end; ++at)
        bytes += utf8Length(text_, at);
    return {line, bytes};
}

void Document::replace(std::uint32_t begin, std::uint32_t end, TextView text)
{
    const std::uint32_t size = static_cast<std::uint32_t>(text_.size());
    end = std::min(end, size);
    // Clamped against the end already clamped, so begin <= end holds and the length below cannot
    // wrap.
    begin = std::min(begin, end);
    text_.replace(begin, end - begin, text);
    // Lines before the one holding the edit keep their starts; one line back, since a CR
    // ending it may now be followed by an LF.
    std::uint32_t line = lineOf(begin);
    if (line > 0)
        --line;
    findLines(line);
}

}  // namespace vantrel::lsp
