/*
 * Checks the decoding and line-splitting loops against tables of inputs, once per entry of
 * decodePaths(), so that each loop is held to the same expected results. The parameterised tests
 * derive from one fixture whose member functions take the names of the public calls and forward to
 * the path under test. A table row holds a name, the input and, where the input is accepted, the
 * result; Combine pairs it with each path. Tests with generated input then cover block alignment,
 * long texts and many line ends. A last, plain test calls the public functions and compares them
 * with the paths.
 */
#include "vantrel/files/decoding.h"
#include "vantrel/files/detail/decoding_paths.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace vantrel {
namespace {

using namespace std::string_view_literals;

// Code pages by the names platform::ansiCodePage() gives them: numbers on Windows, ICU's
// converter names elsewhere.
// Bytes a code page cannot map become what the system makes of them: U+FFFD for each of
// ICU's maximal bad sequences, Windows' own choices there.
#if defined(_WIN32)
constexpr bool kWindows = true;
constexpr const char* kCp1252 = "1252";
constexpr const char* kShiftJis = "932";
constexpr const char* kEucJp = "20932";
#else
// Selects the expected text in the three rows where the system converters differ:
// ansiUtf8Surrogate, shiftJisUnmapped and shiftJisTruncated.
constexpr bool kWindows = false;
constexpr const char* kCp1252 = "windows-1252";
constexpr const char* kShiftJis = "Shift_JIS";
constexpr const char* kEucJp = "EUC-JP";
#endif

}  // namespace

namespace detail {
// Test names and failure reports name the path, not its bytes.
void PrintTo(const DecodePath& path, std::ostream* out)
{
    *out << path.name;
}
}  // namespace detail

namespace {

// Every test runs once per decoding path, as decodeText and splitLinesInPlace would run on
// a processor that picks that path (test::PathTest); inside a test those names are the
// path's. Param is the path alone, or a path and a table row (DecodePathRowTest).
template <typename Param>
class DecodePathFixture : public test::PathTest<detail::DecodePath, Param> {
protected:
    // Test bodies are members of classes derived from this one, so an unqualified decodeText there
    // finds this member before the namespace's function. Without it the same tests would still
    // compile, but would run the public call on every round.
    Text decodeText(std::string_view bytes, std::string_view codePage) const
    {
        // The base class depends on Param, so path() is found only through this->.
        return this->path().decodeText(bytes, codePage);
    }
    LineList splitLinesInPlace(Text&& text) const { return this->path().splitLinesInPlace(std::move(text)); }
    // The path takes over the storage it cuts, so a view has to be copied into a Text of its own
    // first.
    LineList splitLines(TextView text) const { return splitLinesInPlace(Text(text)); }
};

using DecodePathTest = DecodePathFixture<detail::DecodePath>;

// Each row of a table on each decoding path, named path_row.
template <typename Row>
using DecodePathRowTest = DecodePathFixture<std::tuple<detail::DecodePath, Row>>;

std::string pathName(const ::testing::TestParamInfo<detail::DecodePath>& info)
{
    // GoogleTest accepts only letters, digits and underscores in this name, and it must differ
    // from path to path.
    return info.param.name;
}

class DecodeText : public DecodePathTest {};
class SplitLines : public DecodePathTest {};
INSTANTIATE_TEST_SUITE_P(Paths, DecodeText, ::testing::ValuesIn(detail::decodePaths()), pathName);
INSTANTIATE_TEST_SUITE_P(Paths, SplitLines, ::testing::ValuesIn(detail::decodePaths()), pathName);

struct DecodeCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters and
    // digits.
    const char* name;
    // A view with its own length, built from sv literals: a plain char pointer would end at the
    // first zero byte and cut the UTF-16 and U+0000 rows short.
    std::string_view bytes;
    const char* codePage;
    // A row that expects U+0000 needs the sv suffix here too; the other rows may convert from a
    // plain literal, which ends at its terminator.
    TextView expected;
};

void PrintTo(const DecodeCase& row, std::ostream* out)
{
    *out << row.name;
}

class DecodeTextRows : public DecodePathRowTest<DecodeCase> {};

