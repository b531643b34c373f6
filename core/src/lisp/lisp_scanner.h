#pragma once
// The lexical rules of LispReader, inline: LispReader's calls and the check's loop run this
// one copy, and the check reads its tokens without a call per token. See lisp_source.h for
// the rules; the state is LispReader's (offset, line, line start and column shift).

#include <array>
#include <cstdint>

#include "vantrel/lisp_source.h"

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
    LispScanner(const char16_t* text, std::uint32_t size, std::uint32_t at, std::uint32_t line, std::uint32_t lineStart,
                std::int64_t columnShift) noexcept
        : text_(text), size_(size), at_(at), line_(line), lineStart_(lineStart), columnShift_(columnShift)
    {
    }

    std::uint32_t at() const noexcept { return at_; }
    std::uint32_t line() const noexcept { return line_; }
    std::uint32_t lineStart() const noexcept { return lineStart_; }
    std::int64_t columnShift() const noexcept { return columnShift_; }

    LispPosition positionAt(std::uint32_t offset) const noexcept
    {
        return LispPosition{
            line_, static_cast<std::uint32_t>(static_cast<std::int64_t>(offset - lineStart_) + 1 + columnShift_)};
    }
    LispPosition position() const noexcept { return positionAt(at_); }

    LispToken next() noexcept
    {
        LispToken token;
        token.begin = at_;
        token.position = positionAt(at_);
        if (at_ >= size_)
            return token;
        const char16_t c = text_[at_];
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
            if (end < size_ && text_[end] == u'|') {
                token.kind = LispTokenKind::BlockComment;
                end = skipBlockComment(at_, token.unterminated);
            } else {
                token.kind = LispTokenKind::Comment;
                end = skipLineComment(end);
            }
            break;
        default:
            end = skipAtom(at_);
            token.kind = atomKind(at_, end);
            break;
        }
        token.length = end - at_;
        at_ = end;
        return token;
    }

    // The next token that is not a blank, a line comment or a closed block comment.
    LispToken nextCode() noexcept
    {
        for (;;) {
            if (at_ < size_ && text_[at_] <= 0x20)
                at_ = skipBlanks(at_);
            const LispToken token = next();
            if (token.kind == LispTokenKind::Comment ||
                (token.kind == LispTokenKind::BlockComment && !token.unterminated))
                continue;
            return token;
        }
    }

    // Reads the rest of the text as nextCode() would, with one dispatch a token: each token
    // goes to its call on code, in order, until code.end().
    //   code.open(position)   code.close(position)   code.quote()   code.dot()   code.number()
    //   code.string(position, unterminated)          code.symbol(begin, length, position)
    //   code.unclosedComment(position)                code.end(position)
    // where a string's or comment's fault is noticed at position() when its call comes.
    template <class Code>
    void readCode(Code& code)
    {
        for (;;) {
            if (at_ < size_ && text_[at_] <= 0x20)
                at_ = skipBlanks(at_);
            const std::uint32_t begin = at_;
            const LispPosition position = positionAt(begin);
            if (begin >= size_) {
                code.end(position);
                return;
            }
            const char16_t c = text_[begin];
            const std::uint8_t kind = c < 0x80 ? kClasses[c] : std::uint8_t{kAtom};
            // Tests in the order of how often each comes, rather than a jump table: the
            // processor predicts these branches from the ones before them.
            if (kind == kAtom) {
                const std::uint32_t end = skipAtom(begin);
                at_ = end;
                const LispTokenKind atom = atomKind(begin, end);
                if (atom == LispTokenKind::Symbol)
                    code.symbol(begin, end - begin, position);
                else if (atom == LispTokenKind::Dot)
                    code.dot();
                else
                    code.number();
            } else if (kind == kOpen) {
                at_ = begin + 1;
                code.open(position);
            } else if (kind == kClose) {
                at_ = begin + 1;
                code.close(position);
            } else if (kind == kQuote) {
                at_ = begin + 1;
                code.quote();
            } else if (kind == kString) {
                bool unterminated = false;
                at_ = skipString(begin, unterminated);
                code.string(position, unterminated);
            } else if (begin + 1 < size_ && text_[begin + 1] == u'|') {
                bool unterminated = false;
                at_ = skipBlockComment(begin, unterminated);
                if (unterminated)
                    code.unclosedComment(position);
            } else {
                at_ = skipLineComment(begin + 1);
            }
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
    // add to the shift and the second unit of a surrogate pair takes one away.
    void noteSpecial(std::uint32_t at) noexcept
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

    // The code units from at on that are blanks, with the line breaks among them counted.
    std::uint32_t skipBlanks(std::uint32_t at) noexcept
    {
        while (at < size_ && text_[at] <= 0x20) {
            const char16_t c = text_[at++];
            if (c == u' ')
                continue;
            if (c == u'\n') {
                newLine(at);
            } else if (c == u'\r') {
                if (at < size_ && text_[at] == u'\n')
                    ++at;
                newLine(at);
            } else if (c == u'\t') {
                noteSpecial(at - 1);
            }
        }
        return at;
    }

    std::uint32_t skipString(std::uint32_t at, bool& unterminated) noexcept
    {
        ++at;  // the opening quote
        while (at < size_) {
            const char16_t c = text_[at];
            if (c == u'"')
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
                std::uint32_t next = at + 1;
                if (c == u'\r' && next < size_ && text_[next] == u'\n')
                    ++next;
                if (next < size_ && text_[next] == u'(') {
                    unterminated = true;
                    return at;  // the line break is left to the blank that follows
                }
                newLine(next);
                at = next;
                continue;
            }
            if (c == u'\t')
                noteSpecial(at);
            ++at;
        }
        unterminated = true;
        return at;
    }

    std::uint32_t skipBlockComment(std::uint32_t at, bool& unterminated) noexcept
    {
        at += 2;  // ;|
        while (at < size_) {
            const char16_t c = text_[at];
            if (c == u'|' && at + 1 < size_ && text_[at + 1] == u';')
                return at + 2;
            ++at;
            if (c == u'\n') {
                newLine(at);
            } else if (c == u'\r') {
                if (at < size_ && text_[at] == u'\n')
                    ++at;
                newLine(at);
            } else if (c == u'\t' || isLowSurrogate(c)) {
                noteSpecial(at - 1);
            }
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

    const char16_t* text_;
    std::uint32_t size_;
    std::uint32_t at_;
    std::uint32_t line_;
    std::uint32_t lineStart_;
    std::int64_t columnShift_;
};

}  // namespace vantrel::lisp_detail
