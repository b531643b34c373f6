/*
 * Cuts UTF-16 Lisp source into tokens and tells numbers from symbols. next() looks up the class of
 * the unit at at_, lets a skip method find the end of a longer token, then moves at_ there, so
 * successive calls leave no gaps. On the way the skip methods keep line_, lineStart_ and
 * columnShift_ in step, and positionAt() works out a line and column from these without
 * rescanning. nextCode() sits on top of next() and drops blanks and finished comments.
 */
#include "vantrel/lisp_source.h"

#include <array>

namespace vantrel {

namespace {

// What each ASCII code unit does in the source. Units from U+0080 on are atom characters.
enum Class : std::uint8_t {
    // Has to stay the zero value: makeClasses() sets the other classes and leaves the rest of the
    // zeroed table as atoms.
    kAtom,
    kBlank,
    kOpen,
    kClose,
    kQuote,
    kString,
    kSemicolon,
};

constexpr std::array<std::uint8_t, 128> makeClasses()
{
    std::array<std::uint8_t, 128> classes{};
    // The bound must match the one in skipBlanks(): a unit that was blank here but not there would
    // give next() a token of length 0, and at_ would stop moving.
    for (int c = 0; c <= 0x20; ++c)
        classes[c] = kBlank;
    classes['('] = kOpen;
    classes[')'] = kClose;
    classes['\''] = kQuote;
    classes['"'] = kString;
    classes[';'] = kSemicolon;
    return classes;
}
constexpr std::array<std::uint8_t, 128> kClasses = makeClasses();

constexpr bool isLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool isHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

}  // namespace

// Walks sign, digits, point and exponent in that order and accepts only if the walk reaches the
// end: "+.5e-3" passes, while "1+" stops at index 1 of 2 and fails.
bool isLispNumber(TextView text) noexcept
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "1." and ".5" pass but "+" and "." do
    // not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        std::size_t exponent = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++exponent;
        // An exponent mark needs a digit after it: "1e" and "1e+" are not numbers.
        if (exponent == 0)
            return false;
    }
    return i == n;
}

// Offsets are 32-bit, so text past 0xFFFFFFFF units is cut off and the casts of source_.size()
// lose nothing.
LispReader::LispReader(TextView source) noexcept
    : source_(source.size() > 0xFFFFFFFFu ? source.substr(0, 0xFFFFFFFFu) : source)
{
}

// Holds only for an offset on the current line, once columnShift_ covers the tabs and surrogate
// pairs before it.
LispPosition LispReader::positionAt(std::uint32_t offset) const noexcept
{
    return LispPosition{line_, static_cast<std::uint32_t>(static_cast<std::int64_t>(offset - lineStart_) + 1 + columnShift_)};
}

LispPosition LispReader::position() const noexcept { return positionAt(at_); }

void LispReader::newLine(std::uint32_t nextLineStart) noexcept
{
    ++line_;
    lineStart_ = nextLineStart;
    columnShift_ = 0;
}

// Corrects columnShift_ for a unit that is not one column wide. Call it once per tab or low
// surrogate, from left to right, since a tab's width depends on the shift so far.
void LispReader::noteSpecial(std::uint32_t at) noexcept
{
    const char16_t c = source_[at];
    if (c == u'\t') {
        const std::int64_t column = static_cast<std::int64_t>(at - lineStart_) + 1 + columnShift_;
        // Tab stops are 8 apart: a tab in column 3 leads to column 9, where a plain unit would
        // lead to 4, so the shift grows by 5.
        const std::int64_t next = (column - 1) / 8 * 8 + 9;
        columnShift_ += next - (column + 1);
    } else if (isLowSurrogate(c) && at > lineStart_ && isHighSurrogate(source_[at - 1])) {
        // A surrogate pair fills one column, so its second half takes back the one its offset
        // added. A lone low surrogate keeps its own column.
        --columnShift_;
    }
}

std::uint32_t LispReader::skipBlanks(std::uint32_t at) noexcept
{
    const auto size = static_cast<std::uint32_t>(source_.size());
    while (at < size && source_[at] <= 0x20) {
        const char16_t c = source_[at++];
        if (c == u'\n') {
            newLine(at);
        } else if (c == u'\r') {
            // CR LF is one line break; left alone, the LF would count as a second line.
            if (at < size && source_[at] == u'\n')
                ++at;
            newLine(at);
        } else if (c == u'\t') {
            noteSpecial(at - 1);
        }
    }
    return at;
}

