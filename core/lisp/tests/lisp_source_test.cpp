/*
 * Checks the LISP tokenizer by comparing the kind, text and position of the tokens of short
 * sources with a table. tokensOf runs a LispReader until its End token, writes each token as a
 * string and checks that no part of the source was lost or read twice. The parameterised test
 * calls it for each row of kTokenCases. Two plain tests cover reading on past the end and the line
 * between numbers and symbols.
 */
#include "vantrel/lisp/lisp_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// kind added later. A value that matches no case gives "?".
const char* kindName(LispTokenKind kind)
{
    switch (kind) {
    case LispTokenKind::End:
        return "End";
    case LispTokenKind::Blank:
        return "Blank";
    case LispTokenKind::Comment:
        return "Comment";
    case LispTokenKind::BlockComment:
        return "BlockComment";
    case LispTokenKind::Open:
        return "Open";
    case LispTokenKind::Close:
        return "Close";
    case LispTokenKind::Quote:
        return "Quote";
    case LispTokenKind::Dot:
        return "Dot";
    case LispTokenKind::String:
        return "String";
    case LispTokenKind::Number:
        return "Number";
    case LispTokenKind::Symbol:
        return "Symbol";
    }
    return "?";
}

// The tokens of source other than blanks, as "Kind text line:column", with "!" after the
// kind of an unterminated one; the texts of all tokens must join to the source.
std::vector<std::string> tokensOf(std::u16string_view source)
{
    LispReader reader(source);
    std::vector<std::string> out;
    std::u16string joined;
    for (;;) {
        const LispToken t = reader.next();
        // Text is joined before blanks are skipped, so the comparison with the source covers the
        // gaps between the listed tokens too.
        joined += reader.text(t);
        if (t.kind == LispTokenKind::End)
            break;
        if (t.kind == LispTokenKind::Blank)
            continue;
        // For example, the unclosed string in x "ab comes out as: String! "ab 1:3.
        out.push_back(std::string(kindName(t.kind)) + (t.unterminated ? "!" : "") + " " + toUtf8(reader.text(t)) + " " +
                      std::to_string(t.position.line) + ":" + std::to_string(t.position.column));
    }
    EXPECT_EQ(joined, source);
    return out;
}

