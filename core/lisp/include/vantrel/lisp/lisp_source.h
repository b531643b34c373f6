#pragma once
// Code: core/lisp/lisp_source.cpp.
// The reader of AutoLISP source: UTF-16 text cut into tokens, in one pass, with no copy and
// no allocation. Every code unit of the source belongs to exactly one token, so the tokens'
// texts, joined in order, give back the source; blanks and comments are tokens too.
//
//   LispReader r(u"(setq a 'b) ; note\n");
//   r.next() == {Open,   "(",      1:1}
//   r.next() == {Symbol, "setq",   1:2}
//   r.next() == {Blank,  " ",      1:6}
//   r.next() == {Symbol, "a",      1:7}
//   r.next() == {Blank,  " ",      1:8}
//   r.next() == {Quote,  "'",      1:9}
//   r.next() == {Symbol, "b",      1:10}
//   r.next() == {Close,  ")",      1:11}
//   r.next() == {Blank,  " ",      1:12}
//   r.next() == {Comment, "; note", 1:13}
//   r.next() == {Blank,  "\n",     1:19}
//   r.next() == {End,    "",       2:1}   and End again on every later call
//
// Lexical rules:
//   ;...          a comment to the end of the line (the line break is not part of it)
//   ;| ... |;     a comment that may span lines
//   "..."         a string; a backslash takes the next character with it (\\ \" \e \n \r \t
//                 \nnn), so \" does not end it
//   ' ( ) .       quote, open, close, and a "." standing alone: the dot of a pair
//   blanks        U+0000..U+0020, line breaks included (CR LF, CR or LF, one break each)
//   numbers       [+-]? (digits [. digits*] | . digits) ([eE] [+-]? digits)?  : 12 -3 1.5 1e3 .5
//   symbols       any other run of characters but ( ) ' " ; and blanks: 1+ /= c:cmd *error* #iOk
//
// Positions are 1-based. Columns count characters (a surrogate pair is one), and a tab
// moves to the next multiple of 8 plus 1, as compilers count for editors.
//
// Nesting and layout do not change a token: a "(" in column 1 is an Open wherever it is.
//
// Faults: a block comment that the end of the text cuts off is returned with `unterminated`
// set. So is a string that the end cuts off; it ends before the first line break in it that
// is followed by "(", where the missing quote most likely belongs, or at the end when there
// is none:
//   LispReader r(u"(a \"b\n(c d))");   gives Open, Symbol a, String "\"b" 1:4 unterminated,
//                                       Blank "\n", Open 2:1, Symbol c, Symbol d, Close, Close, End

#include <cstdint>

#include "vantrel/text/text.h"

namespace vantrel {

namespace lisp_detail {
class LispScanner;
// Where a reader stands (see LispScanner).
struct LispScanState {
    std::uint32_t at = 0;
    std::uint32_t line = 1;
    std::uint32_t lineStart = 0;
    std::int64_t columnShift = 0;
    std::uint32_t unclosedFrom = 0xFFFFFFFFu;
};
}  // namespace lisp_detail

enum class LispTokenKind : std::uint8_t {
    End,           // the end of the text: an empty token
    Blank,         // a run of blanks and line breaks
    Comment,       // ; to the end of the line
    BlockComment,  // ;| ... |;
    Open,          // (
    Close,         // )
    Quote,         // '
    Dot,           // . alone
    String,        // "...", quotes included
    Number,
    Symbol,
};

struct LispPosition {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    friend bool operator==(const LispPosition&, const LispPosition&) = default;
    friend auto operator<=>(const LispPosition&, const LispPosition&) = default;
};

struct LispToken {
    LispTokenKind kind = LispTokenKind::End;
    bool unterminated = false;  // a String or BlockComment that the end of the text cuts off
    std::uint32_t begin = 0;    // offset of the first code unit in the source
    std::uint32_t length = 0;   // in code units
    LispPosition position;      // of the first code unit
};

class LispReader {
public:
    // source must outlive the reader; at most 2^32 - 1 code units are read.
    explicit LispReader(TextView source) noexcept;

    LispToken next() noexcept;
    // Where the reader stands: just after the last token returned.
    LispPosition position() const noexcept;
    TextView source() const noexcept { return source_; }
    TextView text(const LispToken& token) const noexcept { return source_.substr(token.begin, token.length); }

private:
    lisp_detail::LispScanner scanner() const noexcept;
    void store(const lisp_detail::LispScanner& scanner) noexcept;

    TextView source_;
    lisp_detail::LispScanState state_;
};

// Whether text (a run of atom characters) reads as a number rather than a symbol.
bool isLispNumber(TextView text) noexcept;

}  // namespace vantrel