std::uint32_t LispReader::skipString(std::uint32_t at, bool& unterminated) noexcept
{
    const auto size = static_cast<std::uint32_t>(source_.size());
    ++at;  // the opening quote
    while (at < size) {
        const char16_t c = source_[at];
        if (c == u'"')
            return at + 1;
        // A backslash before a line break is not taken as an escape, so that the break reaches the
        // branch below and the line is counted.
        if (c == u'\\' && at + 1 < size && source_[at + 1] != u'\r' && source_[at + 1] != u'\n') {
            // The escaped unit may itself be a tab or the second half of a pair.
            noteSpecial(at + 1);
            at += 2;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            std::uint32_t next = at + 1;
            if (c == u'\r' && next < size && source_[next] == u'\n')
                ++next;
            // A "(" right after the break is taken as the start of new code, so a missing quote
            // does not swallow the rest of the source.
            if (next < size && source_[next] == u'(') {
                unterminated = true;
                return at;  // the line break is left to the blank that follows
            }
            newLine(next);
            at = next;
            continue;
        }
        if (c == u'\t' || isLowSurrogate(c))
            noteSpecial(at);
        ++at;
    }
    unterminated = true;
    return at;
}

std::uint32_t LispReader::skipBlockComment(std::uint32_t at, bool& unterminated) noexcept
{
    const auto size = static_cast<std::uint32_t>(source_.size());
    // Steps over both units, so that the bar in ";|;" cannot also serve as the closing one.
    at += 2;  // ;|
    while (at < size) {
        const char16_t c = source_[at];
        if (c == u'|' && at + 1 < size && source_[at + 1] == u';')
            return at + 2;
        ++at;
        if (c == u'\n') {
            newLine(at);
        } else if (c == u'\r') {
            if (at < size && source_[at] == u'\n')
                ++at;
            newLine(at);
        } else if (c == u'\t' || isLowSurrogate(c)) {
            noteSpecial(at - 1);
        }
    }
    unterminated = true;
    return at;
}

std::uint32_t LispReader::skipAtom(std::uint32_t at) noexcept
{
    const auto size = static_cast<std::uint32_t>(source_.size());
    while (at < size) {
        const char16_t c = source_[at];
        if (c < 0x80) {
            if (kClasses[c] != kAtom)
                break;
        } else if (isLowSurrogate(c)) {
            // Tabs end an atom, which leaves low surrogates as the only units here that shift the
            // column.
            noteSpecial(at);
        }
        ++at;
    }
    return at;
}

LispToken LispReader::next() noexcept
{
    const auto size = static_cast<std::uint32_t>(source_.size());
    LispToken token;
    token.begin = at_;
    // Taken before the scan, because a string or block comment that spans lines changes line_ and
    // lineStart_.
    token.position = positionAt(at_);
    if (at_ >= size)
        return token;
    const char16_t c = source_[at_];
    std::uint32_t end = at_ + 1;
    switch (c < 0x80 ? kClasses[c] : std::uint8_t{kAtom}) {
    case kBlank:
        token.kind = LispTokenKind::Blank;
        end = skipBlanks(at_);
        break;
    case kOpen:
        token.kind = LispTokenKind::Open;
        break;
    case kClose:
        token.kind = LispTokenKind::Close;
        break;
    case kQuote:
        token.kind = LispTokenKind::Quote;
        break;
    case kString:
        token.kind = LispTokenKind::String;
        end = skipString(at_, token.unterminated);
        break;
    case kSemicolon:
        if (end < size && source_[end] == u'|') {
            token.kind = LispTokenKind::BlockComment;
            end = skipBlockComment(at_, token.unterminated);
        } else {
            token.kind = LispTokenKind::Comment;
            // Stops before the line break, which the next Blank token takes and counts.
            while (end < size && source_[end] != u'\n' && source_[end] != u'\r') {
                if (source_[end] == u'\t' || isLowSurrogate(source_[end]))
                    noteSpecial(end);
                ++end;
            }
        }
        break;
    default: {
        end = skipAtom(at_);
        const TextView atom = source_.substr(at_, end - at_);
        // The atom holds at least one unit, so atom[0] exists. "-" and "1+" pass the first-unit
        // test below but fail isLispNumber(), and so become symbols.
        if (atom.size() == 1 && atom[0] == u'.')
            token.kind = LispTokenKind::Dot;
        else if ((isDigit(atom[0]) || atom[0] == u'-' || atom[0] == u'+' || atom[0] == u'.') && isLispNumber(atom))
            token.kind = LispTokenKind::Number;
        else
            token.kind = LispTokenKind::Symbol;
        break;
    }
    }
    token.length = end - at_;
    at_ = end;
    return token;
}

LispToken LispReader::nextCode() noexcept
{
    for (;;) {
        if (at_ < source_.size() && source_[at_] <= 0x20)
            at_ = skipBlanks(at_);
        const LispToken token = next();
        // An unterminated block comment is passed on so that the caller can see it. The loop ends
        // at the end of the source only if the token next() returns there has none of the skipped
        // kinds.
        if (token.kind == LispTokenKind::Blank || token.kind == LispTokenKind::Comment
            || (token.kind == LispTokenKind::BlockComment && !token.unterminated))
            continue;
        return token;
    }
}

}  // namespace vantrel
