// The readers and the text over type libraries that widl compiles from IDL written here:
// the text is checked whole, and read back through the constants file's own parser.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.h"
#include "vantrel/constants/constants.h"
#include "vantrel/files/decoding.h"
#include "vantrel/run_program.h"
#include "vantrel/test_support.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

using typelib::TypeLibrary;

// Empty when the build found no widl; SetUp then skips the test before compile could try to run
// it.
constexpr const char* kWidl = VANTREL_WIDL;

class WidlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(kWidl).empty())
            VANTREL_SKIP_WITHOUT_PACKAGE("mingw-w64-tools", "widl was not found when the build was configured");
    }

    // The bytes of the type library widl makes of the IDL.
    std::string compile(const std::string& idl)
    {
        // The source goes in first, since widl is given its path.
        dir_.write("t.idl", idl);
        const ProgramRun run =
            runProgram(kWidl, {"-t", "-o", (dir_.path() / "t.tlb").string(), (dir_.path() / "t.idl").string()},
                       {.directory = dir_.path()});
        // ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // with widl's own error text and the function goes on to read the output file.
        EXPECT_EQ(run.status, 0) << run.err;
        return fileBytes(dir_.path() / "t.tlb");
    }

    TypeLibrary library(const std::string& idl)
    {
        const auto libraries = typelib::readTypeLibraries(compile(idl), u"t.tlb", "UTF-8");
        EXPECT_EQ(libraries.size(), 1u);
        // With no library found, an empty one is returned instead of indexing an empty vector; the
        // test has already failed by the line above.
        return libraries.empty() ? TypeLibrary{} : libraries[0];
    }

    std::string text(const std::string& idl)
    {
        Text out;
        // A fixed path stands in the banner in place of the temporary folder's, so that the
        // expected texts can be written out whole.
        typelib::appendConstantsText(library(idl), u"C:\\libs\\t.tlb", out);
        return toUtf8(out);
    }

    // GoogleTest makes a new fixture object for each test, so tests never see one another's files.
    TempDir dir_;
};

// The attributes are put directly after version(24.1), so they must begin with a comma, as in ",
// lcid(0x0419)".
std::string idlLibrary(const std::string& body, const std::string& attributes = "")
{
    return "[uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789AB), version(24.1)" + attributes +
        "]\n"
        "library AcadLib\n{\n" +
        body + "};\n";
}

// Each value is written as eight hex digits whatever its sign: -5 is 0x100000000 - 5, so
// $FFFFFFFB. acInline and acStored are neighbours on either side of the inline limit.
TEST_F(WidlTest, ValuesAreTheirThirtyTwoBitPatternsInlineOrInCustomData)
{
    // 0x3FFFFFF is the largest value stored inline; larger and negative ones are custom data.
    EXPECT_EQ(
        text(idlLibrary("    enum AcValues { acZero = 0, acOne = 1, acInline = 0x3FFFFFF, acStored = 0x4000000,\n"
                        "        acMax = 0x7FFFFFFF, acMin = 0x80000000, acMinusOne = -1, acMinusFive = -5 };\n")),
        "// Type library AcadLib 24.1 {5B3245BE-0D1A-4C2B-9F0E-0123456789AB}, from C:\\libs\\t.tlb\r\n"
        "\r\n"
        "// Constants for enum AcValues\r\n"
        "type\r\n"
        "  AcValues = TOleEnum;\r\n"
        "const\r\n"
        "  acZero = $00000000;\r\n"
        "  acOne = $00000001;\r\n"
        "  acInline = $03FFFFFF;\r\n"
        "  acStored = $04000000;\r\n"
        "  acMax = $7FFFFFFF;\r\n"
        "  acMin = $80000000;\r\n"
        "  acMinusOne = $FFFFFFFF;\r\n"
        "  acMinusFive = $FFFFFFFB;\r\n"
        "\r\n");
}

