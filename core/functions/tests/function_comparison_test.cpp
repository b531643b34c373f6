/*
 * Checks how a comparison of two function lists filters, counts and explains what it shows,
 * against two small fixed lists. Table rows supply a side and filters, show() turns them into a
 * ShownNames, and the test compares that with the row. The second half first runs LISP source text
 * through checkLispSources and calledNames, then hands the resulting CalledNames to show() as one
 * more filter. Expected indices are positions in the fixed lists, so inserting or moving an entry
 * there shifts the numbers in both tables.
 */
#include "vantrel/functions/function_comparison.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// Both lists as the window shows them (sorted), with names only one of them holds.
const LineList kNanoCad{u"ABS", u"CAR", u"vla-get-name", u"VL-LOAD-COM", u"VLA-PUT-X"};
// FunctionComparison keeps views of the lists it is given, so these live at namespace scope and
// outlast the comparisons built on them.
const LineList kBricsCad{u"CAR", u"ACAD_STRLSORT", u"VLA-GET-NAME", u"VLA-GET-X"};

// One case: side, query and missingOnly go in, the remaining fields are what must come out.
struct ShowRow {
    const char* name;
    FunctionSide side;
    const char16_t* query;
    bool missingOnly;
    bool whole;
    std::vector<std::uint32_t> indices;
    // Kept apart from indices because a list shown whole has none: the first row expects empty
    // indices but 5 shown.
    std::size_t shown;
    std::size_t missing;
    EmptyReason empty;
};

// Test names and failure reports name the row, not its bytes.
void PrintTo(const ShowRow& row, std::ostream* out)
{
    *out << row.name;
}

class FunctionComparisonShow : public ::testing::TestWithParam<ShowRow> {};

TEST_P(FunctionComparisonShow, ShowsCountsAndSaysWhyNothing)
{
    const ShowRow& row = GetParam();
    const FunctionComparison comparison(kNanoCad, kBricsCad);
    // The called filter stays null here, so only the query and then missingOnly narrow the list.
    const ShownNames shown = comparison.show(row.side, {makeQuery(row.query), row.missingOnly});
    EXPECT_EQ(shown.whole, row.whole);
    // The search looks at entries as stored while the marks ignore case: "vl" finds entries 3 and
    // 4 but not the lower-case vla-get-name at 2.
    EXPECT_EQ(shown.indices, row.indices);
    EXPECT_EQ(shown.shown, row.shown);
    // The row has no field for this, since filters must leave the held count at the full list
    // size.
    EXPECT_EQ(shown.held, comparison.list(row.side).size());
    // Counts marked entries among those shown, not in the whole list: "get vla" on the BricsCAD
    // side shows 2 and 3, and only 3 is marked, so 1.
    EXPECT_EQ(shown.missing, row.missing);
    // With a query present the reason is noMatch even when missingOnly removed the last entry:
    // "car" finds CAR, which both lists hold.
    EXPECT_EQ(shown.empty, row.empty);
}

constexpr auto nano = FunctionSide::nanoCad;
constexpr auto brics = FunctionSide::bricsCad;
constexpr auto none = EmptyReason::none;

// nanoCAD marks: ABS, VL-LOAD-COM, VLA-PUT-X (vla-get-name is held ignoring case);
// BricsCAD marks: ACAD_STRLSORT, VLA-GET-X.
INSTANTIATE_TEST_SUITE_P(
    Rows, FunctionComparisonShow,
    ::testing::Values(ShowRow{"emptyQueryShowsTheWholeList", nano, u"", false, true, {}, 5, 3, none},
                      ShowRow{"blanksAreAnEmptyQuery", brics, u" \t ", false, true, {}, 4, 2, none},
                      ShowRow{"missingOnlyAlone", nano, u"", true, false, {0, 3, 4}, 3, 3, none},
                      ShowRow{"queryCountsTheMarkedAmongShown", nano, u"vl", false, false, {3, 4}, 2, 2, none},
                      ShowRow{"queryMatchesAsStored", nano, u"get", false, false, {}, 0, 0, EmptyReason::noMatch},
                      ShowRow{"twoWords", brics, u"get vla", false, false, {2, 3}, 2, 1, none},
                      ShowRow{"queryThenMissingOnly", brics, u"get", true, false, {3}, 1, 1, none},
                      ShowRow{"missingOnlyDropsHeldNames", brics, u"car", true, false, {}, 0, 0, EmptyReason::noMatch},
                      ShowRow{"noMatch", nano, u"zz", false, false, {}, 0, 0, EmptyReason::noMatch}),
    test::RowName());

