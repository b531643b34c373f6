// The Windows side of the platform: share modes that keep writers out, devices and folders
// in place of files, the system's ANSI code page and its collation. The tests run with
// LC_ALL=ja_JP.UTF-8 (core/platform/tests/CMakeLists.txt), which under Wine makes the ANSI code page 932.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/collation/collation.h"
#include "vantrel/files/reference_data.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

Text systemMessage(DWORD error)
{
    wchar_t* buffer = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    Text message(reinterpret_cast<const char16_t*>(buffer));
    ::LocalFree(buffer);
    return message;
}

// The open error with the system's text for error, which ends in a line break the message
// must not keep.
Text openMessage(const fs::path& path, DWORD error)
{
    Text reason = systemMessage(error);
    EXPECT_TRUE(reason.ends_with(u"\r\n")) << toUtf8(reason);
    while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' '))
        reason.pop_back();
    EXPECT_FALSE(reason.empty());
    return test::openMessage(path, reason);
}

// A handle of this process on the file, as another program would hold it.
class OpenHandle {
public:
    OpenHandle(const fs::path& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~OpenHandle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    OpenHandle(const OpenHandle&) = delete;
    OpenHandle& operator=(const OpenHandle&) = delete;
    bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(ExecutableDirectory, HoldsTheTestProgram)
{
    const fs::path dir = platform::executableDirectory();
    ASSERT_FALSE(dir.native().empty());
    EXPECT_EQ(dir.native().back(), L'\\');
    EXPECT_TRUE(fs::is_regular_file(dir / "core_win32_test.exe")) << dir;
}

TEST(IsRegularFile, OnlyDiskFiles)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::pair<fs::path, bool> cases[] = {
        {dir.write("Vantrel.txt", "type\n"), true},
        {dir.write("empty.txt", ""), true},
        {dir.path() / "missing.txt", false},
        {dir.path() / "folder", false},
        {dir.path() / "NUL", false},
        {dir.path() / "CON", false},
        {L"NUL", false},
    };
    for (const auto& [path, regular] : cases)
        EXPECT_EQ(platform::isRegularFile(path), regular) << path;
}

// A link is made only where the system lets this user make one, and shows it in the
// folder (Wine 8 reports success but shows none).
bool makeLink(const fs::path& link, const fs::path& target)
{
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0)
        return false;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(link.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    return true;
}

TEST(IsRegularFile, DanglingLinkIsAbsent)
{
    TempDir dir;
    const fs::path link = dir.path() / "NcadFuncList.txt";
    if (!makeLink(link, dir.path() / "gone.txt"))
        GTEST_SKIP() << "this system makes no symbolic link here";
    EXPECT_FALSE(platform::isRegularFile(link));
}

TEST(ReadFileDenyWriters, FailuresGiveTheOpenErrorWithTheSystemsReason)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::pair<fs::path, DWORD> cases[] = {
        {dir.path() / "missing.txt", ERROR_FILE_NOT_FOUND},
        {dir.path() / "folder", ERROR_ACCESS_DENIED},
        {dir.path() / "NUL", ERROR_INVALID_FUNCTION},
    };
    for (const auto& [path, error] : cases)
        EXPECT_VANTREL_ERROR(platform::readFileDenyWriters(path), openMessage(path, error)) << path;
}