struct TokenCase {
    const char* name;
    // Columns count from 1, with a surrogate pair as one column and a tab running to the next stop
    // of 8: after 7 characters it leads to column 9, after 8 to column 17.
    std::u16string_view source;
    std::vector<std::string> tokens;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the struct's raw bytes.
void PrintTo(const TokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispReaderTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(LispReaderTable, ReadsTokensAndPositions)
{
    EXPECT_EQ(tokensOf(GetParam().source), GetParam().tokens);
}

const TokenCase kTokenCases[] = {
    {"listAndSymbols",
     u"(setq a b)",
     {"Open ( 1:1", "Symbol setq 1:2", "Symbol a 1:7", "Symbol b 1:9", "Close ) 1:10"}},
    {"lineComment", u"a ; (b \"c\r\nd", {"Symbol a 1:1", "Comment ; (b \"c 1:3", "Symbol d 2:1"}},
    {"blockCommentSpansLines",
     u"a ;| (b\n\"c |; d",
     {"Symbol a 1:1", "BlockComment ;| (b\n\"c |; 1:3", "Symbol d 2:7"}},
    {"blockCommentUnclosed", u"a ;| b\n(c", {"Symbol a 1:1", "BlockComment! ;| b\n(c 1:3"}},
    {"semicolonBarEndsOnlyAtBarSemicolon", u";| | ; |;x", {"BlockComment ;| | ; |; 1:1", "Symbol x 1:10"}},
    {"stringEscapes", u"\"a\\\"b\\\\\" c", {"String \"a\\\"b\\\\\" 1:1", "Symbol c 1:10"}},
    {"stringHidesSpecials", u"\"(;')\" x", {"String \"(;')\" 1:1", "Symbol x 1:8"}},
    {"stringSpansLines", u"\"a\nb\" c", {"String \"a\nb\" 1:1", "Symbol c 2:4"}},
    {"stringUnclosedAtEnd", u"x \"ab", {"Symbol x 1:1", "String! \"ab 1:3"}},
    {"stringCutByTopLevelList",
     u"(a \"b\n(c)",
     {"Open ( 1:1", "Symbol a 1:2", "String! \"b 1:4", "Open ( 2:1", "Symbol c 2:2", "Close ) 2:3"}},
    {"stringKeepsIndentedList", u"\"a\n (b\"", {"String \"a\n (b\" 1:1"}},
    {"closedStringKeepsColumnOneList", u"\"a\n(b)\" c", {"String \"a\n(b)\" 1:1", "Symbol c 2:6"}},
    {"stringCutAfterCrOnlyBreak",
     u"(a \"b\r(c)",
     {"Open ( 1:1", "Symbol a 1:2", "String! \"b 1:4", "Open ( 2:1", "Symbol c 2:2", "Close ) 2:3"}},
    {"stringsAfterACutOffOneAreCutToo",
     u"\"a\n(b \\\"c\n(d)",
     {"String! \"a 1:1", "Open ( 2:1", "Symbol b 2:2", "Symbol \\ 2:4", "String! \"c 2:5", "Open ( 3:1", "Symbol d 3:2",
      "Close ) 3:3"}},
    {"quote", u"'x '(1)", {"Quote ' 1:1", "Symbol x 1:2", "Quote ' 1:4", "Open ( 1:5", "Number 1 1:6", "Close ) 1:7"}},
    {"dottedPair", u"(a . b)", {"Open ( 1:1", "Symbol a 1:2", "Dot . 1:4", "Symbol b 1:6", "Close ) 1:7"}},
    {"numbers",
     u"12 -3 1.5 1e3 0.5 .5 +7 1. 2E-4",
     {"Number 12 1:1", "Number -3 1:4", "Number 1.5 1:7", "Number 1e3 1:11", "Number 0.5 1:15", "Number .5 1:19",
      "Number +7 1:22", "Number 1. 1:25", "Number 2E-4 1:28"}},
    {"symbolsThatLookNumeric",
     u"1+ 1- /= - + 1e .a 1.2.3",
     {"Symbol 1+ 1:1", "Symbol 1- 1:4", "Symbol /= 1:7", "Symbol - 1:10", "Symbol + 1:12", "Symbol 1e 1:14",
      "Symbol .a 1:17", "Symbol 1.2.3 1:20"}},
    {"symbolCharacters",
     u"c:mycmd *error* #iOk a|b vla-get-name",
     {"Symbol c:mycmd 1:1", "Symbol *error* 1:9", "Symbol #iOk 1:17", "Symbol a|b 1:22", "Symbol vla-get-name 1:26"}},
    {"symbolEndsAtQuoteAndParen",
     u"a'b(c)d\"e\"",
     {"Symbol a 1:1", "Quote ' 1:2", "Symbol b 1:3", "Open ( 1:4", "Symbol c 1:5", "Close ) 1:6", "Symbol d 1:7",
      "String \"e\" 1:8"}},
    {"tabsToNextStop",
     u"\tA\t\tB\n1234567\tC\n12345678\tD",
     {"Symbol A 1:9", "Symbol B 1:25", "Number 1234567 2:1", "Symbol C 2:9", "Number 12345678 3:1", "Symbol D 3:17"}},
    {"tabInsideStringAndComment",
     u"\"\t\" a ;\tx\n;|\t|; b",
     {"String \"\t\" 1:1", "Symbol a 1:11", "Comment ;\tx 1:13", "BlockComment ;|\t|; 2:1", "Symbol b 2:12"}},
    {"surrogatePairIsOneColumn",
     u"\U0001F600 x \"\U0001F600\" y",
     {"Symbol \U0001F600 1:1", "Symbol x 1:3", "String \"\U0001F600\" 1:5", "Symbol y 1:9"}},
    {"nonAsciiSymbol", u"(関数 é)", {"Open ( 1:1", "Symbol 関数 1:2", "Symbol é 1:5", "Close ) 1:6"}},
    {"lineBreaks",
     u"a\r\nb\rc\nd\n\re",
     {"Symbol a 1:1", "Symbol b 2:1", "Symbol c 3:1", "Symbol d 4:1", "Symbol e 6:1"}},
    {"empty", u"", {}},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lisp, LispReaderTable, ::testing::ValuesIn(kTokenCases),
                         [](const ::testing::TestParamInfo<TokenCase>& row) { return std::string(row.param.name); });

TEST(LispReader, EndStaysAtEnd)
{
    LispReader reader(u"a\n");
    // These two reads take the symbol and the line break, which leaves the reader at the end of
    // the source.
    reader.next();
    reader.next();
    for (int i = 0; i < 2; ++i) {
        const LispToken t = reader.next();
        EXPECT_EQ(t.kind, LispTokenKind::End);
        EXPECT_EQ(t.length, 0u);
        EXPECT_EQ(t.position, (LispPosition{2, 1}));
    }
}

TEST(LispReader, NumbersAreNotSymbols)
{
    // Sign, fraction and exponent are optional, and digits on one side of the point are enough, as
    // with .5 here and 1. in the table.
    for (std::u16string_view n : {u"0", u"-0.0", u"1e+10", u"+.5e-3"})
        EXPECT_TRUE(isLispNumber(n)) << toUtf8(n);
    // An exponent needs digits on both sides of its e, so e3, 1e and 1e+ fail; a sign or a point
    // alone has no digits at all.
    for (std::u16string_view s : {u"", u"-", u".", u"e3", u"1e", u"1e+", u"1x", u"--1", u"1..2"})
        EXPECT_FALSE(isLispNumber(s)) << toUtf8(s);
}

}  // namespace
}  // namespace vantrel