// Without a query, an empty result under missingOnly is put down to the marks instead of the
// search.
TEST(FunctionComparison, NoMissingNamesIsTheReasonWithoutAQuery)
{
    const LineList same{u"CAR", u"CDR"};
    // The same names in another order and case, so a mark that depended on either would show up
    // here.
    const LineList other{u"cdr", u"car"};
    const FunctionComparison comparison(same, other);
    const ShownNames shown = comparison.show(FunctionSide::nanoCad, {makeQuery(u""), true});
    EXPECT_EQ(shown.shown, 0u);
    EXPECT_EQ(shown.held, 2u);
    EXPECT_EQ(shown.empty, EmptyReason::noMissingNames);
}

TEST(FunctionComparison, EmptyListsSayNothingIsMissing)
{
    // Default construction leaves both list pointers null, and show() and missingMarks() must
    // still answer.
    const FunctionComparison nothing;
    for (const FunctionSide side : {FunctionSide::nanoCad, FunctionSide::bricsCad}) {
        const ShownNames shown = nothing.show(side, {makeQuery(u"car"), true});
        EXPECT_EQ(shown.shown, 0u);
        EXPECT_EQ(shown.held, 0u);
        EXPECT_EQ(shown.empty, EmptyReason::none) << "an empty list needs no reason";
        EXPECT_TRUE(nothing.missingMarks(side).empty());
    }
}

