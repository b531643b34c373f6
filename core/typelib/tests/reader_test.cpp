// The readers over libraries and images built in code: PE32 and PE32+ images, several and
// named TYPELIB resources, aliases, and the pieces of the text.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "vantrel/test_support.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

using typelib::TypeLibrary;

// The enumerations most tests here build from: a visible one with a small, a negative and a large
// value, and a hidden one with no constants, so that neither flag nor emptiness can make the
// reader drop an entry unnoticed.
const std::vector<FixtureEnum> kColours = {
    {"AcColor", false, {{"acRed", 1}, {"acByLayer", -1}, {"acHuge", 0x40000000}}}, {"AcHidden", true, {}}};

TEST(TypeLibraryReader, ReadsAStandaloneLibrary)
{
    // The third argument is the LCID that comes back as lib.lcid below; the empty list is the
    // aliases.
    const auto libs = typelib::readTypeLibraries(msftLibrary(kColours, {}, 0x0409).bytes, u"a.tlb", "UTF-8");
    ASSERT_EQ(libs.size(), 1u);
    const TypeLibrary& lib = libs[0];
    EXPECT_EQ(lib.name, u"Fixture");
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 2);
    EXPECT_EQ(lib.lcid, 0x0409u);
    // Bytes 10 to 1F in ascending order give this text: the first three groups are little-endian
    // numbers, so their bytes appear reversed, while the last two groups keep file order.
    EXPECT_EQ(typelib::guidText(lib.guid), u"{13121110-1514-1716-1819-1A1B1C1D1E1F}");
    // The file is the library itself, so there is no resource to name.
    EXPECT_EQ(lib.resource, u"");
    ASSERT_EQ(lib.enumerations.size(), 2u);
    EXPECT_EQ(lib.enumerations[0].name, u"AcColor");
    EXPECT_FALSE(lib.enumerations[0].hidden);
    ASSERT_EQ(lib.enumerations[0].constants.size(), 3u);
    EXPECT_EQ(lib.enumerations[0].constants[1].name, u"acByLayer");
    // Values are signed 32-bit numbers: a stored FFFFFFFF has to come back as -1.
    EXPECT_EQ(lib.enumerations[0].constants[1].value, -1);
    EXPECT_EQ(lib.enumerations[0].constants[2].value, 0x40000000);
    EXPECT_TRUE(lib.enumerations[1].hidden);
    EXPECT_TRUE(lib.enumerations[1].constants.empty());
}

TEST(TypeLibraryReader, ReadsEveryTypeLibResourceOfPe32AndPe32PlusImages)
{
    // The two libraries differ only in name, which is what shows below that each resource led to
    // its own bytes.
    const std::string first = msftLibrary(kColours, {}, 0, false, "First").bytes;
    const std::string second = msftLibrary(kColours, {}, 0, false, "Second").bytes;
    for (const bool pe32 : {false, true}) {
        // Five resources, of which three are TYPELIB. The version and REGISTRY entries hold bytes
        // that are no library, so reading them by mistake would show as an error or a wrong count.
        const PeFixture image = peImage({{u"", 16, {{1, u"", "version"}}},
                                         {u"TYPELIB", 0, {{1, u"", first}, {2, u"", second}, {0, u"EXTRA", first}}},
                                         {u"REGISTRY", 0, {{101, u"", "HKCR"}}}},
                                        pe32);
        const auto libs = typelib::readTypeLibraries(image.bytes, u"a.dll", "UTF-8");
        ASSERT_EQ(libs.size(), 3u) << pe32;
        EXPECT_EQ(libs[0].name, u"First");
        // A resource with a number is known by its decimal text, one with a name by that name, as
        // EXTRA below.
        EXPECT_EQ(libs[0].resource, u"1");
        EXPECT_EQ(libs[1].name, u"Second");
        EXPECT_EQ(libs[1].resource, u"2");
        EXPECT_EQ(libs[2].resource, u"EXTRA");
        EXPECT_EQ(libs[1].enumerations.at(0).constants.at(1).value, -1);
    }
}

TEST(TypeLibraryReader, TheTypeLibResourceTypeIsFoundWhateverItsCase)
{
    // Resource type names are compared without regard to case, so this odd spelling must still be
    // found.
    const PeFixture image = peImage({{u"typeLib", 0, {{1, u"", msftLibrary(kColours).bytes}}}});
    EXPECT_EQ(typelib::readTypeLibraries(image.bytes, u"a.dll", "UTF-8").size(), 1u);
}

