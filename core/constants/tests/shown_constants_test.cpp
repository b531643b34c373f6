// What the CONST tab shows: the constants file, or type libraries read from dropped files
// (built in code and written into a temporary directory), their label and their failures.

#include "vantrel/constants/shown_constants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "vantrel/files/decoding.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

namespace vantrel {
namespace {

using test::FixtureEnum;
using test::msftLibrary;
using test::peImage;

// Follows constants from file names to what is shown. A name is judged by its extension, the
// libraries found in the given files are read into one LibraryConstants with a label, and
// ShownConstants switches between that and the constants file it was made with. The reading tests
// build library and image bytes with the fixtures, write them to a temporary directory and pass
// the paths on, so real files are opened. Type orders and filter results are indices into
// typeNames(), so each expected number depends on the order in which types were read.
struct FileNameRow {
    const char* name;
    const char* file;
    bool library;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of FileNameRow.
void PrintTo(const FileNameRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypeLibraryFileNames : public ::testing::TestWithParam<FileNameRow> {};

TEST_P(TypeLibraryFileNames, AreKnownByTheirExtension)
{
    EXPECT_EQ(isTypeLibraryFile(GetParam().file), GetParam().library);
}

// Only the last extension counts, in either case: "mshtml.tlb.txt" is text. A name that is nothing
// but ".tlb" has no extension.
const FileNameRow kFileNames[] = {
    {"tlb", "/x/mshtml.tlb", true},
    {"olbInUpperCase", "/x/EXCEL.OLB", true},
    {"dll", "/x/scrrun.dll", true},
    {"exe", "/x/nanoCAD.Exe", true},
    {"ocx", "/x/wshom.ocx", true},
    {"text", "/x/Vantrel.txt", false},
    {"libraryNameThenText", "/x/mshtml.tlb.txt", false},
    {"noExtension", "/x/tlb", false},
    {"extensionAlone", "/x/.tlb", false},
    {"longerExtension", "/x/a.tlbx", false},
};
INSTANTIATE_TEST_SUITE_P(Rows, TypeLibraryFileNames, ::testing::ValuesIn(kFileNames), test::RowName());

// Sets only what a label is made from; the library holds no types.
typelib::TypeLibrary library(const char16_t* name, std::uint16_t major, std::uint16_t minor)
{
    typelib::TypeLibrary l;
    l.name = name;
    l.majorVersion = major;
    l.minorVersion = minor;
    return l;
}

TEST(LibraryLabel, NamesOneLibraryAndItsFileOrCountsSeveral)
{
    EXPECT_EQ(libraryLabel({library(u"MSHTML", 4, 0)}, {u"mshtml.tlb"}), u"MSHTML 4.0 \u00b7 mshtml.tlb");
    // The minor version is a plain decimal number, neither padded nor cut: 24 and 13 give 24.13.
    EXPECT_EQ(libraryLabel({library(u"AcadLib", 24, 13)}, {u"acax24enu.tlb"}), u"AcadLib 24.13 \u00b7 acax24enu.tlb");
    // Without a name the label starts at the version, with no space left in front.
    EXPECT_EQ(libraryLabel({library(u"", 1, 0)}, {u"x.tlb"}), u"1.0 \u00b7 x.tlb");
    // The count is of libraries, not files: three libraries from two files give 3, and their names
    // and versions are dropped.
    EXPECT_EQ(libraryLabel({library(u"A", 1, 0), library(u"B", 1, 0), library(u"C", 2, 0)}, {u"msxml3.dll", u"c.tlb"}),
              u"3 libraries \u00b7 msxml3.dll, c.tlb");
}

class ReadLibraryConstants : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) { return dir_.write(name, bytes); }

