// Wine's own type libraries, real files written by another compiler: every file in Wine's
// folder of Windows programs that holds a type library reads, and its text reads back
// through the constants file's parser to the same names and values.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "vantrel/constants/constants.h"
#include "vantrel/files/decoding.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/model_text.h"
#include "vantrel/typelib/object_model.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

using typelib::TypeLibrary;

#ifdef _WIN32
// Wine maps drive Z: to the Linux root by default, so under Wine this names the same folder as the
// other branch.
const std::filesystem::path kWineFolder = L"Z:\\usr\\lib\\x86_64-linux-gnu\\wine\\x86_64-windows";
#else
const std::filesystem::path kWineFolder = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
#endif

std::string bytesOf(const std::filesystem::path& path)
{
    return platform::readFileDenyWriters(path);
}

// The libraries' text, read back: every enumeration under its written name with every
// constant's name and value, in order.
void expectReadsBack(const std::vector<TypeLibrary>& libraries, const std::string& file)
{
    // The file's libraries all go into one text and so into one table, which is why the counting
    // below runs across libraries and not within one.
    Text text;
    for (const TypeLibrary& lib : libraries)
        typelib::appendConstantsText(lib, u"Z:\\wine\\" + fromUtf8(file), text);
    // The text is turned into a file's bytes and decoded again, so the encoding is tested along
    // with the parser.
    const LineList lines = splitLines(decodeText(typelib::constantsFileBytes(text), "UTF-8"));
    const ConstantTable table(lines);
    // Position in the table's list of types. It is not reset for each library: after a first
    // library of 3 enumerations, the second library's first one is type 3.
    std::uint32_t type = 0;
    for (const TypeLibrary& lib : libraries) {
        for (std::uint32_t e = 0; e < lib.enumerations.size(); ++e, ++type) {
            // Guards the indexing that follows. A failed ASSERT leaves only this function, so the
            // caller goes on to the next file.
            ASSERT_LT(type, table.typeNames().size()) << file;
            const TextView name = typelib::writtenName(lib, e);
            ASSERT_EQ(table.typeNames()[type], name) << file;
            // The listing of a name gathers every block of that name, in file order: this
            // block's constants follow those of the earlier blocks of the same name.
            const std::vector<std::uint32_t> listed = table.listing(name);
            // Number of constants in earlier blocks of the same name. With blocks A of 3
            // constants, B of 2 and A of 4, the second A has offset 3 and is checked against
            // entries 3 to 6 of a listing of 7.
            std::size_t offset = 0;
            // Counts the enumerations passed in the same order as type, so the walk stops just
            // before the current block. Once it equals type, the inner loop ends at once for the
            // libraries that remain.
            std::uint32_t walked = 0;
            for (const TypeLibrary& l : libraries)
                for (std::uint32_t k = 0; k < l.enumerations.size() && walked < type; ++k, ++walked)
                    if (typelib::writtenName(l, k) == name)
                        offset += l.enumerations[k].constants.size();
            const auto& constants = lib.enumerations[e].constants;
            // At least, not exactly: later blocks of the same name lengthen the listing too. The
            // first A above needs 3 entries and finds 7.
            ASSERT_GE(listed.size(), offset + constants.size()) << file << " " << toUtf8(name);
            for (std::size_t c = 0; c < constants.size(); ++c) {
                EXPECT_EQ(table.name(listed[offset + c]), constants[c].name) << file << " " << toUtf8(name);
                EXPECT_EQ(table.value(listed[offset + c]), constants[c].value)
                    << file << " " << toUtf8(constants[c].name);
            }
        }
    }
    // The loop shows that each enumeration is in the table; this shows that the table holds no
    // further types, type now being the total over the libraries.
    EXPECT_EQ(type, table.typeNames().size()) << file;
}

class WineTypeLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The overload with an error code does not throw, so a folder that is missing or can't be
        // examined leads to the skip below.
        std::error_code error;
        if (!std::filesystem::is_directory(kWineFolder, error))
            VANTREL_SKIP_WITHOUT_PACKAGE("libwine", "no Wine installed (" + kWineFolder.string() + ")");
    }
};