TEST_P(DecodeTextRows, Decodes)
{
    const DecodeCase& c = row();
    // No row of this table may throw. An Error is caught to report its text as a failure of this
    // row.
    try {
        EXPECT_EQ(decodeText(c.bytes, c.codePage), c.expected);
    } catch (const Error& e) {
        ADD_FAILURE() << e.what();
    }
}

// Literals are split after a hex escape when a hex digit follows, because the escape takes every
// hex digit it meets: "\xBF" "A" joined would read as one escape BFA. Two-byte units show the byte
// order: 42 30 is U+3042 in leKana, and 30 42 is the same character in beKana. In
// utf32LeMarkIsUtf16 the bytes after FF FE are 00 00 41 00, which give the units 0000 and 0041,
// since FF FE is taken as the UTF-16 mark whatever follows.
const DecodeCase kDecodeRows[] = {
    // byte-order marks
    {"utf8Mark",
     "\xEF\xBB\xBF"
     "A\r\nB"sv,
     kCp1252, u"A\r\nB"},
    {"utf8MarkAlone", "\xEF\xBB\xBF"sv, kCp1252, u""},
    {"utf8MarkNotRepeated",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "A"sv,
     "UTF-8",
     u"\uFEFF"
     "A"},
    {"le",
     "\xFF\xFE"
     "A\0B\0"sv,
     "UTF-8", u"AB"},
    {"leMarkAlone", "\xFF\xFE"sv, "UTF-8", u""},
    {"leOddByte",
     "\xFF\xFE"
     "A\0B"sv,
     "UTF-8", u"A"},
    {"leLoneSurrogate",
     "\xFF\xFE\x00\xD8"
     "A\0"sv,
     "UTF-8",
     u"\xD800"
     "A"},
    {"leKana", "\xFF\xFE\x42\x30"sv, "UTF-8", u"\u3042"},
    {"be", "\xFE\xFF\0A\0B"sv, "UTF-8", u"AB"},
    {"beMarkAlone", "\xFE\xFF"sv, "UTF-8", u""},
    {"beOddByte", "\xFE\xFF\0A\0"sv, "UTF-8", u"A"},
    {"beKana", "\xFE\xFF\x30\x42"sv, "UTF-8", u"\u3042"},
    {"utf32LeMarkIsUtf16", "\xFF\xFE\0\0A\0"sv, "UTF-8", u"\0A"sv},
    // valid UTF-8 after the mark, at each length and boundary
    {"two", "\xEF\xBB\xBF\xC3\xA9"sv, "UTF-8", u"\u00E9"},
    {"twoLowest", "\xEF\xBB\xBF\xC2\x80"sv, "UTF-8", u"\u0080"},
    {"three", "\xEF\xBB\xBF\xE3\x81\x82"sv, "UTF-8", u"\u3042"},
    {"threeLowest", "\xEF\xBB\xBF\xE0\xA0\x80"sv, "UTF-8", u"\u0800"},
    {"beforeSurrogates", "\xEF\xBB\xBF\xED\x9F\xBF"sv, "UTF-8", u"\uD7FF"},
    {"afterSurrogates", "\xEF\xBB\xBF\xEE\x80\x80"sv, "UTF-8", u"\uE000"},
    {"threeHighest", "\xEF\xBB\xBF\xEF\xBF\xBF"sv, "UTF-8", u"\uFFFF"},
    {"four", "\xEF\xBB\xBF\xF0\x9F\x98\x80"sv, "UTF-8", u"\U0001F600"},
    {"fourLowest", "\xEF\xBB\xBF\xF0\x90\x80\x80"sv, "UTF-8", u"\U00010000"},
    {"fourHighest", "\xEF\xBB\xBF\xF4\x8F\xBF\xBF"sv, "UTF-8", u"\U0010FFFF"},
    // U+0000 is a code unit like any other, in every encoding
    {"nulNoMark", "A\0B"sv, "UTF-8", u"A\0B"sv},
    {"nulUtf8Mark",
     "\xEF\xBB\xBF"
     "A\0B"sv,
     "UTF-8", u"A\0B"sv},
    {"nulLe",
     "\xFF\xFE"
     "A\0\0\0B\0"sv,
     "UTF-8", u"A\0B"sv},
    {"nulBe", "\xFE\xFF\0A\0\0\0B"sv, "UTF-8", u"A\0B"sv},
    {"nulFirst", "\0AB"sv, "UTF-8", u"\0AB"sv},
    {"nulShiftJis", "\x82\xA0\0\x82\xA2"sv, kShiftJis, u"\u3042\0\u3044"sv},
    {"nulCp1252", "\xE9\0\xE9"sv, kCp1252, u"\u00E9\0\u00E9"sv},
    // no mark: the ANSI code page
    {"empty", ""sv, "UTF-8", u""},
    {"ansiUtf8", "caf\xC3\xA9"sv, "UTF-8", u"caf\u00E9"},
    {"ansiUtf8Invalid",
     "A\xFF"
     "B"sv,
     "UTF-8",
     u"A\uFFFD"
     "B"},
    {"ansiUtf8InvalidAfterNul", "A\0\xFF"sv, "UTF-8", u"A\0\uFFFD"sv},
    {"ansiUtf8Surrogate", "\xED\xA0\x80"sv, "UTF-8", kWindows ? u"\uFFFD\uFFFD"sv : u"\uFFFD\uFFFD\uFFFD"sv},
    {"ansiUtf8Truncated", "A\xE3\x81"sv, "UTF-8", u"A\uFFFD"},
    {"cp1252", "\x80 \xE9"sv, kCp1252, u"\u20AC \u00E9"},
    {"cp1252Passes81",
     "A\x81"
     "B"sv,
     kCp1252,
     u"A\x81"
     "B"},
    {"cp1255Unmapped",
     "A\xD9"
     "B"sv,
     "windows-1255",
     u"A\uFFFD"
     "B"},
    {"shiftJisUnmapped",
     "A\xA0"
     "B"sv,
     kShiftJis,
     kWindows ? u"A\uF8F0"
                "B"sv
              : u"A\uFFFD"
                "B"sv},
    {"cp1252Ascii", "VLA-GET-NAME"sv, kCp1252, u"VLA-GET-NAME"},
    {"shiftJis", "\x82\xA0\x83\x41"sv, kShiftJis, u"\u3042\u30A2"},
    {"shiftJisTrailBackslash", "AB\x83\x5C"sv, kShiftJis, u"AB\u30BD"},
    {"shiftJisHalfWidth", "\xB1"sv, kShiftJis, u"\uFF71"},
    {"shiftJisTruncated", "A\x82"sv, kShiftJis, kWindows ? u"A\u30FB"sv : u"A\uFFFD"sv},
    {"eucJp",
     "\xA4\xA2"
     "A"sv,
     kEucJp,
     u"\u3042"
     "A"},
    {"unknownCodePageIsUtf8", "\xC3\xA9"sv, "no-such-code-page", u"\u00E9"},
};