TEST_F(WidlTest, HiddenTypedefAndAnonymousEnumerationsAreWrittenInLibraryOrder)
{
    // Four ways to declare an enumeration: hidden, anonymous behind a typedef, tagged with a
    // typedef, and plain.
    const TypeLibrary lib = library(idlLibrary("    [hidden] enum AcHidden { acSecret = 7 };\n"
                                               "    typedef enum { acAnonA, acAnonB } AcAnonymous;\n"
                                               "    typedef [public] enum tagAcTagged { acTaggedValue = 2 } AcTagged;\n"
                                               "    enum AcPlain { acPlainValue = 3 };\n"));
    // Fatal on a wrong count, because the lines below index the vector.
    ASSERT_EQ(lib.enumerations.size(), 4u);
    EXPECT_EQ(lib.enumerations[0].name, u"AcHidden");
    EXPECT_TRUE(lib.enumerations[0].hidden);
    // widl names an anonymous enumeration itself, and its typedef becomes an alias.
    EXPECT_EQ(lib.enumerations[1].name.substr(0, 7), u"__WIDL_");
    EXPECT_FALSE(lib.enumerations[1].hidden);
    EXPECT_EQ(lib.enumerations[2].name, u"tagAcTagged");
    EXPECT_EQ(lib.enumerations[3].name, u"AcPlain");
    // The plain and the hidden enumeration have no typedef and so no alias.
    ASSERT_EQ(lib.aliases.size(), 2u);
    EXPECT_EQ(lib.aliases[0].name, u"AcAnonymous");
    EXPECT_EQ(lib.aliases[0].enumeration, 1u);
    EXPECT_EQ(lib.aliases[1].name, u"AcTagged");
    // The index counts enumerations only: AcTagged points to 2, the place of tagAcTagged in that
    // list.
    EXPECT_EQ(lib.aliases[1].enumeration, 2u);

    Text out;
    typelib::appendConstantsText(lib, u"t.tlb", out);
    // The hidden enumeration is written like the others, with nothing to mark it. The anonymous
    // one appears under its alias, while the tagged one keeps its tag and its alias is not
    // written.
    EXPECT_EQ(
        toUtf8(out),
        "// Type library AcadLib 24.1 {5B3245BE-0D1A-4C2B-9F0E-0123456789AB}, from t.tlb\r\n\r\n"
        "// Constants for enum AcHidden\r\ntype\r\n  AcHidden = TOleEnum;\r\nconst\r\n  acSecret = $00000007;\r\n\r\n"
        "// Constants for enum AcAnonymous\r\ntype\r\n  AcAnonymous = TOleEnum;\r\nconst\r\n"
        "  acAnonA = $00000000;\r\n  acAnonB = $00000001;\r\n\r\n"
        "// Constants for enum tagAcTagged\r\ntype\r\n  tagAcTagged = TOleEnum;\r\nconst\r\n  acTaggedValue = "
        "$00000002;\r\n\r\n"
        "// Constants for enum AcPlain\r\ntype\r\n  AcPlain = TOleEnum;\r\nconst\r\n  acPlainValue = "
        "$00000003;\r\n\r\n");
}

