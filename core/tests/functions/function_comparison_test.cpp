/*
 * Checks how FunctionComparison marks the names missing from the other list and how show narrows a
 * list by query, by the missing-only switch, or by both. Most cases are rows of one table run
 * against the same two lists; separate tests cover equal lists, empty lists and the marks
 * themselves. The last two tests take the path from reference files to sorted, marked lists
 * through prepareReferenceData.
 */
#include "vantrel/function_comparison.h"
#include "vantrel/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Both lists as the window shows them (sorted), with names only one of them holds.
const LineList kNanoCad{u"ABS", u"CAR", u"vla-get-name", u"VL-LOAD-COM", u"VLA-PUT-X"};
// At file scope, the lists outlive each comparison made from them, which matters because a
// comparison refers to them and holds no copy. Expected indices are positions in these lists as
// written here.
const LineList kBricsCad{u"CAR", u"ACAD_STRLSORT", u"VLA-GET-NAME", u"VLA-GET-X"};

// One call of show and its expected result. When whole is true, indices stays empty and shown
// alone gives the count. The missing field counts marked names among those shown, not in the full
// list: "get vla" shows BricsCAD names 2 and 3, of which only VLA-GET-X is marked, so it is 1.
struct ShowRow {
    const char* name;
    FunctionSide side;
    const char16_t* query;
    bool missingOnly;
    bool whole;
    std::vector<std::uint32_t> indices;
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
    const ShownNames shown = comparison.show(row.side, {makeQuery(row.query), row.missingOnly});
    EXPECT_EQ(shown.whole, row.whole);
    EXPECT_EQ(shown.indices, row.indices);
    EXPECT_EQ(shown.shown, row.shown);
    // The number held is that of the full list whatever the query, so it needs no column in the
    // table.
    EXPECT_EQ(shown.held, comparison.list(row.side).size());
    EXPECT_EQ(shown.missing, row.missing);
    EXPECT_EQ(shown.empty, row.empty);
}

constexpr auto nano = FunctionSide::nanoCad;
constexpr auto brics = FunctionSide::bricsCad;
constexpr auto none = EmptyReason::none;

// nanoCAD marks: ABS, VL-LOAD-COM, VLA-PUT-X (vla-get-name is held ignoring case);
// BricsCAD marks: ACAD_STRLSORT, VLA-GET-X.
INSTANTIATE_TEST_SUITE_P(Rows, FunctionComparisonShow, ::testing::Values(
    ShowRow{"emptyQueryShowsTheWholeList", nano, u"", false, true, {}, 5, 3, none},
    ShowRow{"blanksAreAnEmptyQuery", brics, u" \t ", false, true, {}, 4, 2, none},
    ShowRow{"missingOnlyAlone", nano, u"", true, false, {0, 3, 4}, 3, 3, none},
    ShowRow{"queryCountsTheMarkedAmongShown", nano, u"vl", false, false, {3, 4}, 2, 2, none},
    ShowRow{"queryMatchesAsStored", nano, u"get", false, false, {}, 0, 0, EmptyReason::noMatch},
    ShowRow{"twoWords", brics, u"get vla", false, false, {2, 3}, 2, 1, none},
    ShowRow{"queryThenMissingOnly", brics, u"get", true, false, {3}, 1, 1, none},
    ShowRow{"missingOnlyDropsHeldNames", brics, u"car", true, false, {}, 0, 0, EmptyReason::noMatch},
    ShowRow{"noMatch", nano, u"zz", false, false, {}, 0, 0, EmptyReason::noMatch}),
    test::RowName());

TEST(FunctionComparison, NoMissingNamesIsTheReasonWithoutAQuery)
{
    // The lists differ only in case and order, so neither has a missing name. With an empty query
    // the reason is noMissingNames; the table row that combines a query with missingOnly expects
    // noMatch instead.
    const LineList same{u"CAR", u"CDR"};
    const LineList other{u"cdr", u"car"};
    const FunctionComparison comparison(same, other);
    const ShownNames shown = comparison.show(FunctionSide::nanoCad, {makeQuery(u""), true});
    EXPECT_EQ(shown.shown, 0u);
    EXPECT_EQ(shown.held, 2u);
    EXPECT_EQ(shown.empty, EmptyReason::noMissingNames);
}

TEST(FunctionComparison, EmptyListsSayNothingIsMissing)
{
    // A default-made comparison has two empty lists. Even a query together with missingOnly must
    // not produce a reason here.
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
    // Mark i belongs to name i of the same side: vla-get-name at index 2 is unmarked because the
    // other list has VLA-GET-NAME.
    EXPECT_EQ(comparison.missingMarks(FunctionSide::nanoCad), (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(comparison.missingMarks(FunctionSide::bricsCad), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(&comparison.list(FunctionSide::bricsCad), &kBricsCad) << "the lists are viewed, not copied";
}

TEST(PrepareReferenceData, SortsBothListsInOneLocaleAndMarksThem)
{
    const test::TempDir dir;
    dir.write("NcadFuncList.txt", "vl-load-com\nCAR\nABS\n");
    dir.write("BcadAtomsFamily.txt", "(\"car\" \"ACAD_STRLSORT\" \"ABS\")\n");
    const PreparedReferenceData data = prepareReferenceData(dir.path(), LoadSettings{"UTF-8", "en_US"});
    // Checked first and fatally: an error while sorting or marking is stored here, and ncadSorted
    // or missing would then be left unfilled.
    ASSERT_FALSE(data.failure);
    EXPECT_EQ(data.loaded.ncadtxtSL, (LineList{u"vl-load-com", u"CAR", u"ABS"})) << "kept in file order";
    EXPECT_EQ(data.ncadSorted, (LineList{u"ABS", u"CAR", u"vl-load-com"}));
    EXPECT_EQ(data.loaded.bcadtxtSL, (LineList{u"ABS", u"ACAD_STRLSORT", u"car"}));
    EXPECT_EQ(data.missing.first, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(data.missing.second, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(data.loaded.errors.empty());
}

TEST(PrepareReferenceData, WithoutFilesGivesEmptyListsAndNoError)
{
    const test::TempDir dir;
    const PreparedReferenceData data = prepareReferenceData(dir.path(), LoadSettings{"UTF-8", ""});
    // Sorting and marking must also accept empty lists without throwing, since an exception there
    // would show up in failure.
    EXPECT_FALSE(data.failure);
    EXPECT_TRUE(data.ncadSorted.empty());
    EXPECT_TRUE(data.loaded.bcadtxtSL.empty());
    EXPECT_TRUE(data.missing.first.empty());
    EXPECT_TRUE(data.loaded.errors.empty());
}

}  // namespace
}  // namespace vantrel