// The path comes first and the row second, matching the tuple in DecodePathRowTest; swapping the
// two generators would not compile.
INSTANTIATE_TEST_SUITE_P(Rows, DecodeTextRows,
                         ::testing::Combine(::testing::ValuesIn(detail::decodePaths()),
                                            ::testing::ValuesIn(kDecodeRows)),
                         test::RowName());

// Holds no expected text: the rows all fail with the same message.
struct RefuseCase {
    const char* name;
    std::string_view bytes;
};

void PrintTo(const RefuseCase& row, std::ostream* out)
{
    *out << row.name;
}

class DecodeTextRefusals : public DecodePathRowTest<RefuseCase> {};

TEST_P(DecodeTextRefusals, RefusesWithTheDecodingError)
{
    const RefuseCase& c = row();
    // The code page plays no part, since each row begins with a mark; the same bad bytes without
    // one would give U+FFFD instead of an error.
    EXPECT_VANTREL_ERROR(decodeText(c.bytes, "UTF-8"), test::kDecodingMessage);
}

// Several rows lie just outside a limit whose inner side kDecodeRows accepts. E0 9F BF would be
// U+07FF, one below threeLowest (U+0800); F0 8F BF BF would be U+FFFF, one below fourLowest
// (U+10000); F4 90 80 80 would be U+110000, one above fourHighest. ED A0 80 and ED BF BF are the
// first and last surrogates, D800 and DFFF, between beforeSurrogates and afterSurrogates.
const RefuseCase kRefuseRows[] = {
    {"leMarkOneByte",
     "\xFF\xFE"
     "A"sv},
    {"beMarkOneByte",
     "\xFE\xFF"
     "A"sv},
    {"overlongTwo", "\xEF\xBB\xBF\xC0\xAF"sv},
    {"overlongTwoC1", "\xEF\xBB\xBF\xC1\xBF"sv},
    {"overlongThree", "\xEF\xBB\xBF\xE0\x80\xAF"sv},
    {"overlongThreeHigh", "\xEF\xBB\xBF\xE0\x9F\xBF"sv},
    {"overlongFour", "\xEF\xBB\xBF\xF0\x8F\xBF\xBF"sv},
    {"surrogateHigh", "\xEF\xBB\xBF\xED\xA0\x80"sv},
    {"surrogateLow", "\xEF\xBB\xBF\xED\xBF\xBF"sv},
    {"aboveMax", "\xEF\xBB\xBF\xF4\x90\x80\x80"sv},
    {"leadF5", "\xEF\xBB\xBF\xF5\x80\x80\x80"sv},
    {"leadFF", "\xEF\xBB\xBF\xFF"sv},
    {"truncatedTwo",
     "\xEF\xBB\xBF"
     "A\xC3"sv},
    {"truncatedThree", "\xEF\xBB\xBF\xE3\x81"sv},
    {"truncatedFour", "\xEF\xBB\xBF\xF0\x9F\x98"sv},
    {"truncatedBeforeAscii",
     "\xEF\xBB\xBF\xE3\x81"
     "A"sv},
    {"loneContinuation", "\xEF\xBB\xBF\x80"sv},
    {"continuationAfterAscii",
     "\xEF\xBB\xBF"
     "ABC\xBF"sv},
    {"extraContinuation", "\xEF\xBB\xBF\xC3\xA9\xA9"sv},
    {"invalidAfterNul",
     "\xEF\xBB\xBF"
     "A\0\xFF"sv},
    {"truncatedBeforeNul", "\xEF\xBB\xBF\xE3\0"sv},
};