TEST(FunctionComparison, MarksAreTheMissingNamesOfEachSide)
{
    const FunctionComparison comparison(kNanoCad, kBricsCad);
    // Entries 1 and 2 are unmarked: CAR matches exactly, vla-get-name matches VLA-GET-NAME once
    // case is ignored.
    EXPECT_EQ(comparison.missingMarks(FunctionSide::nanoCad), (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(comparison.missingMarks(FunctionSide::bricsCad), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(&comparison.list(FunctionSide::bricsCad), &kBricsCad) << "the lists are viewed, not copied";
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// Checked source text, made into the LispFiles that dropping it would give.
LispFiles filesOf(std::vector<TextView> sources)
{
    // names and the sources given to the check share one index; errors stays empty because nothing
    // is read from disk.
    LispFiles files;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) of a chain of + here.
        Text name(u"f");
        // Adds a single digit, which covers indices 0 to 9.
        name += static_cast<char16_t>(u'0' + i);
        name += u".lsp";
        files.names.push_back(std::move(name));
    }
    files.check = checkLispSources(sources);
    return files;
}

// Against kNanoCad and kBricsCad: car and vla-get-name are in both lists (the nanoCAD entry
// in lower case), abs only in nanoCAD's, VLA-GET-X and acad_strlsort only in BricsCAD's,
// lm:y in neither.
constexpr TextView kProgram = u"(car (vla-get-name x)) (abs 1) (VLA-GET-X o) (Car 2) (lm:y)\n(acad_strlsort l)";

// One case for the called-names filter. It needs no shown count, because these results are never
// whole and the size of indices gives it.
struct CalledRow {
    const char* name;
    FunctionSide side;
    // Turned back into a view from the bare pointer, so the text must end in a null and hold none
    // inside; kProgram.data() qualifies because it views a whole literal.
    const char16_t* source;
    const char16_t* query;
    bool missingOnly;
    std::vector<std::uint32_t> indices;
    std::size_t missing;
    EmptyReason empty;
};

void PrintTo(const CalledRow& row, std::ostream* out)
{
    *out << row.name;
}

class FunctionComparisonCalled : public ::testing::TestWithParam<CalledRow> {};

TEST_P(FunctionComparisonCalled, NarrowsToTheCalledNamesThenSearchesAndMarks)
{
    const CalledRow& row = GetParam();
    const FunctionComparison comparison(kNanoCad, kBricsCad);
    // Held in a local because the filters keep only its address, and made by the same comparison
    // because its indices refer to that comparison's lists.
    const CalledNames called = comparison.calledNames(filesOf({row.source}));
    const ShownNames shown = comparison.show(row.side, {makeQuery(row.query), row.missingOnly, &called});
    // A called filter rules out whole even when it keeps everything: kProgram reaches all four
    // BricsCAD entries, and they still come back as indices.
    EXPECT_FALSE(shown.whole);
    EXPECT_EQ(shown.indices, row.indices);
    EXPECT_EQ(shown.shown, row.indices.size());
    EXPECT_EQ(shown.held, comparison.list(row.side).size());
    EXPECT_EQ(shown.missing, row.missing);
    // The reason names the filter that emptied the list: noCalledNames when no call is in this
    // list, noMatch for "load", noMissingNames when only car is called and missingOnly is on.
    EXPECT_EQ(shown.empty, row.empty);
}

// nanoCAD: ABS 0, CAR 1, vla-get-name 2, VL-LOAD-COM 3, VLA-PUT-X 4 (marked: 0, 3, 4);
// BricsCAD: CAR 0, ACAD_STRLSORT 1, VLA-GET-NAME 2, VLA-GET-X 3 (marked: 1, 3).
INSTANTIATE_TEST_SUITE_P(
    Rows, FunctionComparisonCalled,
    ::testing::Values(
        CalledRow{"nanoCadShowsWhatItHolds", nano, kProgram.data(), u"", false, {0, 1, 2}, 1, none},
        CalledRow{"bricsCadShowsWhatItHolds", brics, kProgram.data(), u"", false, {0, 1, 2, 3}, 2, none},
        CalledRow{"queryNarrowsFurther", nano, kProgram.data(), u"a", false, {0, 1}, 1, none},
        CalledRow{"missingOnlyNarrowsFurther", brics, kProgram.data(), u"", true, {1, 3}, 2, none},
        CalledRow{"queryAndMissingOnly", brics, kProgram.data(), u"get", true, {3}, 1, none},
        CalledRow{"queryMatchingNoCalledName", nano, kProgram.data(), u"load", false, {}, 0, EmptyReason::noMatch},
        CalledRow{
            "nothingCalledIsListed", nano, u"(lm:y 1) (VLA-GET-X o)", u"", false, {}, 0, EmptyReason::noCalledNames},
        CalledRow{"nothingCalledIsMissing", nano, u"(car 1)", u"", true, {}, 0, EmptyReason::noMissingNames},
        CalledRow{"noSourceText", brics, u"", u"", false, {}, 0, EmptyReason::noCalledNames}),
    test::RowName());

TEST(CalledNames, SaysWhichNamesEachListLacks)
{
    const FunctionComparison comparison(kNanoCad, kBricsCad);
    const CalledNames called = comparison.calledNames(filesOf({kProgram, u"(VL-LOAD-COM) (lm:z)"}));
    EXPECT_EQ(called.files, (std::vector<Text>{u"f0.lsp", u"f1.lsp"}));
    // Entry 3 comes from the second file; car and Car in the first give entry 1 just once.
    EXPECT_EQ(called.nanoCad, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(called.bricsCad, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    // Spelling and order follow the source, not the list: acad_strlsort stays in lower case and
    // comes after VLA-GET-X.
    EXPECT_EQ(called.lacking(FunctionSide::nanoCad), (std::vector<Text>{u"VLA-GET-X", u"acad_strlsort"}));
    EXPECT_EQ(called.lacking(FunctionSide::bricsCad), (std::vector<Text>{u"abs", u"VL-LOAD-COM"}));
    // Names that both lists lack are reported here and not under lacking() for either side.
    EXPECT_EQ(called.inNeither, (std::vector<Text>{u"lm:y", u"lm:z"}));
}

TEST(CalledNames, LeavesOutTheProgramsOwnNames)
{
    // A program that defines car calls its own car, not the system's.
    const FunctionComparison comparison(kNanoCad, kBricsCad);
    const CalledNames called = comparison.calledNames(filesOf({u"(defun car (x) x) (car 1) (vla-get-x o)"}));
    EXPECT_EQ(called.nanoCad, std::vector<std::uint32_t>{});
    EXPECT_EQ(called.bricsCad, std::vector<std::uint32_t>{3});
    // defun heads a list, so it counts as a call, and neither fixed list holds it.
    EXPECT_EQ(called.inNeither, std::vector<Text>{u"defun"});
}

// One call selects each entry that equals it ignoring case, so duplicates in a list are all
// picked: cAr gives both 0 and 1 on the nanoCAD side.
TEST(CalledNames, PicksEveryEntryOfANameInAnyCase)
{
    const LineList nanoCad{u"CAR", u"car", u"CDR"};
    const LineList bricsCad{u"Car"};
    const FunctionComparison comparison(nanoCad, bricsCad);
    const CalledNames called = comparison.calledNames(filesOf({u"(cAr 1)"}));
    EXPECT_EQ(called.nanoCad, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(called.bricsCad, std::vector<std::uint32_t>{0});
}

}  // namespace
}  // namespace vantrel
