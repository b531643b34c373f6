// convertLibraryFiles: the loop over dropped or named files, which the CONST tab and
// vantrel-tlb share.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <vector>

#include "fixtures.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/library_files.h"

namespace vantrel::test {
namespace {

// The two prefixes differ so that an expectation shows which of the two names a result was built
// from: the error message must carry "source:", the converted text "banner:".
typelib::LibraryFileNames namesForTest(const std::filesystem::path& file)
{
    return {u"source:" + platform::pathText(file.filename()), u"banner:" + platform::pathText(file.filename())};
}

// Call this only for a file whose failure is set, because rethrowing a null exception_ptr is
// undefined. Only Error is caught here; an exception of another type leaves the helper and fails
// the test.
Text failureMessage(const typelib::ConvertedFile& file)
{
    try {
        std::rethrow_exception(file.failure);
    } catch (const Error& e) {
        return e.message();
    }
}

TEST(ConvertLibraryFiles, ConvertsEachFileOnceAndGoesOnPastAFailure)
{
    const TempDir dir;
    const std::filesystem::path colours =
        dir.write("colours.tlb", msftLibrary({{"Colour", false, {{"red", 0}}}}).bytes);
    const std::filesystem::path notes = dir.write("notes.tlb", "plain text");
    const std::filesystem::path units = dir.write("units.tlb", msftLibrary({{"Unit", false, {{"mm", 4}}}}).bytes);
    // The third path goes through "." and so is spelled differently from the first while leading
    // to the same file. Comparing the paths as text would not find the repeat.
    const std::vector<std::filesystem::path> files{colours, notes, dir.path() / "." / "colours.tlb", units};

    const typelib::ConvertedLibraries converted = typelib::convertLibraryFiles(files, namesForTest);

    ASSERT_EQ(converted.files.size(), 4u);
    EXPECT_EQ(converted.files[0].libraries.size(), 1u);
    EXPECT_EQ(failureMessage(converted.files[1]), u"source:notes.tlb: not a type library (no MSFT header)");
    EXPECT_TRUE(converted.files[1].libraries.empty());
    EXPECT_EQ(converted.files[2].sameAs, 0u) << "the same file under another name";
    EXPECT_TRUE(converted.files[2].libraries.empty());
    EXPECT_EQ(converted.files[3].libraries.size(), 1u);
    EXPECT_EQ(converted.files[3].failure, nullptr);

    // Only files 0 and 3 go into the expected text, so neither the failed file nor the repeated
    // one may leave anything in it, not even a banner.
    Text expected;
    typelib::appendConstantsText(converted.files[0].libraries[0], u"banner:colours.tlb", expected);
    typelib::appendConstantsText(converted.files[3].libraries[0], u"banner:units.tlb", expected);
    EXPECT_EQ(converted.text, expected) << "each file once, in the order given, under its banner name";
}

TEST(ConvertLibraryFiles, AFileThatFailedIsNoEarlierFileOfALaterOne)
{
    const TempDir dir;
    const std::filesystem::path notes = dir.write("notes.tlb", "plain text");
    // The path is the same both times, but the first attempt yields no libraries that the second
    // could refer to. The second entry therefore has its own failure and no sameAs.
    const std::vector<std::filesystem::path> files{notes, notes};
    const typelib::ConvertedLibraries converted = typelib::convertLibraryFiles(files, namesForTest);
    ASSERT_EQ(converted.files.size(), 2u);
    EXPECT_NE(converted.files[0].failure, nullptr);
    EXPECT_NE(converted.files[1].failure, nullptr) << "tried again and reported again";
    EXPECT_FALSE(converted.files[1].sameAs);
    EXPECT_TRUE(converted.text.empty());
}

}  // namespace
}  // namespace vantrel::test