TEST(TypeLibraryReader, AliasesOfEnumerationsAreKeptAndNameGeneratedOnes)
{
    // Two names of the kinds compilers generate, one ordinary tag name, and a generated name that
    // gets no alias.
    const std::vector<FixtureEnum> enums = {{"__MIDL___MIDL_itf_acax_0000_0001", false, {{"acRed", 1}}},
                                            {"__WIDL_acax_generated_name_0000000C", false, {{"acBlue", 2}}},
                                            {"tagAcKept", false, {{"acKept", 3}}},
                                            {"__MIDL___MIDL_itf_acax_0000_0002", false, {{"acAlone", 4}}}};
    // Each alias gives the index of its enumeration. Index 0 is named twice, to settle which alias
    // wins; index 3 is not named at all.
    const auto lib = typelib::readTypeLibraries(
        msftLibrary(enums, {{"AcColor", 0}, {"AcColour", 0}, {"AcBlue", 1}, {"AcKept", 2}}).bytes, u"a.tlb",
        "UTF-8")[0];
    ASSERT_EQ(lib.aliases.size(), 4u);
    EXPECT_EQ(lib.aliases[1].name, u"AcColour");
    EXPECT_EQ(lib.aliases[1].enumeration, 0u);
    EXPECT_EQ(typelib::writtenName(lib, 0), u"AcColor");  // the first alias
    EXPECT_EQ(typelib::writtenName(lib, 1), u"AcBlue");
    // An alias exists here too, but it replaces generated names only, so the tag stays.
    EXPECT_EQ(typelib::writtenName(lib, 2), u"tagAcKept");
    EXPECT_EQ(typelib::writtenName(lib, 3), u"__MIDL___MIDL_itf_acax_0000_0002");  // no alias names it
}

TEST(TypeLibraryText, ALibraryFromAnotherResourceIsNamedAsLoadTypeLibNamesIt)
{
    // Version and GUID are left at their defaults, and without enumerations the text is the banner
    // and a blank line.
    TypeLibrary lib;
    lib.name = u"X";
    lib.resource = u"3";
    Text out;
    typelib::appendConstantsText(lib, u"C:\\a.dll", out);
    EXPECT_EQ(out, u"// Type library X 0.0 {00000000-0000-0000-0000-000000000000}, from C:\\a.dll\\3\r\n\r\n");
}

TEST(TypeLibraryText, ControlCharactersInNamesCannotBreakALine)
{
    // A damaged library whose names hold line breaks and U+0000 (which ends the text for the
    // constants file's reader) still gives one line per name.
    TypeLibrary lib;
    // The length is passed because the constructor without it would stop at U+0000.
    lib.name = Text(u"A\0B", 3);
    lib.resource = u"2\r\ntype";
    // Written raw, this name would start a type section of its own in the constants file.
    lib.enumerations.push_back({u"E\ntype\nX = TOleEnum;", false, {{Text(u"c\0\r", 3), 1}}});
    Text out;
    typelib::appendConstantsText(lib, u"a\tb.dll", out);
    // Each control character becomes one U+FFFD, so the CR LF in the resource name gives two. The
    // path is treated like the names: its tab is replaced as well.
    EXPECT_EQ(out,
              u"// Type library A\uFFFDB 0.0 {00000000-0000-0000-0000-000000000000}, from "
              u"a\uFFFDb.dll\\2\uFFFD\uFFFDtype\r\n\r\n"
              u"// Constants for enum E\uFFFDtype\uFFFDX = TOleEnum;\r\ntype\r\n  E\uFFFDtype\uFFFDX = TOleEnum; = "
              u"TOleEnum;\r\n"
              u"const\r\n  c\uFFFD\uFFFD = $00000001;\r\n\r\n");
}

TEST(TypeLibraryText, TheFileIsUtf8WithAByteOrderMark)
{
    EXPECT_EQ(typelib::constantsFileBytes(u"\u00E9"), "\xEF\xBB\xBF\xC3\xA9");
    // Even an empty text gets the mark.
    EXPECT_EQ(typelib::constantsFileBytes(u""), "\xEF\xBB\xBF");
}

TEST(TypeLibraryCodePages, LcidsGiveTheirLanguagesAnsiCodePage)
{
    // Neither zero nor 0x0400, whose language part is zero, names a language, so both give 0 for
    // "no code page".
    EXPECT_EQ(typelib::codePageOfLcid(0), 0u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0400), 0u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0409), 1252u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0411), 932u);
    // The low ten bits are the language, the rest the sublanguage. 0x0804 and 0x0404 share
    // language 4 but differ in code page, as 0x081A and 0x0C1A share 0x1A, so the language alone
    // cannot decide.
    EXPECT_EQ(typelib::codePageOfLcid(0x0804), 936u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0404), 950u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0412), 949u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0419), 1251u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0405), 1250u);
    EXPECT_EQ(typelib::codePageOfLcid(0x081A), 1250u);
    EXPECT_EQ(typelib::codePageOfLcid(0x0C1A), 1251u);
}

TEST(TypeLibraryCodePages, NamesOfLcidZeroAreDecodedByTheAnsiCodePageGiven)
{
    std::string bytes = msftLibrary({{"Qname", false, {}}}).bytes;
    // One byte replaces one byte, so every offset in the library stays right. 82 alone is not
    // valid UTF-8 and decodes to U+FFFD.
    bytes[bytes.find("Qname")] = '\x82';
#ifdef _WIN32
    const char* const shiftJis = "932";
#else
    const char* const shiftJis = "Shift_JIS";
#endif
    // 82 A0 is あ in Shift_JIS: the byte after the first is the "n" of the name.
    EXPECT_EQ(typelib::readTypeLibraries(bytes, u"a.tlb", "UTF-8")[0].enumerations[0].name, u"\uFFFDname");
    // The name's bytes are now 82 A0 61 6D 65: five bytes, but four characters in Shift_JIS.
    bytes[bytes.find("name")] = '\xA0';
    EXPECT_EQ(typelib::readTypeLibraries(bytes, u"a.tlb", shiftJis)[0].enumerations[0].name, u"\u3042ame");
}

}  // namespace
}  // namespace vantrel::test