TEST_F(WineTypeLibraries, EveryFileHoldingATypeLibraryReadsAndItsTextReadsBack)
{
    // Names of the files that gave libraries, held against a fixed list at the end.
    std::set<std::string> holding;
    for (const auto& entry : std::filesystem::directory_iterator(kWineFolder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string file = entry.path().filename().string();
        // libwine-dev puts its import libraries (ar archives) beside the programs.
        if (entry.path().extension() == ".a")
            continue;
        const std::string bytes = bytesOf(entry.path());
        std::vector<TypeLibrary> libraries;
        // The handler compares the whole message, so a library that is present but fails to read
        // gives another text and fails the test.
        try {
            // The code page is given outright so that the result does not hang on the machine's
            // own. This overload reads with Parts::constants, which is enough for the constants
            // text.
            libraries = typelib::readTypeLibraries(bytes, fromUtf8(file), "UTF-8");
        } catch (const Error& e) {
            // Wine's files are sound: a file that fails holds no type library at all.
            EXPECT_EQ(e.message(), fromUtf8(file) + u": no type library inside (no TYPELIB resource)");
            continue;
        }
        holding.insert(file);
        // In the test's own body a failed ASSERT ends the whole test, unlike those inside
        // expectReadsBack, which return to this loop.
        ASSERT_FALSE(libraries.empty()) << file;
        for (const TypeLibrary& lib : libraries)
            EXPECT_FALSE(lib.name.empty()) << file;
        expectReadsBack(libraries, file);
    }
    // Without this list the test would also pass if the reader reported no type library for every
    // file.
    for (const char* file :
         {"stdole2.tlb", "stdole32.tlb", "mshtml.tlb", "activeds.tlb", "scrrun.dll", "msxml3.dll", "wshom.ocx"})
        EXPECT_EQ(holding.count(file), 1u) << file << " holds no type library";
}

TEST_F(WineTypeLibraries, Stdole2HoldsOleAutomationsEnumerations)
{
    const auto libs = typelib::readTypeLibraries(bytesOf(kWineFolder / "stdole2.tlb"), u"stdole2.tlb", "UTF-8");
    // An ASSERT, since the lines below index libs[0].
    ASSERT_EQ(libs.size(), 1u);
    EXPECT_EQ(libs[0].name, u"stdole");
    EXPECT_EQ(libs[0].majorVersion, 2);
    EXPECT_EQ(libs[0].minorVersion, 0);
    EXPECT_EQ(typelib::guidText(libs[0].guid), u"{00020430-0000-0000-C000-000000000046}");
    Text text;
    // The path is only text for the heading; the bytes were read from kWineFolder.
    typelib::appendConstantsText(libs[0], u"C:\\windows\\system32\\stdole2.tlb", text);
    // Compared whole, so the CRLF line ends, blank lines, order and eight-digit hexadecimal count
    // as much as the values.
    EXPECT_EQ(toUtf8(text),
              "// Type library stdole 2.0 {00020430-0000-0000-C000-000000000046}, from "
              "C:\\windows\\system32\\stdole2.tlb\r\n\r\n"
              "// Constants for enum OLE_TRISTATE\r\ntype\r\n  OLE_TRISTATE = TOleEnum;\r\nconst\r\n"
              "  Unchecked = $00000000;\r\n  Checked = $00000001;\r\n  Gray = $00000002;\r\n\r\n"
              "// Constants for enum LoadPictureConstants\r\ntype\r\n  LoadPictureConstants = TOleEnum;\r\nconst\r\n"
              "  Default = $00000000;\r\n  Monochrome = $00000001;\r\n  VgaColor = $00000002;\r\n  Color = "
              "$00000004;\r\n\r\n");
}

// The object model's texts of a real library, the same on every platform: this test runs on
// Linux and, in the Windows build, under Wine.
TEST_F(WineTypeLibraries, Stdole2GivesTheSameVlaFunctionsAndIdlEverywhere)
{
    // The constants alone would not do here: the functions and the IDL come from the libraries'
    // members, so Parts::members is asked for.
    const typelib::ObjectModel model = typelib::objectModel(typelib::readTypeLibraries(
        bytesOf(kWineFolder / "stdole2.tlb"), u"stdole2.tlb", "UTF-8", typelib::Parts::members));
    // Each line holds the name, the accepted argument counts with Object included, and the forms.
    // vla-Clone has two forms that differ in an argument's name, yet one count, 2. The order
    // ignores case, so hFont follows Height. An apostrophe marks an out argument.
    EXPECT_EQ(toUtf8(typelib::vlaText(typelib::vlaCatalogue(model))),
              "vla-AddRefHfont\t2\t(vla-AddRefHfont Object hFont)\n"
              "vla-Clone\t2\t(vla-Clone Object 'ppenum) | (vla-Clone Object 'ppfont)\n"
              "vla-FontChanged\t2\t(vla-FontChanged Object PropertyName)\n"
              "vla-get-Attributes\t1\t(vla-get-Attributes Object)\n"
              "vla-get-Bold\t1\t(vla-get-Bold Object)\n"
              "vla-get-Charset\t1\t(vla-get-Charset Object)\n"
              "vla-get-CurDC\t1\t(vla-get-CurDC Object)\n"
              "vla-get-Handle\t1\t(vla-get-Handle Object)\n"
              "vla-get-Height\t1\t(vla-get-Height Object)\n"
              "vla-get-hFont\t1\t(vla-get-hFont Object)\n"
              "vla-get-hPal\t1\t(vla-get-hPal Object)\n"
              "vla-get-Italic\t1\t(vla-get-Italic Object)\n"
              "vla-get-KeepOriginalFormat\t1\t(vla-get-KeepOriginalFormat Object)\n"
              "vla-get-Name\t1\t(vla-get-Name Object)\n"
              "vla-get-Size\t1\t(vla-get-Size Object)\n"
              "vla-get-Strikethrough\t1\t(vla-get-Strikethrough Object)\n"
              "vla-get-Type\t1\t(vla-get-Type Object)\n"
              "vla-get-Underline\t1\t(vla-get-Underline Object)\n"
              "vla-get-Weight\t1\t(vla-get-Weight Object)\n"
              "vla-get-Width\t1\t(vla-get-Width Object)\n"
              "vla-IsEqual\t2\t(vla-IsEqual Object pfontOther)\n"
              "vla-Next\t4\t(vla-Next Object celt rgvar 'pceltFetched)\n"
              "vla-PictureChanged\t1\t(vla-PictureChanged Object)\n"
              "vla-put-Bold\t2\t(vla-put-Bold Object Bold)\n"
              "vla-put-Charset\t2\t(vla-put-Charset Object Charset)\n"
              "vla-put-hPal\t2\t(vla-put-hPal Object hPal)\n"
              "vla-put-Italic\t2\t(vla-put-Italic Object Italic)\n"
              "vla-put-KeepOriginalFormat\t2\t(vla-put-KeepOriginalFormat Object KeepOriginalFormat)\n"
              "vla-put-Name\t2\t(vla-put-Name Object Name)\n"
              "vla-put-Size\t2\t(vla-put-Size Object Size)\n"
              "vla-put-Strikethrough\t2\t(vla-put-Strikethrough Object Strikethrough)\n"
              "vla-put-Underline\t2\t(vla-put-Underline Object Underline)\n"
              "vla-put-Weight\t2\t(vla-put-Weight Object Weight)\n"
              "vla-ReleaseHfont\t2\t(vla-ReleaseHfont Object hFont)\n"
              "vla-Render\t11\t(vla-Render Object hdc x y cx cy xSrc ySrc cxSrc cySrc prcWBounds)\n"
              "vla-Reset\t1\t(vla-Reset Object)\n"
              "vla-SaveAsFile\t4\t(vla-SaveAsFile Object pstm fSaveMemCopy 'pcbSize)\n"
              "vla-SelectPicture\t4\t(vla-SelectPicture Object hdcIn 'phdcOut 'phbmpOut)\n"
              "vla-SetHdc\t2\t(vla-SetHdc Object hdc)\n"
              "vla-SetRatio\t3\t(vla-SetRatio Object cyLogical cyHimetric)\n"
              "vla-Skip\t2\t(vla-Skip Object celt)\n");
    // The IDL, 7,350 bytes, by its FNV-1a digest.
    const std::string idl = toUtf8(typelib::idlText(model));
    // Unsigned 64-bit arithmetic wraps on overflow, which FNV-1a relies on.
    std::uint64_t digest = 0xcbf29ce484222325u;
    // The cast matters where char is signed: byte 0xE9 would otherwise widen to 0xFFFFFFFFFFFFFFE9
    // and alter the digest's upper bits too.
    for (const char c : idl)
        digest = (digest ^ static_cast<std::uint8_t>(c)) * 0x100000001b3u;
    EXPECT_EQ(idl.size(), 7350u);
    // The digest can't show what changed, so a mismatch prints the IDL itself.
    EXPECT_EQ(digest, 0xda4842fda31df512u) << idl;
}

}  // namespace
}  // namespace vantrel::test
