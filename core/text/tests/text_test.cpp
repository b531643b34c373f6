/*
 * Pins down the search, trim, case and split helpers, the UTF-8 conversions and LineList. Most
 * checks are tables: a row struct holds a name, the input and the expected result, a TEST_P body
 * compares them, and the instantiation makes one test per row, named by test::RowName. Well-formed
 * UTF-8 is checked in both directions, ill-formed input only in the direction that substitutes,
 * because U+FFFD does not tell which bytes it replaced.
 */
#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

#include "vantrel/test_support.h"

namespace vantrel {
namespace {

struct FindCase {
    const char* name;
    TextView sub;
    TextView text;
    std::size_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << c.name;
}

class FindTextRows : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextRows, GivesTheOneBasedPosition)
{
    EXPECT_EQ(findText(GetParam().sub, GetParam().text), GetParam().expected);
}

// Positions count code units from 1: in the surrogates row the pair starts at index 1, after x, so
// the result is 2. The row bothEmpty gives 0, although an empty text does occur in itself.
const FindCase kFindRows[] = {
    {"first", u"AB", u"XXABAB", 3},
    {"atStart", u"type", u"type", 1},
    {"missing", u"Z", u"ABC", 0},
    {"emptySub", u"", u"ABC", 0},
    {"emptyText", u"A", u"", 0},
    {"bothEmpty", u"", u"", 0},
    {"longerSub", u"ABCD", u"ABC", 0},
    {"caseExact", u"a", u"A", 0},
    {"surrogates", u"\xD83D\xDE00", u"x\xD83D\xDE00", 2},
};

INSTANTIATE_TEST_SUITE_P(Rows, FindTextRows, ::testing::ValuesIn(kFindRows), test::RowName());

struct MapCase {
    const char* name;
    TextView in;
    TextView expected;
};

void PrintTo(const MapCase& c, std::ostream* out)
{
    *out << c.name;
}

// trimText and trimView, which must give a view into the text it was given.
class TrimTextRows : public ::testing::TestWithParam<MapCase> {};

TEST_P(TrimTextRows, TrimsBothEnds)
{
    const MapCase& c = GetParam();
    EXPECT_EQ(trimText(c.in), c.expected);
    const TextView view = trimView(c.in);
    EXPECT_EQ(view, c.expected);
    // The pointer bounds show that the result is a part of the input and not a copy; an empty view
    // passes wherever it points.
    EXPECT_TRUE(view.empty() || (view.data() >= c.in.data() && view.end() <= c.in.end()));
}

// Literals are split after a hex escape because A is a hex digit too: \x1FA would be read as one
// unit. U+007F, U+0085 and U+00A0 lie above U+0020, so they stay, even though the last is a space.
const MapCase kTrimRows[] = {
    {"both", u"\t CAR \r\n", u"CAR"},
    {"inside", u" A B ", u"A B"},
    {"controls",
     u"\x01\x1F"
     u"A\0",
     u"A"},
    {"del",
     u"\x7F"
     u"A\x7F",
     u"\x7F"
     u"A\x7F"},
    {"c1",
     u"\x85"
     u"A\xA0",
     u"\x85"
     u"A\xA0"},
    {"allBlank", u" \t\r\n", u""},
    {"empty", u"", u""},
};

INSTANTIATE_TEST_SUITE_P(Rows, TrimTextRows, ::testing::ValuesIn(kTrimRows), test::RowName());

TEST(CaseMapping, AsciiOnly)
{
    // U+FF41, the fullwidth a, is a letter with a capital in Unicode, yet must stay.
    EXPECT_EQ(upperText(u"vla-get-\u00e9\uff41z"), u"VLA-GET-\u00e9\uff41Z");
    EXPECT_EQ(lowerText(u"VLA-GET-\u00c9\uff21A"), u"vla-get-\u00c9\uff21a");
    // These four are the neighbours of A..Z and a..z. A range one unit too wide would show here:
    // upperText would turn ` (0x60) into @ (0x40).
    EXPECT_EQ(upperText(u"@[`{"), u"@[`{");
    EXPECT_EQ(lowerText(u"@[`{"), u"@[`{");
    EXPECT_EQ(upperText(u""), u"");
}

struct SplitCase {
    const char* name;
    TextView in;
    std::vector<Text> expected;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplitWordsRows : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsRows, CutsAtEverySpace)
{
    EXPECT_EQ(splitWords(GetParam().in), GetParam().expected);
}

// Empty text still gives one word, the empty one, and a space at either edge gives an empty word
// there.
const SplitCase kSplitRows[] = {
    {"one", u"CAR", {u"CAR"}},   {"two", u"A B", {u"A", u"B"}}, {"double", u"A  B", {u"A", u"", u"B"}},
    {"tab", u"A\tB", {u"A\tB"}}, {"empty", u"", {u""}},         {"edges", u" A ", {u"", u"A", u""}},
};

INSTANTIATE_TEST_SUITE_P(Rows, SplitWordsRows, ::testing::ValuesIn(kSplitRows), test::RowName());

TEST(Utf8, RoundTripAndSubstitution)
{
    EXPECT_EQ(fromUtf8("\xE6\xA4\x9C\xE7\xB4\xA2"), u"検索");
    EXPECT_EQ(toUtf8(u"検索"), "\xE6\xA4\x9C\xE7\xB4\xA2");
    EXPECT_EQ(toUtf8(u"A\xD800"
                     u"B"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_EQ(fromUtf8("A\xFF"), u"A\xFFFD");
}

struct Utf8Case {
    const char* name;
    std::string_view utf8;
    TextView text;
};

void PrintTo(const Utf8Case& c, std::ostream* out)
{
    *out << c.name;
}

// Well-formed UTF-8 and the UTF-16 text it stands for, both ways.
class Utf8Rows : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Rows, ConvertsBothWays)
{
    EXPECT_EQ(fromUtf8(GetParam().utf8), GetParam().text);
    EXPECT_EQ(toUtf8(GetParam().text), GetParam().utf8);
}

// Rows sit on the edges of each encoded length: U+0080 and U+07FF take two bytes, U+0800 and
// U+FFFF three, U+10000 and U+10FFFF four. The nul row states its lengths, since a bare literal
// would end at the zero.
const Utf8Case kUtf8Rows[] = {
    {"empty", "", u""},
    {"ascii", "CAR", u"CAR"},
    {"nul", std::string_view("A\0B", 3), TextView(u"A\0B", 3)},
    {"twoBytes", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
    {"threeBytes", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
    {"aroundSurrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
    {"fourBytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Utf8Rows, ::testing::ValuesIn(kUtf8Rows), test::RowName());

// Ill-formed input: one U+FFFD for each maximal part that could begin a character.
class Utf8Substitution : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Substitution, ReplacesEachBadPart)
{
    EXPECT_EQ(fromUtf8(GetParam().utf8), GetParam().text);
}

// A byte that cannot continue a sequence is not consumed with it. After E0 the next byte must be
// A0..BF, so E0 80 AF gives three U+FFFD; E3 81 is a good start cut short and gives one. In F0 9F
// 98 A the three bytes give one and A survives.
const Utf8Case kSubstitutionRows[] = {
    {"loneContinuation",
     "A\x80"
     "B",
     u"A\uFFFD"
     "B"},
    {"overlongTwo", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlongThree", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"aboveMax", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"truncatedThree", "A\xE3\x81", u"A\uFFFD"},
    {"truncatedBeforeAscii",
     "\xF0\x9F\x98"
     "A",
     u"\uFFFD"
     "A"},
    {"leadF5", "\xF5\x80", u"\uFFFD\uFFFD"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Utf8Substitution, ::testing::ValuesIn(kSubstitutionRows), test::RowName());

TEST(Utf8, LoneSurrogatesBecomeTheReplacementCharacter)
{
    EXPECT_EQ(toUtf8(u"\xDC00"
                     u"A"),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(toUtf8(u"A\xD83D"), "A\xEF\xBF\xBD");
    // In the wrong order the halves do not pair, so each becomes its own U+FFFD.
    EXPECT_EQ(toUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(LineList, StoresLinesContiguously)
{
    LineList l{u"CAR", u"", u"CDR"};
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], u"CAR");
    EXPECT_EQ(l[1], u"");
    EXPECT_EQ(l[2], u"CDR");
    EXPECT_EQ(l.buffer(), TextView(u"CAR\0\0CDR\0", 9));
    EXPECT_EQ(l.offset(2), 5u);
    EXPECT_EQ(l.toVector(), (std::vector<Text>{u"CAR", u"", u"CDR"}));
    EXPECT_FALSE(l.holdsNul());
    // A U+0000 inside a line is one of its code units; the offsets say where lines end.
    l.push_back(TextView(u"A\0B", 3));
    l.push_back(u"C");
    EXPECT_EQ(l[3], TextView(u"A\0B", 3));
    EXPECT_EQ(l[4], u"C");
    EXPECT_TRUE(l.holdsNul());
    l.clear();
    EXPECT_TRUE(l.empty());
    // The flag must go with the lines, or an emptied list would still report a NUL.
    EXPECT_FALSE(l.holdsNul());
    EXPECT_EQ(l.begin(), l.end());
}

}  // namespace
}  // namespace vantrel
