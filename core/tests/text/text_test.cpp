/*
 * Checks the text helpers and LineList against fixed inputs and exact results. Three tests walk a
 * table and print the row's name when a check fails; the others state their cases directly. The
 * tests share no state and can run in any order, but the LineList test builds on one list step by
 * step.
 */
#include "vantrel/line_list.h"
#include "vantrel/text.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// expected counts UTF-16 code units from 1, which leaves 0 for not found: u"AB" starts at index 2
// of u"XXABAB" and gives 3.
struct FindCase {
    const char* name;
    TextView sub;
    TextView text;
    std::size_t expected;
};

TEST(FindText, Table)
{
    const FindCase cases[] = {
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
    for (const auto& c : cases)
        EXPECT_EQ(findText(c.sub, c.text), c.expected) << c.name;
}

struct MapCase {
    const char* name;
    TextView in;
    TextView expected;
};

// trimText and trimView, which must give a view into the text it was given.
TEST(TrimText, Table)
{
    // The literals are split after a hex escape because a following A would be read as another hex
    // digit. U+007F, U+0085 and U+00A0 must stay.
    const MapCase cases[] = {
        {"both", u"\t CAR \r\n", u"CAR"},
        {"inside", u" A B ", u"A B"},
        {"controls", u"\x01\x1F" u"A\0", u"A"},
        {"del", u"\x7F" u"A\x7F", u"\x7F" u"A\x7F"},
        {"c1", u"\x85" u"A\xA0", u"\x85" u"A\xA0"},
        {"allBlank", u" \t\r\n", u""},
        {"empty", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimText(c.in), c.expected) << c.name;
        const TextView view = trimView(c.in);
        EXPECT_EQ(view, c.expected) << c.name;
        // Equal content would also pass for a view into a copy, so the bounds are compared too. An
        // empty view may point anywhere.
        EXPECT_TRUE(view.empty() || (view.data() >= c.in.data() && view.end() <= c.in.end())) << c.name;
    }
}

TEST(CaseMapping, AsciiOnly)
{
    EXPECT_EQ(upperText(u"vla-get-\u00e9\uff41z"), u"VLA-GET-\u00e9\uff41Z");
    EXPECT_EQ(lowerText(u"VLA-GET-\u00c9\uff21A"), u"vla-get-\u00c9\uff21a");
    // These four are the neighbours of A..Z and a..z, where a range off by one would show.
    EXPECT_EQ(upperText(u"@[`{"), u"@[`{");
    EXPECT_EQ(lowerText(u"@[`{"), u"@[`{");
    EXPECT_EQ(upperText(u""), u"");
}

TEST(SplitWords, Table)
{
    struct Case {
        const char* name;
        TextView in;
        std::vector<Text> expected;
    };
    // Only U+0020 separates, and blanks are not merged: n blanks give n + 1 words, so u" A " gives
    // three.
    const Case cases[] = {
        {"one", u"CAR", {u"CAR"}},
        {"two", u"A B", {u"A", u"B"}},
        {"double", u"A  B", {u"A", u"", u"B"}},
        {"tab", u"A\tB", {u"A\tB"}},
        {"empty", u"", {u""}},
        {"edges", u" A ", {u"", u"A", u""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitWords(c.in), c.expected) << c.name;
}

TEST(Utf8, RoundTripAndSubstitution)
{
    EXPECT_EQ(fromUtf8("\xE6\xA4\x9C\xE7\xB4\xA2"), u"検索");
    EXPECT_EQ(toUtf8(u"検索"), "\xE6\xA4\x9C\xE7\xB4\xA2");
    // A lone surrogate has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(toUtf8(u"A\xD800" u"B"), "A\xEF\xBF\xBD" "B");
    EXPECT_EQ(fromUtf8("A\xFF"), u"A\xFFFD");
}

TEST(LineList, StoresLinesContiguously)
{
    LineList l{u"CAR", u"", u"CDR"};
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], u"CAR");
    EXPECT_EQ(l[1], u"");
    EXPECT_EQ(l[2], u"CDR");
    // The length is explicit because the literal holds NULs: 4 + 1 + 4 = 9 units, with the lines
    // starting at 0, 4 and 5.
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
    // clear() must reset the NUL flag as well as the lines.
    l.clear();
    EXPECT_TRUE(l.empty());
    EXPECT_FALSE(l.holdsNul());
    EXPECT_EQ(l.begin(), l.end());
}

}  // namespace
}  // namespace vantrel