INSTANTIATE_TEST_SUITE_P(Rows, DecodeTextRefusals,
                         ::testing::Combine(::testing::ValuesIn(detail::decodePaths()),
                                            ::testing::ValuesIn(kRefuseRows)),
                         test::RowName());

// The UTF-8 reading works on blocks of bytes: a multi-byte character or a bad byte at any
// position relative to the blocks is read the same way.
TEST_P(DecodeText, Utf8AtEveryAlignment)
{
    // Shifts of 0 to 17 put the first non-ASCII byte at every offset of a 16-byte block and at the
    // first two of the next. The mark adds three bytes ahead of that where it is present.
    for (std::size_t k = 0; k <= 17; ++k) {
        const std::string before(k, 'a');
        const std::string after(11, 'b');
        const Text expected = Text(k, u'a') + u"\u00E9\u3042\U0001F600" + Text(11, u'b');
        const std::string good = before + "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80" + after;
        EXPECT_EQ(decodeText("\xEF\xBB\xBF" + good, "UTF-8"), expected) << k;
        EXPECT_EQ(decodeText(good, "UTF-8"), expected) << k;
        EXPECT_EQ(decodeText(before + "\xE9" + after, kCp1252), Text(k, u'a') + u"\u00E9" + Text(11, u'b')) << k;
        // C3 asks for a continuation byte and gets 'b', so marked input is refused; two lines
        // below, an unmarked stray 80 costs one U+FFFD and the text around it is kept.
        EXPECT_THROW(decodeText("\xEF\xBB\xBF" + before + "\xC3" + after, "UTF-8"), Error) << k;
        EXPECT_EQ(decodeText(before + "\x80" + after, "UTF-8"), Text(k, u'a') + u"\uFFFD" + Text(11, u'b')) << k;
    }
}