TEST_F(WidlTest, AnEnumerationNamedByTheCompilerIsWrittenUnderItsAlias)
{
    // MIDL names the enumeration of "typedef enum { ... } AcColor;" itself and adds a public
    // alias; the IDL spells out what MIDL makes of it. (A library holds each name once, its
    // case ignored: the constants' names differ from the aliases' by more than case.)
    const std::string out =
        text(idlLibrary("    typedef [public] enum __MIDL___MIDL_itf_acax_0000_0001 { acRed = 1 } AcColor;\n"
                        "    typedef [public] enum __WIDL_acax_generated_name_0000000C { acNavy = 5 } AcBlue;\n"
                        "    typedef [public] enum tagAcKept { acKeptValue = 0 } AcKept;\n"));
    EXPECT_NE(
        out.find(
            "// Constants for enum AcColor\r\ntype\r\n  AcColor = TOleEnum;\r\nconst\r\n  acRed = $00000001;\r\n\r\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("  AcBlue = TOleEnum;\r\nconst\r\n  acNavy = $00000005;\r\n"), std::string::npos) << out;
    // AcKept is an alias as well, but tagAcKept is no generated name and is kept.
    EXPECT_NE(out.find("  tagAcKept = TOleEnum;\r\n"), std::string::npos) << out;
    // No generated name may be left anywhere, neither in a comment line nor in a type line.
    EXPECT_EQ(out.find("__"), std::string::npos) << out;
}

TEST_F(WidlTest, ManyEnumerationsWithLongNames)
{
    // The IDL and the text expected from it grow side by side in one loop, so they cannot differ
    // in names or values.
    std::string body;
    std::string expected;
    for (int e = 0; e < 300; ++e) {
        const std::string name = "AcEnumeration" + std::to_string(e) + std::string(200, 'x');
        body += "    enum " + name + " { ";
        expected += "// Constants for enum " + name + "\r\ntype\r\n  " + name + " = TOleEnum;\r\nconst\r\n";
        // The values e * 3 + c run from 0 to 899 without a repeat, so a constant paired with
        // another's value shows. The longest constant name has 2 + 3 + 1 + 1 + 230 = 237
        // characters.
        for (int c = 0; c < 3; ++c) {
            const std::string constant = "ac" + std::to_string(e) + "_" + std::to_string(c) + std::string(230, 'y');
            body += constant + " = " + std::to_string(e * 3 + c) + (c < 2 ? ", " : " ");
            char hex[16];
            // The dollar sign, eight digits and the closing zero take 10 of the 16 bytes.
            std::snprintf(hex, sizeof hex, "$%08X", e * 3 + c);
            expected += "  " + constant + " = " + hex + ";\r\n";
        }
        body += "};\n";
        expected += "\r\n";
    }
    const std::string out = text(idlLibrary(body));
    const std::string banner =
        "// Type library AcadLib 24.1 {5B3245BE-0D1A-4C2B-9F0E-0123456789AB}, from C:\\libs\\t.tlb\r\n\r\n";
    // Comparing the whole text also catches a lost, doubled or reordered entry among the 1200
    // names.
    EXPECT_EQ(out, banner + expected);
}

TEST_F(WidlTest, ALibraryWithAHelpDllIsRead)
{
    const std::string idl =
        idlLibrary("    enum AcHelp { acHelp = 9 };\n",
                   ", helpstring(\"AutoCAD\"), helpfile(\"acad.chm\"), helpstringdll(\"acadhelp.dll\")");
    const std::string bytes = compile(idl);
    // The flags are the four bytes at 0x14, so the file must reach 0x18 before they are read.
    ASSERT_GE(bytes.size(), 0x18u);
    // Without the flag set by widl, clearing it below would change nothing and the test would
    // prove nothing.
    ASSERT_NE(get32(bytes, 0x14) & 0x100, 0u) << "widl set no help DLL flag";
    // Every step uses at, so a library, enumeration or constant that is not found throws instead
    // of being read out of range.
    const auto read = [](const std::string& b) {
        const auto libs = typelib::readTypeLibraries(b, u"t.tlb", "UTF-8");
        return libs.at(0).enumerations.at(0).constants.at(0).value;
    };
    EXPECT_EQ(read(bytes), 9);
    // A writer that sets the flag without the field (or the other way round): the directory
    // is found where its entries check out.
    std::string cleared = bytes;
    // Only the flag bit is cleared; the field it announces stays in the file. Going by the flag
    // alone, a reader would look for the directory where that field stands.
    put32(cleared, 0x14, get32(bytes, 0x14) & ~0x100u);
    EXPECT_EQ(read(cleared), 9);
}

TEST_F(WidlTest, NamesAreDecodedByTheCodePageOfTheLibrarysLcid)
{
    struct Case {
        const char* lcid;
        char16_t expected;
    };
    // One byte, three readings: E9 is é in code page 1252, й in 1251 and ι in 1253.
    for (const Case c : {Case{"0x0409", u'\u00E9'}, Case{"0x0419", u'\u0439'}, Case{"0x0408", u'\u03B9'}}) {
        std::string bytes =
            compile(idlLibrary("    enum Qname { Qconst = 1 };\n", std::string(", lcid(") + c.lcid + ")"));
        // widl takes ASCII names only: the first letter of each becomes byte E9.
        for (const std::string name : {"Qname", "Qconst"}) {
            // The search finds the first occurrence, so the names start with a capital Q to be
            // unlikely elsewhere in the file.
            const std::size_t at = bytes.find(name);
            ASSERT_NE(at, std::string::npos);
            // Patching in place keeps the length, and with it the offsets in the library.
            bytes[at] = '\xE9';
        }
        // UTF-8 is offered as the ANSI code page, but E9 followed by a letter is not valid UTF-8,
        // so the expected letters can come only from the library's LCID.
        const auto lib = typelib::readTypeLibraries(bytes, u"t.tlb", "UTF-8").at(0);
        EXPECT_EQ(lib.enumerations.at(0).name, Text(1, c.expected) + u"name") << c.lcid;
        EXPECT_EQ(lib.enumerations.at(0).constants.at(0).name, Text(1, c.expected) + u"const") << c.lcid;
    }
}

TEST_F(WidlTest, TheTextReadsBackThroughTheConstantsParser)
{
    const TypeLibrary lib =
        library(idlLibrary("    enum AcLineWeight { acLnWtByLayer = -1, acLnWt000 = 0, acLnWt211 = 211 };\n"
                           "    [hidden] enum AcType { acType = 0x80000000 };\n"
                           "    enum AcEmpty { };\n"
                           "    enum AcLast { acLast = 0x7FFFFFFF };\n"));
    Text text;
    typelib::appendConstantsText(lib, u"t.tlb", text);
    // The same library is added again under another banner, as in a constants file made from
    // several libraries, so each enumeration stands in the text twice.
    typelib::appendConstantsText(lib, u"again.tlb", text);
    const LineList lines = splitLines(decodeText(typelib::constantsFileBytes(text), "windows-1252"));
    const ConstantTable table(lines);
    // Repeated names are listed again in the order of the text, not merged.
    EXPECT_EQ(table.typeNames().toVector(),
              (std::vector<Text>{u"AcLineWeight", u"AcType", u"AcEmpty", u"AcLast", u"AcLineWeight", u"AcType",
                                 u"AcEmpty", u"AcLast"}));
    LineList listing;
    // One name collects the constants of both its sections, 3 + 3 lines, and shows them as signed
    // decimals: $FFFFFFFF is back to -1.
    constantListing(lines, u"AcLineWeight", listing);
    EXPECT_EQ(listing.toVector(),
              (std::vector<Text>{u"acLnWtByLayer = -1", u"acLnWt000 = 0", u"acLnWt211 = 211", u"acLnWtByLayer = -1",
                                 u"acLnWt000 = 0", u"acLnWt211 = 211"}));
    // The listing holds indexes, to be passed to table.value; there are two, one from each copy.
    const std::vector<std::uint32_t> last = table.listing(u"AcLast");
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(table.value(last[0]), 0x7FFFFFFF);
    const std::vector<std::uint32_t> type = table.listing(u"AcType");
    ASSERT_EQ(type.size(), 2u);
    // $80000000 has to wrap to the lowest signed value, not become 2147483648.
    EXPECT_EQ(table.value(type[0]), INT32_MIN);
    // AcLast follows directly in the text, and its constant must not be counted to the empty
    // enumeration before it.
    EXPECT_TRUE(table.listing(u"AcEmpty").empty());
}

}  // namespace
}  // namespace vantrel::test