TEST(ReadFileDenyWriters, RefusesAFileAnotherProgramIsWriting)
{
    TempDir dir;
    const fs::path file = dir.write("NcadFuncList.txt", "CAR\r\n");
    {
        const OpenHandle writer(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.valid());
        EXPECT_VANTREL_ERROR(platform::readFileDenyWriters(file), openMessage(file, ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(platform::readFileDenyWriters(file), "CAR\r\n") << "the writer has gone";
}

TEST(ReadFileDenyWriters, SharesWithReadersAndKeepsNoHandle)
{
    TempDir dir;
    const fs::path file = dir.write("Vantrel.txt", std::string(100000, 'x'));
    {
        const OpenHandle reader(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.valid());
        EXPECT_EQ(platform::readFileDenyWriters(file).size(), 100000u);
    }
    // A handle that shares nothing opens only when no other handle is left.
    EXPECT_TRUE(OpenHandle(file, GENERIC_READ | GENERIC_WRITE, 0).valid()) << "the read left a handle open";
}

TEST(LoadReferenceData, FileBeingWrittenIsReportedAndTheOthersLoad)
{
    TempDir dir;
    dir.write("BcadAtomsFamily.txt", "(\"CAR\" \"CDR\")\r\n");
    const fs::path ncad = dir.write("NcadFuncList.txt", "abs\r\ncar\r\n");
    dir.write("Vantrel.txt", "acBoolean\r\nacFalse = 0\r\n");
    const OpenHandle writer(ncad, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.valid());
    const ReferenceData data = loadReferenceData(dir.path());
    EXPECT_EQ(data.errors, std::vector<Text>{openMessage(ncad, ERROR_SHARING_VIOLATION)});
    EXPECT_EQ(data.bcadtxtSL, (LineList{u"CAR", u"CDR"}));
    EXPECT_TRUE(data.ncadtxtSL.empty());
    EXPECT_EQ(data.vantrelSL, (LineList{u"acBoolean", u"acFalse = 0"}));
}

TEST(AnsiCodePage, IsTheSystemsAndDecodesShiftJis)
{
    if (::GetACP() != 932)
        GTEST_SKIP() << "the ANSI code page here is " << ::GetACP() << ", not 932 (LC_ALL=ja_JP.UTF-8 under Wine)";
    EXPECT_EQ(platform::ansiCodePage(), "932");
    TempDir dir;
    // あ, ア, ソ (whose second byte is a backslash), half-width ｱ; no byte-order mark.
    dir.write("NcadFuncList.txt", "\x82\xA0\r\n\x83\x41\r\n\x83\x5C\r\n\xB1\r\n");
    const ReferenceData data = loadReferenceData(dir.path());
    EXPECT_EQ(data.ncadtxtSL, (LineList{u"\u3042", u"\u30A2", u"\u30BD", u"\uFF71"}));
}

// Names a LISP developer meets, with hyphens, underscores, digits, case pairs and accents.
const std::vector<Text> kNames = {
    u"vl-load-com",
    u"vlax-get-acad-object",
    u"VLA-GET-NAME",
    u"vla-get-name",
    u"vla-put-name",
    u"vlax-ename->vla-object",
    u"_ACAD_STRLSORT",
    u"acad_strlsort",
    u"car",
    u"CAR",
    u"cdr",
    u"cadr",
    u"caddr",
    u"entmod",
    u"entget",
    u"getvar",
    u"setvar",
    u"ssget",
    u"ssname",
    u"sslength",
    u"atoi",
    u"atof",
    u"itoa",
    u"rtos",
    u"angtos",
    u"*error*",
    u"1+",
    u"1-",
    u"abs",
    u"école",
    u"ecole",
    u"ÉCOLE-Ê",
    u"ÄÖÜ-TEST",
    u"ÅNGSTRÖM",
    u"あいう",
    u"アイウ",
    u"",
};

int compareNames(TextView a, TextView b)
{
    return ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(a.data()),
                             static_cast<int>(a.size()), reinterpret_cast<const wchar_t*>(b.data()),
                             static_cast<int>(b.size()), nullptr, nullptr, 0);
}

TEST(SortNames, IsTheSystemsOrderIgnoringCaseAndStable)
{
    std::vector<Text> expected = kNames;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Text& a, const Text& b) { return compareNames(a, b) == CSTR_LESS_THAN; });
    LineList names(kNames);
    sortNames(names);
    EXPECT_EQ(names.toVector(), expected);
    EXPECT_EQ(sortedNames(LineList(kNames)), names);

    // Each neighbour pair in the order CompareStringEx gives, and equal pairs in file order.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_NE(compareNames(names[i - 1], names[i]), CSTR_GREATER_THAN)
            << toUtf8(names[i - 1]) << " / " << toUtf8(names[i]);
    const std::vector<Text> sorted = names.toVector();
    const auto at = [&sorted](TextView name) { return std::find(sorted.begin(), sorted.end(), name) - sorted.begin(); };
    EXPECT_LT(at(u"VLA-GET-NAME"), at(u"vla-get-name")) << "case pairs keep their order";
    EXPECT_LT(at(u"car"), at(u"CAR"));
    // Windows' word sort weighs hyphens lightly.
    EXPECT_LT(at(u"vlax-get-acad-object"), at(u"vl-load-com"));
    EXPECT_EQ(sorted.front(), u"");
}

}  // namespace
}  // namespace vantrel