    // GoogleTest makes a new fixture object for each test, so several tests can write a
    // colours.tlb of their own.
    test::TempDir dir_;
};

TEST_F(ReadLibraryConstants, ListsEveryLibraryOfEveryFileAsOneConstantsFile)
{
    const std::string colours = msftLibrary({{"Colour", false, {{"red", 0}, {"black", -1}}}}).bytes;
    // One image with two TYPELIB resources, the first holding two enums. With colours.tlb that
    // makes three libraries and four types.
    const std::string image =
        peImage(
            {{u"TYPELIB",
              0,
              {{1, u"", msftLibrary({{"Zone", true, {{"zNear", 1}}}, {"Axis", false, {{"axX", 0x7FFFFFFF}}}}).bytes},
               {2, u"", msftLibrary({{"Mode", false, {{"mOff", static_cast<std::int32_t>(0x80000000)}}}}).bytes}}}})
            .bytes;
    const LibraryConstants shown = readLibraryConstants({write("colours.tlb", colours), write("shapes.DLL", image)});

    EXPECT_EQ(shown.label(), u"3 libraries \u00b7 colours.tlb, shapes.DLL");
    // Types keep reading order: by file, then by resource, then by place in the library.
    EXPECT_EQ(shown.table().typeNames(), LineList({u"Colour", u"Zone", u"Axis", u"Mode"}));
    // Alphabetical order as indices into the names above: Axis is 2, Colour 0, Mode 3, Zone 1.
    EXPECT_EQ(shown.typeOrder(), (std::vector<std::uint32_t>{2, 0, 3, 1}));
    LineList listing;
    constantListing(shown.lines(), u"Mode", listing);
    // Values are signed 32-bit: the bits 0x80000000 are listed as -2147483648.
    EXPECT_EQ(listing, LineList({u"mOff = -2147483648"}));
    listing.clear();
    constantListing(shown.lines(), u"Colour", listing);
    EXPECT_EQ(listing, LineList({u"red = 0", u"black = -1"}));
    // A hexadecimal filter finds a constant by its value: axX holds 0x7FFFFFFF, and its type Axis
    // has index 2.
    EXPECT_EQ(shown.table().filter(u"$7FFFFFFF").types, (std::vector<std::uint32_t>{2}));
}

TEST_F(ReadLibraryConstants, AFileGivenTwiceIsListedOnce)
{
    const std::filesystem::path colours = write("colours.tlb", msftLibrary({{"Colour", false, {{"red", 0}}}}).bytes);
    // The extra "." makes a different path string for the same file, so comparing spellings alone
    // would count it twice and turn the label into a count of libraries.
    const std::filesystem::path spelledOtherwise = colours.parent_path() / "." / "colours.tlb";
    const LibraryConstants shown = readLibraryConstants({colours, spelledOtherwise, colours});
    EXPECT_EQ(shown.label(), u"Fixture 1.2 \u00b7 colours.tlb");
    EXPECT_EQ(shown.table().typeNames(), LineList({u"Colour"}));
}

TEST_F(ReadLibraryConstants, OneLibraryIsNamedWithItsVersion)
{
    // An enum without constants is enough: name and version come from the library itself.
    const LibraryConstants shown =
        readLibraryConstants({write("colours.tlb", msftLibrary({{"Colour", false, {}}}).bytes)});
    EXPECT_EQ(shown.label(), u"Fixture 1.2 \u00b7 colours.tlb");
}

TEST_F(ReadLibraryConstants, AFileWithoutALibraryThrowsItsMessageAndNothingElseIsKept)
{
    const std::filesystem::path good = write("good.tlb", msftLibrary({{"Colour", false, {{"red", 0}}}}).bytes);
    // The extension promises a library but the content is text, so the refusal comes from reading
    // the bytes.
    const std::filesystem::path text = write("notes.tlb", "type\n  A = TOleEnum;\n");
    // An image that does have a resource, but of type 10 instead of TYPELIB.
    const std::filesystem::path image = write("acax.dll", peImage({{u"", 10, {{1, u"", "data"}}}}).bytes);
    const std::filesystem::path missing = dir_.path() / "gone.ocx";

    EXPECT_VANTREL_ERROR(readLibraryConstants({good, text}), u"notes.tlb: not a type library (no MSFT header)");
    EXPECT_VANTREL_ERROR(readLibraryConstants({image}), u"acax.dll: no type library inside (no TYPELIB resource)");
    // Reading goes on after a failure: messages are gathered one to a line in the order of the
    // files, and the good file between them adds nothing.
    EXPECT_VANTREL_ERROR(readLibraryConstants({text, good, image}),
                         u"notes.tlb: not a type library (no MSFT header)\n"
                         u"acax.dll: no type library inside (no TYPELIB resource)");
    // A file that cannot be opened: the platform's own message, as it stands.
    Text openFailure;
    // The wording depends on the platform, so it is taken from opening the same missing path here
    // rather than written out.
    try {
        platform::readFileDenyWriters(missing);
    } catch (const Error& e) {
        openFailure = e.message();
    }
    // Stops the test if opening did not throw, since there would be no message to compare with.
    ASSERT_FALSE(openFailure.empty());
    EXPECT_VANTREL_ERROR(readLibraryConstants({missing}), openFailure);
}

TEST(ShownConstants, ShowsTheFileUntilLibrariesAreShownAndReturnsToIt)
{
    // ShownConstants refers to this list instead of copying it, so the list must outlive both
    // objects below.
    const LineList file = splitLines(u"type\n  AcColor = TOleEnum;\nconst\n  acRed = 1;\n\n"
                                     u"type\n  AcBool = TOleEnum;\nconst\n  acTrue = -1;\n\n");
    ShownConstants shown(file);
    ASSERT_TRUE(shown.showsFile());
    // Compares addresses: equal content in a copy would not pass.
    EXPECT_EQ(&shown.lines(), &file);
    EXPECT_EQ(shown.table().typeNames(), LineList({u"AcColor", u"AcBool"}));
    EXPECT_EQ(shown.typeOrder(), (std::vector<std::uint32_t>{1, 0}));
    EXPECT_TRUE(shown.label().empty());
    // The result tells whether anything changed: false while the file is already shown, true below
    // when libraries give way to it.
    EXPECT_FALSE(shown.showFile());

    shown.showLibraries(LibraryConstants(u"type\r\n  Zone = TOleEnum;\r\nconst\r\n  zNear = $00000001;\r\n\r\n",
                                         u"Z 1.0 \u00b7 z.tlb"));
    // Moved while libraries are shown, so lines, table, order and label must all still work from
    // the new object; the old one is not used again.
    ShownConstants moved = std::move(shown);
    EXPECT_FALSE(moved.showsFile());
    EXPECT_EQ(moved.table().typeNames(), LineList({u"Zone"}));
    EXPECT_EQ(moved.typeOrder(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(moved.label(), u"Z 1.0 \u00b7 z.tlb");
    // An assertion that ends the test, because the next line takes element 0.
    ASSERT_EQ(moved.table().listing(u"Zone").size(), 1u);
    EXPECT_EQ(moved.table().valueOrThrow(moved.table().listing(u"Zone")[0]), 1);

    EXPECT_TRUE(moved.showFile());
    EXPECT_TRUE(moved.showsFile());
    // The reference to the caller's list has survived both the libraries and the move.
    EXPECT_EQ(&moved.lines(), &file);
    EXPECT_EQ(moved.table().typeNames(), LineList({u"AcColor", u"AcBool"}));
    EXPECT_TRUE(moved.label().empty());
}

TEST(ShownConstants, MadeEmptyShowsNoType)
{
    // With no list given it still counts as showing the file, and lines() has an empty list to
    // return.
    const ShownConstants shown;
    EXPECT_TRUE(shown.showsFile());
    EXPECT_TRUE(shown.lines().empty());
    EXPECT_TRUE(shown.table().typeNames().empty());
}

}  // namespace
}  // namespace vantrel
