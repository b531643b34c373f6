/*
 * Runs prepareReferenceData on files written to a temporary directory, once with both reference
 * files present and once with neither. The settings are passed in explicitly, so the results do
 * not depend on those of the system.
 */
#include "vantrel/startup/prepared_reference_data.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

TEST(PrepareReferenceData, SortsBothListsInOneLocaleAndMarksThem)
{
    const test::TempDir dir;
    dir.write("NcadFuncList.txt", "vl-load-com\nCAR\nABS\n");
    dir.write("BcadAtomsFamily.txt", "(\"car\" \"ACAD_STRLSORT\" \"ABS\")\n");
    const PreparedReferenceData data = prepareReferenceData(dir.path(), LoadSettings{"UTF-8", "en_US"});
    ASSERT_FALSE(data.failure);
    EXPECT_EQ(data.loaded.ncadtxtSL, (LineList{u"vl-load-com", u"CAR", u"ABS"})) << "kept in file order";
    EXPECT_EQ(data.ncadSorted, (LineList{u"ABS", u"CAR", u"vl-load-com"}));
    EXPECT_EQ(data.loaded.bcadtxtSL, (LineList{u"ABS", u"ACAD_STRLSORT", u"car"}));
    // Marks follow the sorted lists, not the files: CAR at index 1 pairs with car despite the
    // case, so only vl-load-com at index 2 is marked.
    EXPECT_EQ(data.missing.first, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(data.missing.second, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(data.loaded.errors.empty());
}

TEST(PrepareReferenceData, WithoutFilesGivesEmptyListsAndNoError)
{
    const test::TempDir dir;
    const PreparedReferenceData data = prepareReferenceData(dir.path(), LoadSettings{"UTF-8", ""});
    // Absent files count neither as a failure nor as a load error; the lists just stay empty.
    EXPECT_FALSE(data.failure);
    EXPECT_TRUE(data.ncadSorted.empty());
    EXPECT_TRUE(data.loaded.bcadtxtSL.empty());
    EXPECT_TRUE(data.missing.first.empty());
    EXPECT_TRUE(data.loaded.errors.empty());
}

}  // namespace
}  // namespace vantrel
