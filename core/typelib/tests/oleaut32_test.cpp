// The core's reader against oleaut32 (Windows only; under Wine, Wine's oleaut32): for every
// file of Wine's folder of Windows programs, both find the same TYPELIB resources, and the
// text of each library is the same line for line, banner lines aside. A difference names
// the file, the library, the enumeration and the line.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "oleaut32_listing.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

const std::filesystem::path kWineFolder = L"Z:\\usr\\lib\\x86_64-linux-gnu\\wine\\x86_64-windows";

std::vector<std::string> linesOf(const typelib::TypeLibrary& lib)
{
    Text text;
    typelib::appendConstantsText(lib, u"", text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u"\r\n", start)) != Text::npos; start = end + 2)
        lines.push_back(toUtf8(TextView(text).substr(start, end - start)));
    return lines;
}

// Empty when both agree; otherwise where they first differ.
std::string difference(const typelib::TypeLibrary& ours, const typelib::TypeLibrary& theirs)
{
    const std::vector<std::string> a = linesOf(ours);
    const std::vector<std::string> b = linesOf(theirs);
    std::string enumeration = "(none)";
    for (std::size_t i = 1; i < std::max(a.size(), b.size()); ++i) {  // line 0 is the banner
        const std::string left = i < a.size() ? a[i] : "(no line)";
        const std::string right = i < b.size() ? b[i] : "(no line)";
        if (left != right)
            return "enum " + enumeration + ", line " + std::to_string(i + 1) + ":\n  vantrel:  " + left +
                "\n  oleaut32: " + right;
        if (left.rfind("// Constants for enum ", 0) == 0)
            enumeration = left.substr(22);
    }
    if (a.at(0) != b.at(0))  // the banners, the path aside: name, version and GUID
        return "banner:\n  vantrel:  " + a[0] + "\n  oleaut32: " + b[0];
    return {};
}

class Oleaut32Reference : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code error;
        if (!std::filesystem::is_directory(kWineFolder, error))
            VANTREL_SKIP_WITHOUT_PACKAGE("libwine", "Wine's folder of Windows programs is not reachable as Z:");
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override { ::CoUninitialize(); }
};

TEST_F(Oleaut32Reference, EveryWineTypeLibraryReadsAsOleaut32ReadsIt)
{
    std::size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kWineFolder)) {
        if (!entry.is_regular_file())
            continue;
        // libwine-dev puts its import libraries (ar archives) beside the programs: no
        // program file, so neither reader is asked.
        if (entry.path().extension() == ".a")
            continue;
        const std::wstring path = entry.path().wstring();
        const std::string file = entry.path().filename().string();
        const std::string bytes = platform::readFileDenyWriters(entry.path());
        std::vector<typelib::TypeLibrary> ours;
        std::string ourError;
        try {
            ours = typelib::readTypeLibraries(bytes, fromUtf8(file));
        } catch (const Error& e) {
            ourError = e.what();
        }
        std::vector<typelib::TypeLibrary> theirs;
        try {
            theirs = oleaut32Libraries(path);
        } catch (const std::exception& e) {
            ADD_FAILURE() << file << ": oleaut32: " << e.what();
            continue;
        }
        if (!ourError.empty()) {
            EXPECT_TRUE(theirs.empty()) << ourError << ", but oleaut32 reads " << theirs.size() << " libraries";
            continue;
        }
        ASSERT_EQ(ours.size(), theirs.size()) << file;
        for (std::size_t l = 0; l < ours.size(); ++l) {
            EXPECT_EQ(toUtf8(ours[l].resource), toUtf8(theirs[l].resource)) << file;
            const std::string diff = difference(ours[l], theirs[l]);
            EXPECT_TRUE(diff.empty()) << file << ", library " << toUtf8(ours[l].name) << ", " << diff;
            ++compared;
        }
    }
    EXPECT_GE(compared, 7u) << "fewer libraries than the seven named in the README's table of Wine's files";
}

}  // namespace
}  // namespace vantrel::test
