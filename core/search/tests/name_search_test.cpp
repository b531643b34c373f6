/*
 * Checks how query text becomes words, which entries those words find, where the hits lie within
 * an entry and how results are displayed. The index tests run once per scan path through the
 * fixture's indices(), while matches() answers the same question for one entry at a time. The
 * table of searches holds both to fixed answers over one shared sample list, and the random test
 * then takes matches() as the reference for the scan. Queries come from makeQuery where typed text
 * matters and are built by hand where a word is one that makeQuery would not give.
 */
#include "vantrel/search/name_search.h"

#include <gtest/gtest.h>

#include "vantrel/test_support.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "scan_path_test.h"

namespace vantrel {
namespace {

struct QueryRow {
    const char* name;
    TextView text;
    std::vector<Text> words;
};

// Found by GoogleTest through argument-dependent lookup, so a failure report shows the row's name
// and not its contents.
void PrintTo(const QueryRow& row, std::ostream* out)
{
    *out << row.name;
}

class MakeQueryRows : public ::testing::TestWithParam<QueryRow> {};

TEST_P(MakeQueryRows, UpperCasesAndCutsAtRunsOfBlanks)
{
    const QueryRow& c = GetParam();
    EXPECT_EQ(makeQuery(c.text).words, c.words);
}

// The row with U+0000 gives its length, 7 units, because a view made from the bare literal would
// end at the first U+0000 and lose "c" and "d". U+00A0 is no blank here, so it stays inside its
// word, and only ASCII letters are upper-cased.
const QueryRow kQueryRows[] = {
    {"example", u"  get vla ", {u"GET", u"VLA"}},
    {"empty", u"", {}},
    {"blanksOnly", u" \t\r\n ", {}},
    {"twoSpaces", u"a  b", {u"A", u"B"}},
    {"tabInside", u"a\tb", {u"A", u"B"}},
    {"pastedLineBreak", u"get\r\nname", {u"GET", u"NAME"}},
    {"mixedRun", u"vla \t\n-get\r", {u"VLA", u"-GET"}},
    {"controlsAndNul", TextView(u"a\u0001b\0c\u001fd", 7), {u"A", u"B", u"C", u"D"}},
    {"tabsTrimmed", u"\tvla-\t", {u"VLA-"}},
    {"noBreakSpaceInsideWord", u"a\u00a0b !", {u"A\u00a0B", u"!"}},
    {"nonAscii", u"\u00e9t\u00e9", {u"\u00e9T\u00e9"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, MakeQueryRows, ::testing::ValuesIn(kQueryRows), test::RowName());

// Names as the reference files may hold them; the comments give the indices the queries
// below expect.
const LineList& sampleList()
{
    // Expected results are positions in this list, so a new entry belongs at the end, and the rows
    // that expect every index need it added too.
    static const LineList list{
        u"VLA-GET-NAME",      // 0
        u"VLA-PUT-NAME",      // 1
        u"GETVAR",            // 2
        u"vla-get-lower",     // 3
        u"SETQ",              // 4
        u"",                  // 5
        u"A\tB",              // 6
        u"\u00c9TAT-\u00e9",  // 7
        u"CAR",               // 8
        u"x-1_2",             // 9
        u"GET",               // 10
    };
    return list;
}

struct SearchCase {
    const char* name;
    TextView text;
    std::vector<std::uint32_t> expected;
};

// Query words are upper-cased but entries are compared as stored: "get" misses entry 3,
// "vla-get-lower", and "x-1" becomes "X-1" and misses entry 9, while "1_2" has no letters and
// finds it. Words may stand in any order and overlap, so "NAME AME" finds entries 0 and 1.
const SearchCase kSearchCases[] = {
    {"empty", u"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"blanksOnly", u"  \t ", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"upper", u"GET", {0, 2, 10}},
    {"lower", u"get", {0, 2, 10}},
    {"mixed", u"gEt", {0, 2, 10}},
    {"twoWords", u"vla get", {0}},
    {"twoWordsSwapped", u"get vla", {0}},
    {"overlapping", u"NAME AME", {0, 1}},
    {"sameWordTwice", u"car car", {8}},
    {"containedWord", u"getvar get", {2}},
    {"twoSpaces", u"vla  get", {0}},
    {"trailingTwoSpacesTrimmed", u"get  ", {0, 2, 10}},
    {"tabBetweenWords", u"vla\tget", {0}},
    {"lineBreakBetweenWords", u"get\r\nname", {0}},
    {"tabCutsTabbedName", u"a\tb", {6}},
    {"spaceCutsTabbedName", u"a b", {6}},
    {"leadingTrailing", u" \t get \r\n", {0, 2, 10}},
    {"letterFreeDash", u"-", {0, 1, 3, 7, 9}},
    {"letterFreeDigits", u"1_2", {9}},
    {"lettersMissLowerName", u"x-1", {}},
    {"nonAsciiLower", u"\u00e9", {7}},
    {"nonAsciiUpper", u"\u00c9", {7}},
    {"nonAsciiAndAscii", u"\u00c9tat", {7}},
    {"wholeName", u"vla-put-name", {1}},
    {"longerThanAny", u"VLA-GET-NAME-X", {}},
    {"noMatch", u"ZZZ", {}},
};

// The tests below run once per scan path, as matchingIndices would run it on a processor that
// picks that path.
class FunctionSearchPath : public ScanPathTest {};

INSTANTIATE_TEST_SUITE_P(Paths, FunctionSearchPath, ::testing::ValuesIn(detail::scanPaths()), scanPathName);

void PrintTo(const SearchCase& row, std::ostream* out)
{
    *out << row.name;
}

class FunctionSearchRows : public ScanPathRowTest<SearchCase> {};

INSTANTIATE_TEST_SUITE_P(Rows, FunctionSearchRows,
                         ::testing::Combine(::testing::ValuesIn(detail::scanPaths()),
                                            ::testing::ValuesIn(kSearchCases)),
                         test::RowName());

// Each row is checked twice, by the scan over the whole list and by matches() on every entry,
// misses included. The random test below relies on matches() being right.
TEST_P(FunctionSearchRows, QueryTable)
{
    const SearchCase& c = row();
    const LineList& list = sampleList();
    const Query q = makeQuery(c.text);
    EXPECT_EQ(indices(list, q), c.expected);
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        const bool expected = std::find(c.expected.begin(), c.expected.end(), i) != c.expected.end();
        EXPECT_EQ(matches(list[i], q), expected) << "entry " << i;
    }
}

TEST_P(FunctionSearchPath, EmptyListGivesNothing)
{
    const LineList empty;
    for (const TextView text : {u"", u"GET", u"a  b"})
        EXPECT_TRUE(indices(empty, makeQuery(text)).empty());
    // No words means no condition, but an empty list still has no entry to give.
    EXPECT_TRUE(matchingNames(empty, u"", false).empty());
}

// Spans come word by word in query order, and by position within a word: "get -" in "VLA-GET-NAME"
// gives {4, 3} before {3, 1} and {7, 1}. Repeats may overlap, as "AA" in "AAA" at 0 and 1. A word
// that is not found does not hold back the others' spans: "mixed -" still marks both dashes of
// "vl-Mixed-X".
TEST(FunctionSearch, WordSpansMarkEveryOccurrenceFoundAsStored)
{
    struct Row {
        const char* name;
        TextView entry;
        Query query;
        std::vector<WordSpan> spans;
    };
    const Row rows[] = {
        {"oneWord", u"VLA-GET-NAME", makeQuery(u"get"), {{4, 3}}},
        {"wordOrderThenPlace", u"VLA-GET-NAME", makeQuery(u"get -"), {{4, 3}, {3, 1}, {7, 1}}},
        {"overlapping", u"CAR", makeQuery(u"ca ar"), {{0, 2}, {1, 2}}},
        {"repeatsInsideARun", u"AAA", makeQuery(u"aa"), {{0, 2}, {1, 2}}},
        {"storedLowerCaseNotFound", u"vl-Mixed-X", makeQuery(u"mixed -"), {{2, 1}, {8, 1}}},
        {"nonAscii", u"VLA-GET-\u00c9", makeQuery(u"-\u00c9"), {{7, 2}}},
        {"nonAsciiKeepsItsCase", u"VLA-GET-\u00c9", makeQuery(u"-\u00e9"), {}},
        {"noQuery", u"CAR", makeQuery(u""), {}},
        {"emptyWordByHand", u"CAR", Query{{u""}}, {}},
        {"notFound", u"CAR", makeQuery(u"cdr"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<WordSpan> spans = wordSpans(row.entry, row.query);
        // A size mismatch ends the test here, before the loop can index past the shorter vector.
        ASSERT_EQ(spans.size(), row.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].start, row.spans[i].start) << i;
            EXPECT_EQ(spans[i].length, row.spans[i].length) << i;
        }
    }
}

TEST(FunctionSearch, DisplayForms)
{
    // Only ASCII letters are lowered: U+00C9 and the full-width U+FF21 keep their case.
    EXPECT_EQ(displayForm(u"VLA-GET-\u00c9\uff21", false), u"vla-get-\u00c9\uff21");
    EXPECT_EQ(displayForm(u"VLA-GET-\u00c9\uff21", true), u"VLA-GET-\u00c9\uff21");

    const LineList& list = sampleList();
    // The search runs on the stored names and the case change applies to what it found, so
    // "vla-get-lower" stays out even when results are shown in lower case.
    EXPECT_EQ(matchingNames(list, u"get", false).toVector(), (std::vector<Text>{u"vla-get-name", u"getvar", u"get"}));
    EXPECT_EQ(matchingNames(list, u"get", true).toVector(), (std::vector<Text>{u"VLA-GET-NAME", u"GETVAR", u"GET"}));
    EXPECT_EQ(matchingNames(list, u"-", false).toVector(),
              (std::vector<Text>{u"vla-get-name", u"vla-put-name", u"vla-get-lower", u"\u00c9tat-\u00e9", u"x-1_2"}));
    // The empty query keeps blank entries as empty rows.
    const LineList all = matchingNames(list, u" ", true);
    ASSERT_EQ(all.size(), list.size());
    EXPECT_EQ(all, list);
}

// With U+0000 after each line the text reads "AB", U+0000, "CD", U+0000, so all three words occur
// in it as raw units, at 1, 4 and 2. None of them lies within one line, so none may count.
TEST_P(FunctionSearchPath, EmptyOrNulWordMatchesNothing)
{
    const LineList list{u"AB", u"CD"};
    // makeQuery never makes such words, but a query built by hand may hold them. A word with
    // U+0000 across the separator between "AB" and "CD", and with the separator at the end.
    for (const TextView word : {TextView(u"B\0C", 3), TextView(u"D\0", 2), TextView(u"\0", 1)}) {
        const Query q{{Text(word)}};
        EXPECT_TRUE(indices(list, q).empty());
    }
    // One empty word makes the whole query fail, though "A" alone would find entry 0; a query
    // without words finds everything.
    EXPECT_TRUE(indices(list, Query{{u"A", u""}}).empty()) << "an empty word";
}

// A name holding U+0000 is kept, listed by the empty query and found by no query whose
// words hold none; a word never runs from one line into the next across a separator.
TEST_P(FunctionSearchPath, NameHoldingNulIsFoundOnlyByNul)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps each literal's full length; without it a name would end at its first
    // U+0000.
    const LineList list{u"CAR"sv, u"CA\0R"sv, u"VLA-CAR\0"sv, u"\0"sv, u"CDR"sv};
    ASSERT_TRUE(list.holdsNul());
    // Entries 1 and 2 hold "CA" as well, but they also hold U+0000 and this query does not.
    EXPECT_EQ(indices(list, makeQuery(u"CA")), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(indices(list, makeQuery(u"R")), (std::vector<std::uint32_t>{0, 4}));
    EXPECT_EQ(indices(list, makeQuery(u"")), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(indices(list, Query{{Text(u"A\0R"sv)}}), (std::vector<std::uint32_t>{1}));
    // One word with U+0000 is enough to open such names to the whole query, so the plain word
    // "CAR" now finds entry 2.
    EXPECT_EQ(indices(list, Query{{Text(u"\0"sv), u"CAR"}}), (std::vector<std::uint32_t>{2}));
    // Entries 0 and 4 are absent: the separator after a line is not part of it.
    EXPECT_EQ(indices(list, Query{{Text(u"\0"sv)}}), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(indices(list, Query{{Text(u"R\0C"sv)}}).empty()) << "across the separator after CAR";
    EXPECT_FALSE(matches(u"CA\0R"sv, makeQuery(u"CA")));
    EXPECT_TRUE(matches(u"CA\0R"sv, makeQuery(u"")));
    // Lowering goes on past the U+0000 to the last letter.
    EXPECT_EQ(matchingNames(list, u"", false)[1], u"ca\0r"sv);
}

// Compares matchingIndices with the plain entry-by-entry test over generated names and
// queries whose words hit line starts, line ends, the buffer's end and the places where
// one line meets the next.
TEST_P(FunctionSearchPath, IndicesAgreeWithEntryTest)
{
    // The fixed seed repeats the same names and queries from run to run with the same standard
    // library.
    std::mt19937 random(20261215);
    // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap around; callers add 1 where a size
    // may be 0.
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // A small alphabet gives many partial hits; "Q" and U+00C9 are rare.
    const Text common = u"ABCE-";
    const Text rare = u"Q\u00c9";

    for (int round = 0; round < 40; ++round) {
        std::vector<Text> names;
        // At least one name, which names.back() and the remainder by count below both need.
        const std::size_t count = 1 + below(round < 20 ? 50 : 3000);
        // Every fourth round allows names of up to 80 units, the others up to 10. Length 0 can
        // occur in any round.
        const std::size_t maxLength = round % 4 == 0 ? 80 : 10;
        for (std::size_t i = 0; i < count; ++i) {
            Text name;
            const std::size_t length = below(maxLength + 1);
            for (std::size_t k = 0; k < length; ++k)
                name.push_back(below(50) == 0 ? rare[below(rare.size())] : common[below(common.size())]);
            names.push_back(name);
        }
        const LineList list(names);

        // Clamps the start, since substr throws when it lies past the end; substr itself shortens
        // the length. The piece may be empty, and such a word must match nothing.
        const auto pieceOf = [&](const Text& name, std::size_t from, std::size_t length) {
            return name.substr(std::min(from, name.size()), length);
        };
        for (int trial = 0; trial < 60; ++trial) {
            const std::size_t i = below(count);
            const Text& name = names[i];
            // The last name is followed by the first, and a single name by itself.
            const Text& next = names[(i + 1) % count];
            const std::size_t length = 1 + below(4);
            Text word;
            switch (trial % 6) {
            case 0:  // line start
                word = pieceOf(name, 0, length);
                break;
            case 1:  // line end
                // With "ABCE-" and length 3 the piece starts at 2 and is "CE-"; a name no longer
                // than the piece is taken whole.
                word = pieceOf(name, name.size() > length ? name.size() - length : 0, length);
                break;
            case 2:  // across the separator: the end of one name and the start of the next
                // The separator is left out: "ABCE" before "QA" gives "CEQA", which a scan must
                // not find where the two lines meet.
                word = pieceOf(name, name.size() > 2 ? name.size() - 2 : 0, 2) + pieceOf(next, 0, 2);
                break;
            case 3:  // the end of the last name, at the buffer's end
                word = pieceOf(names.back(), names.back().size() > length ? names.back().size() - length : 0, length);
                break;
            case 4:  // anywhere inside
                word = pieceOf(name, below(name.size() + 1), length);
                break;
            default:  // made up
                for (std::size_t k = 0; k < length; ++k)
                    word.push_back(common[below(common.size())]);
                break;
            }
            // Built by hand so that empty pieces stay in as words; the units drawn need no
            // upper-casing.
            Query q;
            q.words.push_back(word);
            // Holds for cases 1 and 4 of the switch. The second word comes from the next name, so
            // the two words often lie in different lines, which is no match.
            if (trial % 3 == 1)
                q.words.push_back(pieceOf(next, below(next.size() + 1), 1 + below(2)));

            // Collected in ascending order, so the scan must return its indices in that order too.
            std::vector<std::uint32_t> expected;
            for (std::uint32_t k = 0; k < list.size(); ++k)
                if (matches(list[k], q))
                    expected.push_back(k);
            ASSERT_EQ(indices(list, q), expected) << "round " << round << " trial " << trial;
        }
    }
}

}  // namespace
}  // namespace vantrel