// Inputs longer than the decoder's internal chunks, with characters of every length
// straddling the chunk borders at varying places.
TEST_P(DecodeText, LongInputs)
{
    std::string utf8;
    std::string shiftJis;
    std::string utf16le = "\xFF\xFE";
    Text expected;
    Text expectedJapanese;
    for (unsigned i = 0; i < 3000; ++i) {
        // Each round adds 1 + 2 + 3 + 4 = 10 bytes and 5 code units (the last character is a
        // surrogate pair), 30000 bytes in all. Ten does not divide a power of two, so successive
        // borders of such a size fall at different places in the pattern.
        utf8 += "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";
        expected += u"a\u00E9\u3042\U0001F600";
        // Rounds alternate between 3 and 2 bytes, so the lead bytes fall on both odd and even
        // offsets. The second form ends in 5C, an ASCII backslash when read alone, so a border
        // between the two bytes must not separate them.
        shiftJis += i % 2 == 0 ? "\x82\xA0"
                                 "b"
                               : "\x83\x5C";
        expectedJapanese += i % 2 == 0 ? u"\u3042b" : u"\u30BD";
        // The length is given because the fourth byte is zero; without it the string would end
        // after three bytes and the units would lose their alignment.
        utf16le += std::string("\x42\x30"
                               "A\0",
                               4);
    }
    EXPECT_EQ(decodeText("\xEF\xBB\xBF" + utf8, "UTF-8"), expected);
    EXPECT_EQ(decodeText(utf8, "UTF-8"), expected);
    EXPECT_EQ(decodeText(utf8 + "\xFF", "UTF-8"), expected + u"\uFFFD");
    // One bad byte at the end refuses the whole text, even after 30000 good ones.
    EXPECT_THROW(decodeText("\xEF\xBB\xBF" + utf8 + "\xFF", "UTF-8"), Error);
    EXPECT_EQ(decodeText(shiftJis, kShiftJis), expectedJapanese);
    EXPECT_EQ(decodeText(std::string(9000, 'x') + shiftJis, kShiftJis), Text(9000, u'x') + expectedJapanese);
    // Places the only non-ASCII byte at offset 8192, directly after 8 KiB of ASCII.
    EXPECT_EQ(decodeText(std::string(8192, 'x') + "\xE9", kCp1252), Text(8192, u'x') + u"\u00E9");
    Text expectedUtf16;
    for (unsigned i = 0; i < 3000; ++i)
        expectedUtf16 += u"\u3042A";
    EXPECT_EQ(decodeText(utf16le, "UTF-8"), expectedUtf16);
    // A "\0" literal would append nothing, hence the counted string.
    EXPECT_EQ(decodeText(utf8 + std::string(1, '\0') + utf8, "UTF-8"), expected + u'\0' + expected);
}

struct SplitCase {
    const char* name;
    TextView text;
    std::vector<Text> expected;
};

void PrintTo(const SplitCase& row, std::ostream* out)
{
    *out << row.name;
}

class SplitLinesRows : public DecodePathRowTest<SplitCase> {};

TEST_P(SplitLinesRows, LineEnds)
{
    const SplitCase& c = row();
    const LineList copied = splitLines(c.text);
    EXPECT_EQ(copied.toVector(), c.expected);
    EXPECT_EQ(copied, LineList(c.expected)) << "storage";
    // Breaks are the only units dropped, so the list must report a U+0000 exactly when the text
    // has one.
    EXPECT_EQ(copied.holdsNul(), c.text.find(u'\0') != TextView::npos);
    EXPECT_EQ(splitLinesInPlace(Text(c.text)), copied) << "in place";
}

