#pragma once
// The lexical rules of LispReader, inline: LispReader and the check read their tokens
// through this one scanner, the check without a call per token. See lisp_source.h for the
// rules.

#include <array>
#include <cstdint>

#include "vantrel/lisp/lisp_source.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel::lisp_detail {

// What each ASCII code unit does in the source. Units from U+0080 on are atom characters.
enum Class : std::uint8_t {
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
    for (int c = 0; c <= 0x20; ++c)
        classes[c] = kBlank;
    classes['('] = kOpen;
    classes[')'] = kClose;
    classes['\''] = kQuote;
    classes['"'] = kString;
    classes[';'] = kSemicolon;
    return classes;
}
inline constexpr std::array<std::uint8_t, 128> kClasses = makeClasses();

constexpr bool isLowSurrogate(char16_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr bool isHighSurrogate(char16_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}

class LispScanner {
public:
    LispScanner() noexcept = default;
    LispScanner(const char16_t* text, std::uint32_t size) noexcept : text_(text), size_(size), unclosedFrom_(size) {}
    LispScanner(const char16_t* text, std::uint32_t size, const LispScanState& state) noexcept
        : text_(text), size_(size), at_(state.at), line_(state.line), lineStart_(state.lineStart),
          columnShift_(state.columnShift), unclosedFrom_(state.unclosedFrom)
    {
    }
    LispScanState state() const noexcept { return LispScanState{at_, line_, lineStart_, columnShift_, unclosedFrom_}; }

    std::uint32_t at() const noexcept { return at_; }
    std::uint32_t size() const noexcept { return size_; }

    LispPosition positionAt(std::uint32_t offset) const noexcept
    {
        return LispPosition{
            line_, static_cast<std::uint32_t>(static_cast<std::int64_t>(offset - lineStart_) + 1 + columnShift_)};
    }
    LispPosition position() const noexcept { return positionAt(at_); }

    // Goes on reading from a token that starts a line: offset is its first unit, on line.
    void restartAt(std::uint32_t offset, std::uint32_t line) noexcept
    {
        at_ = offset;
        line_ = line;
        lineStart_ = offset;
        columnShift_ = 0;
    }
    // The one dispatch of the reader: the token at the reading place, which it then passes.
    // Tests in the order of how often each kind comes, rather than a jump table: the
    // processor predicts these branches from the ones before them.
    LispToken next() noexcept
    {
        LispToken token;
        token.begin = at_;
        token.position = positionAt(at_);
        if (at_ >= size_)
            return token;
        const char16_t c = text_[at_];
        const std::uint8_t kind = c < 0x80 ? kClasses[c] : std::uint8_t{kAtom};
        std::uint32_t end = at_ + 1;
        if (kind == kAtom) {
            end = skipAtom(at_);
            token.kind = atomKind(at_, end);
        } else if (kind == kBlank) {
            token.kind = LispTokenKind::Blank;
            end = skipBlanks(at_);
        } else if (kind == kOpen) {
            token.kind = LispTokenKind::Open;
        } else if (kind == kClose) {
            token.kind = LispTokenKind::Close;
        } else if (kind == kQuote) {
            token.kind = LispTokenKind::Quote;
        } else if (kind == kString) {
            token.kind = LispTokenKind::String;
            end = skipString(at_, token.unterminated);
        } else if (end < size_ && text_[end] == u'|') {
            token.kind = LispTokenKind::BlockComment;
            end = skipBlockComment(at_, token.unterminated);
        } else {
            token.kind = LispTokenKind::Comment;
            end = skipLineComment(end);
        }
        token.length = end - at_;
        at_ = end;
        return token;
    }

    // The next token that is not a blank, a line comment or a closed block comment.
    LispToken nextCode() noexcept
    {
        for (;;) {
            // Blanks and comments are passed here without a token of their own, so that every
            // token comes from the one call of next() below and is made in the caller's place:
            // a token made here and copied out, stored field by field and loaded as one block,
            // stalls each load that copies it.
            if (at_ < size_ && text_[at_] <= 0x20)
                at_ = skipBlanks(at_);
            if (at_ < size_ && text_[at_] == u';') {
                if (at_ + 1 >= size_ || text_[at_ + 1] != u'|') {
                    at_ = skipLineComment(at_ + 1);
                    continue;
                }
                // A block comment that the end cuts off is a token: next() reads it again,
                // from the state before it, once in a text.
                const std::uint32_t line = line_, lineStart = lineStart_;
                const std::int64_t columnShift = columnShift_;
                bool unterminated = false;
                const std::uint32_t end = skipBlockComment(at_, unterminated);
                if (!unterminated) {
                    at_ = end;
                    continue;
                }
                line_ = line, lineStart_ = lineStart, columnShift_ = columnShift;
            }
            return next();
        }
    }

private:
    void newLine(std::uint32_t nextLineStart) noexcept
    {
        ++line_;
        lineStart_ = nextLineStart;
        columnShift_ = 0;
    }

    // Columns in a line: column(offset) == offset - lineStart_ + 1 + columnShift_, where tabs
    // add to the shift and the second unit of a surrogate pair takes one away. Always inline:
    // one call left out of line would take the scanner's address, and the loop that reads
    // with a scanner of its own would then keep the scanner's state in memory rather than in
    // registers, which costs the check a fifth more instructions.
    [[gnu::always_inline]] void noteSpecial(std::uint32_t at) noexcept
    {
        const char16_t c = text_[at];
        if (c == u'\t') {
            const std::int64_t column = static_cast<std::int64_t>(at - lineStart_) + 1 + columnShift_;
            const std::int64_t next = (column - 1) / 8 * 8 + 9;
            columnShift_ += next - (column + 1);
        } else if (isLowSurrogate(c) && at > lineStart_ && isHighSurrogate(text_[at - 1])) {
            --columnShift_;
        }
    }

    // The one line-break rule: CR LF, CR or LF is one break. text_[at] is CR or LF; gives
    // the offset after the break, where the next line starts.
    std::uint32_t lineBreak(std::uint32_t at) noexcept
    {
        if (text_[at++] == u'\r' && at < size_ && text_[at] == u'\n')
            ++at;
        newLine(at);
        return at;
    }

    // The code units from at on that are blanks, with the line breaks among them counted.
    std::uint32_t skipBlanks(std::uint32_t at) noexcept
    {
        while (at < size_ && text_[at] <= 0x20) {
            const char16_t c = text_[at];
            if (c == u'\n' || c == u'\r') {
                at = lineBreak(at);
                continue;
            }
            if (c == u'\t')
                noteSpecial(at);
            ++at;
        }
        return at;
    }

    // A string runs to its closing quote, over lines. One that the end of the text cuts off
    // ends instead before the first line break followed by "(" in it, where a form most
    // likely starts, so that the rest of the program is still read; when there is none, at
    // the end. Once a string from offset p runs to the end, so does every string after p:
    // a quote after p was there the escaped unit of a backslash pair, and a scan from the
    // unit after it meets the same pairs. Such strings are not scanned to the end again.
    std::uint32_t skipString(std::uint32_t begin, bool& unterminated) noexcept
    {
        const bool known = begin > unclosedFrom_;
        // The state at the first line break followed by "(": where a cut-off string ends.
        std::uint32_t cut = 0, cutLine = 0, cutLineStart = 0;
        std::int64_t cutShift = 0;
        std::uint32_t at = begin + 1;  // after the opening quote
        while (at < size_) {
            const char16_t c = text_[at];
            if (c == u'"' && !known)
                return at + 1;
            if (c > u'\\') {
                if (isLowSurrogate(c))
                    noteSpecial(at);
                ++at;
                continue;
            }
            if (c == u'\\' && at + 1 < size_ && text_[at + 1] != u'\r' && text_[at + 1] != u'\n') {
                // The escaped unit may itself be a tab or the second half of a pair.
                noteSpecial(at + 1);
                at += 2;
                continue;
            }
            if (c == u'\n' || c == u'\r') {
                if (cut == 0) {
                    const std::uint32_t state = line_, start = lineStart_;
                    const std::int64_t shift = columnShift_;
                    const std::uint32_t next = lineBreak(at);
                    if (next < size_ && text_[next] == u'(') {
                        cut = at, cutLine = state, cutLineStart = start, cutShift = shift;
                        if (known)
                            break;
                    }
                    at = next;
                } else {
                    at = lineBreak(at);
                }
                continue;
            }
            if (c == u'\t')
                noteSpecial(at);
            ++at;
        }
        unterminated = true;
        if (!known)
            unclosedFrom_ = begin;
        if (cut == 0)
            return at;
        line_ = cutLine, lineStart_ = cutLineStart, columnShift_ = cutShift;
        return cut;  // the line break is left to the blank that follows
    }

    std::uint32_t skipBlockComment(std::uint32_t at, bool& unterminated) noexcept
    {
        at += 2;  // ;|
        while (at < size_) {
            const char16_t c = text_[at];
            if (c == u'|' && at + 1 < size_ && text_[at + 1] == u';')
                return at + 2;
            if (c == u'\n' || c == u'\r') {
                at = lineBreak(at);
                continue;
            }
            if (c == u'\t' || isLowSurrogate(c))
                noteSpecial(at);
            ++at;
        }
        unterminated = true;
        return at;
    }

    // From just after the ";" to the line break, which is not part of the comment.
    std::uint32_t skipLineComment(std::uint32_t at) noexcept
    {
        while (at < size_) {
            const char16_t c = text_[at];
            if (c == u'\n' || c == u'\r')
                break;
            if (c == u'\t' || isLowSurrogate(c))
                noteSpecial(at);
            ++at;
        }
        return at;
    }

    // The rest of an atom from at on. Eight units a step where the processor has SSE2: a
    // step stops at an ASCII delimiter or at any unit from U+0080 on, which the scalar path
    // takes (atom characters all; a low surrogate moves the columns).
    std::uint32_t skipAtom(std::uint32_t at) noexcept
    {
#if defined(__SSE2__)
        const __m128i blankEnd = _mm_set1_epi16(0x21);
        const __m128i asciiEnd = _mm_set1_epi16(0x7F);
        const __m128i open = _mm_set1_epi16('(');
        const __m128i close = _mm_set1_epi16(')');
        const __m128i quote = _mm_set1_epi16('\'');
        const __m128i dquote = _mm_set1_epi16('"');
        const __m128i semicolon = _mm_set1_epi16(';');
        for (;;) {
            while (at + 8 <= size_) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at));
                // Signed compares: units from U+8000 on are below 0x21, from U+0080 above 0x7F.
                __m128i stop = _mm_or_si128(_mm_cmplt_epi16(v, blankEnd), _mm_cmpgt_epi16(v, asciiEnd));
                stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close)));
                stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, dquote)));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, semicolon));
                const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
                if (mask == 0) {
                    at += 8;
                    continue;
                }
                at += static_cast<std::uint32_t>(__builtin_ctz(mask)) / 2;
                break;
            }
            if (at + 8 > size_)
                break;
            const char16_t c = text_[at];
            if (c < 0x80)
                return at;
            if (isLowSurrogate(c))
                noteSpecial(at);
            ++at;
        }
#endif
        while (at < size_) {
            const char16_t c = text_[at];
            if (c < 0x80) {
                if (kClasses[c] != kAtom)
                    break;
            } else if (isLowSurrogate(c)) {
                noteSpecial(at);
            }
            ++at;
        }
        return at;
    }

    LispTokenKind atomKind(std::uint32_t begin, std::uint32_t end) const noexcept
    {
        const char16_t first = text_[begin];
        if (end - begin == 1 && first == u'.')
            return LispTokenKind::Dot;
        if ((isDigit(first) || first == u'-' || first == u'+' || first == u'.') &&
            isLispNumber(TextView(text_ + begin, end - begin)))
            return LispTokenKind::Number;
        return LispTokenKind::Symbol;
    }

    const char16_t* text_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t at_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t lineStart_ = 0;
    std::int64_t columnShift_ = 0;
    std::uint32_t unclosedFrom_ = 0xFFFFFFFFu;  // strings after this offset are cut off by the end
};

}  // namespace vantrel::lisp_detail