// Pairs are matched from the left: in crCrLf the first CR ends "A" and the CR LF after it ends an
// empty line, while in lfCr the two units are separate breaks, again with an empty line between.
// Vertical tab, form feed, U+0085 and U+2028 do not end a line.
const SplitCase kSplitRows[] = {
    {"empty", u"", {}},
    {"oneLine", u"CAR", {u"CAR"}},
    {"crlf", u"A\r\nB", {u"A", u"B"}},
    {"mixed", u"A\r\n\nB\rC\n", {u"A", u"", u"B", u"C"}},
    {"finalBreakAddsNothing", u"A\r\n", {u"A"}},
    {"emptyLineThenBreak", u"A\r\n\r\n", {u"A", u""}},
    {"lfCr", u"A\n\rB", {u"A", u"", u"B"}},
    {"crCrLf", u"A\r\r\nB", {u"A", u"", u"B"}},
    {"breakOnly", u"\n", {u""}},
    {"crOnly", u"\r", {u""}},
    {"twoBreaks", u"\r\n\r\n", {u"", u""}},
    {"keepsBlanks", u" A \t\n \n", {u" A \t", u" "}},
    {"otherSeparatorsStay",
     u"A\u2028B\x0B"
     u"C\x0C"
     u"D\x85",
     {u"A\u2028B\x0B"
      u"C\x0C"
      u"D\x85"}},
    {"controlsStay",
     u"\x01\x0D\x0E"
     u"A\x09",
     {u"\x01",
      u"\x0E"
      u"A\x09"}},
    {"longLines", u"ABCDEFGHIJ\r\nKLMNOPQRSTU\nVWXYZ", {u"ABCDEFGHIJ", u"KLMNOPQRSTU", u"VWXYZ"}},
    {"nulStaysInItsLine", u"AB\0CDEFGHIJ\nK"sv, {Text(u"AB\0CDEFGHIJ"sv), u"K"}},
    {"nulAtLineStart", u"\0ABCDEFGH\r\n"sv, {Text(u"\0ABCDEFGH"sv)}},
    {"nulAtEnd", u"A\0"sv, {Text(u"A\0"sv)}},
    {"nulAlone", u"\0"sv, {Text(u"\0"sv)}},
    {"nulBeforeBreak", u"A\0\r\nB"sv, {Text(u"A\0"sv), u"B"}},
    {"nulsInLongLines",
     u"ABCDEFGHIJKLMNOPQRSTUVW\0XYZ0123456789abcdefghij\0\0\rKLMNOPQRSTUVWXYZ0123456789\0"sv,
     {Text(u"ABCDEFGHIJKLMNOPQRSTUVW\0XYZ0123456789abcdefghij\0\0"sv), Text(u"KLMNOPQRSTUVWXYZ0123456789\0"sv)}},
};

INSTANTIATE_TEST_SUITE_P(Rows, SplitLinesRows,
                         ::testing::Combine(::testing::ValuesIn(detail::decodePaths()),
                                            ::testing::ValuesIn(kSplitRows)),
                         test::RowName());

TEST_P(SplitLines, ManyLines)
{
    Text text;
    std::vector<Text> expected;
    for (int i = 0; i < 10000; ++i) {
        // Lengths run from 0 to 6, so every seventh line is empty and breaks meet directly.
        Text line(static_cast<std::size_t>(i % 7), static_cast<char16_t>(u'A' + i % 26));
        text += line;
        // The order of the breaks matters. A lone CR is followed by a line ending in CR LF, so
        // with an empty line between (i = 20, 21) the text holds CR CR LF, still two breaks. Were
        // LF to follow CR, an empty line there would merge both into one CR LF and `expected`
        // would have a line too many.
        text += (i % 3 == 0) ? u"\r\n" : (i % 3 == 1 ? u"\n" : u"\r");
        expected.push_back(std::move(line));
    }
    EXPECT_EQ(splitLines(text).toVector(), expected);
    EXPECT_EQ(splitLinesInPlace(Text(text)), LineList(expected));
}

// The public calls take the first path the processor runs; every path gives the same.
TEST(DecodePaths, PublicCallsAgreeWithEveryPath)
{
    // Runs of 100 and 70 bytes exceed a 32-byte AVX2 register and are not multiples of it, so a
    // vector loop meets whole blocks as well as a tail.
    const std::string bytes = "\xEF\xBB\xBF" + std::string(100, 'a') + "\xC3\xA9\r\n" + std::string(70, 'b') + "\n";
    // This is a plain TEST without the fixture, so the name means the public function here.
    const Text expected = decodeText(bytes, "UTF-8");
    for (const detail::DecodePath& path : detail::decodePaths()) {
        // An unavailable path must not be called: its instructions may not exist on this
        // processor.
        if (!path.available)
            continue;
        EXPECT_EQ(path.decodeText(bytes, "UTF-8"), expected) << path.name;
        EXPECT_EQ(path.splitLinesInPlace(Text(expected)), splitLinesInPlace(Text(expected))) << path.name;
    }
    // The scalar path has to be last and available, so that a search for the first usable path
    // ends with a result on any machine.
    EXPECT_STREQ(detail::decodePaths().back().name, "scalar");
    EXPECT_TRUE(detail::decodePaths().back().available);
}

}  // namespace
}  // namespace vantrel
