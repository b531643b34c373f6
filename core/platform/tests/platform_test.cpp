/*
 * Checks the platform services on a POSIX system against real files, links, locks and locales
 * instead of mocks. Tests that touch the disk build what they need in a temporary folder, call the
 * service and compare its result or its error text. Code that changes process-wide state, such as
 * the working directory, the user or the environment, runs in a child process and hands its result
 * back as a string for the parent to check. Locale cases are rows of name, variables and expected
 * text, run through withEnvironment.
 */
#include "vantrel/platform/platform.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/platform/file_bytes.h"
#include "vantrel/run_program.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::runInChild;
using test::TempDir;

using test::openMessage;

TEST(ExecutableDirectory, IsTheTestBinarysDirectoryFromAnyWorkingDirectory)
{
    // The child moves here before asking, so an answer built from the working directory would not
    // match.
    TempDir elsewhere;
    // Joining with an empty name adds the final separator, so /b/tests becomes /b/tests/.
    // canonical resolves links first, because the comparison is on exact text.
    const std::string expected = (fs::canonical(VANTREL_TEST_BINARY_DIR) / "").string();
    const std::string found = runInChild([&] {
        if (::chdir(elsewhere.path().c_str()) != 0)
            throw std::runtime_error("chdir failed");
        return platform::executableDirectory().string();
    });
    EXPECT_EQ(found, expected);
    // Stops here on an empty result, since back() on an empty string is undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), '/');
}

TEST(IsRegularFile, OnlyRegularFilesAfterLinks)
{
    TempDir dir;
    const fs::path file = dir.write("file.txt", "A");
    dir.write("empty.txt", "");
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink(file, dir.path() / "linkToFile");
    fs::create_symlink(dir.path() / "linkToFile", dir.path() / "linkToLink");
    fs::create_symlink(dir.path() / "folder", dir.path() / "linkToFolder");
    fs::create_symlink(dir.path() / "gone.txt", dir.path() / "dangling");
    // A link to itself can never be resolved. The table expects a plain false for it, as for the
    // dangling link.
    fs::create_symlink(dir.path() / "loop", dir.path() / "loop");
    // Nothing holds the other end of this fifo, so a check that opened it for blocking reads would
    // hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);

    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir.path() / "socket").string();
    // Strictly less leaves room for the terminating zero, which the copy below includes through
    // size() + 1.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const std::pair<const char*, bool> cases[] = {
        {"file.txt", true}, {"empty.txt", true},     {"linkToFile", true}, {"linkToLink", true},
        {"folder", false},  {"linkToFolder", false}, {"dangling", false},  {"loop", false},
        {"fifo", false},    {"socket", false},       {"missing", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(platform::isRegularFile(dir.path() / name), expected) << name;
    EXPECT_FALSE(platform::isRegularFile("/dev/null")) << "device";
    ::close(sock);
}

TEST(FileIdentity, OneFileUnderEveryNameAndNoOther)
{
    TempDir dir;
    const fs::path file = dir.write("a.tlb", "A");
    // Same content as a.tlb on purpose: identity must not come from comparing bytes.
    dir.write("b.tlb", "A");
    fs::create_symlink(file, dir.path() / "link.tlb");
    fs::create_hard_link(file, dir.path() / "hard.tlb");
    const std::optional<platform::FileIdentity> a = platform::fileIdentity(file);
    // Two empty optionals compare equal, so without this stop the loop below could pass with no
    // identity found at all.
    ASSERT_TRUE(a);
    for (const char* name : {"link.tlb", "hard.tlb", "./a.tlb"})
        EXPECT_EQ(platform::fileIdentity(dir.path() / name), a) << name;
    EXPECT_NE(platform::fileIdentity(dir.path() / "b.tlb"), a);
    EXPECT_FALSE(platform::fileIdentity(dir.path() / "missing.tlb"));
}

TEST(ReadFileDenyWriters, ReadsEveryByte)
{
    TempDir dir;
    std::string bytes;
    // The pattern runs 0, 138, 25 and so on, and repeats after 251 bytes. As 251 is an odd prime,
    // a block of a power-of-two size that was lost, repeated or swapped would shift the pattern
    // and show. The largest product, 299999 * 7919, still fits in 32 bits.
    for (unsigned i = 0; i < 300000; ++i)
        bytes.push_back(static_cast<char>(i * 7919U % 251U));
    // The explicit length 3 keeps the zero byte and the B after it; a plain literal would end at
    // the zero.
    const std::pair<const char*, std::string> cases[] = {
        {"big.bin", bytes},
        {"empty.bin", ""},
        {"nul.bin", std::string("A\0B", 3)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = dir.write(name, content);
        EXPECT_EQ(platform::readFileDenyWriters(file), content);
        EXPECT_EQ(platform::readFileBytesDenyWriters(file).view(), content);
    }
}

TEST(FileBytes, GrowsKeepingItsBytes)
{
    platform::FileBytes bytes;
    EXPECT_EQ(bytes.view(), "");
    bytes.resize(3);
    std::memcpy(bytes.data(), "CAR", 3);
    bytes.resize(100000);
    EXPECT_EQ(bytes.view().substr(0, 3), "CAR");
    bytes.resize(2);
    EXPECT_EQ(bytes.view(), "CA");
    bytes.resize(5);
    // Only the two bytes that survived the shrink are compared. What the three regained bytes hold
    // is left open, so callers must not count on the old R being there.
    EXPECT_EQ(bytes.view().substr(0, 2), "CA");
    EXPECT_EQ(bytes.size(), 5u);
}

TEST(ReadFileDenyWriters, FailuresGiveTheOpenErrorWithTheReason)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    // The first two reasons are the system's own texts for ENOENT and EISDIR. The last two are the
    // platform's wording, for paths that exist but are not regular files.
    const std::pair<fs::path, TextView> cases[] = {
        {dir.path() / "missing.txt", u"No such file or directory"},
        {dir.path() / "folder", u"Is a directory"},
        {dir.path() / "fifo", u"Not a regular file"},
        {"/dev/null", u"Not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        // clang 14 cannot capture a structured binding in a lambda: capture a reference.
        const fs::path& file = path;
        EXPECT_VANTREL_ERROR(platform::readFileDenyWriters(file), openMessage(path, reason)) << path;
        EXPECT_VANTREL_ERROR(platform::readFileBytesDenyWriters(file), openMessage(path, reason)) << path;
    }
}

TEST(ReadFileDenyWriters, ReadFailingAfterTheOpenGivesTheOpenError)
{
    // A regular file of the proc file system that opens but cannot be read at offset 0.
    const fs::path memory = "/proc/self/mem";
    if (!platform::isRegularFile(memory))
        GTEST_SKIP() << "no /proc/self/mem here";
    // Offset 0 stands for address 0 of this process, which is not mapped, so the read fails with
    // EIO although the open succeeded.
    EXPECT_VANTREL_ERROR(platform::readFileDenyWriters(memory), openMessage(memory, u"Input/output error"));
}

TEST(ReadFileDenyWriters, RefusesAFileAnotherProgramIsWriting)
{
    TempDir dir;
    const fs::path file = dir.write("NcadFuncList.txt", "CAR\r\n");
    {
        // The inner scope ends the lock, so the read after it shows that the refusal came from the
        // lock and not from the file.
        const test::LockHolder writer(file, F_WRLCK);
        ASSERT_TRUE(writer.locked());
        EXPECT_VANTREL_ERROR(platform::readFileDenyWriters(file),
                             openMessage(file, u"Another program is writing to the file"));
    }
    EXPECT_EQ(platform::readFileDenyWriters(file), "CAR\r\n") << "the writer has gone";
}

TEST(ReadFileDenyWriters, SharesWithReadersAndReleasesItsLock)
{
    TempDir dir;
    const fs::path file = dir.write("Vantrel.txt", "type\n");
    {
        const test::LockHolder reader(file, F_RDLCK);
        ASSERT_TRUE(reader.locked());
        EXPECT_EQ(platform::readFileDenyWriters(file), "type\n");
    }
    // A write lock conflicts with any read lock left behind. The check comes from another process
    // because a process's own traditional record locks never conflict with each other.
    EXPECT_TRUE(test::anotherProcessCanWriteLock(file)) << "the read lock outlived the read";
}

TEST(ReadFileDenyWriters, RefusesAFileWithoutReadPermission)
{
    TempDir dir;
    const fs::path file = dir.write("secret.txt", "A");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Lets the user the child switches to pass through the folder. Otherwise the folder itself
    // could cause the refusal, with the same reason text, and the file's mode would go untested.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Root reads any file: the child gives up root for 'nobody' first.
    const std::string result = runInChild([&]() -> std::string {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return "skip: could not switch from root to 'nobody'";
        // Privileges other than user id 0 can also bypass the mode, so the child tries the access
        // itself before expecting a refusal.
        if (::access(file.c_str(), R_OK) == 0)
            return "skip: this user can read a file of mode 000";
        const ::testing::AssertionResult refused = test::throwsVantrelError(
            [&] { platform::readFileDenyWriters(file); }, openMessage(file, u"Permission denied"));
        // An assertion result cannot cross the process boundary, so success becomes a fixed word
        // and failure its message.
        return refused ? "refused" : refused.message();
    });
    // Matches only at position 0. A skip has to be raised in the parent, and substr(6) drops the
    // six characters of the prefix.
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result.substr(6);
    EXPECT_EQ(result, "refused");
}

// Runs f in a child process whose environment holds only the given variables.
template <typename F>
std::string withEnvironment(const std::vector<std::pair<const char*, std::string>>& variables, F f)
{
    return runInChild([&] {
        ::clearenv();
        for (const auto& [name, value] : variables)
            ::setenv(name, value.c_str(), 1);
        return f();
    });
}

// One row of a locale table. A variable left out is unset, which differs from one listed with an
// empty value.
struct EnvironmentCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> variables;
    const char* expected;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const EnvironmentCase& row, std::ostream* out)
{
    *out << row.name;
}

class AnsiCodePageRows : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(AnsiCodePageRows, FromTheUsersCharacterLocale)
{
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(withEnvironment(c.variables, [] { return platform::ansiCodePage(); }), c.expected);
}

// The C and POSIX locales count as UTF-8 rather than ASCII. A locale that is not installed also
// gives UTF-8: the ISO-8859-15 in its name is not taken over.
const EnvironmentCase kAnsiCodePageRows[] = {
    {"unset", {}, "UTF-8"},
    {"langC", {{"LANG", "C"}}, "UTF-8"},
    {"langPosix", {{"LANG", "POSIX"}}, "UTF-8"},
    {"cUtf8", {{"LANG", "C.UTF-8"}}, "UTF-8"},
    {"notInstalled", {{"LANG", "xx_YY.ISO-8859-15"}}, "UTF-8"},
    {"lcAllOverLang", {{"LANG", "xx_YY.ISO-8859-15"}, {"LC_ALL", "C.UTF-8"}}, "UTF-8"},
};

INSTANTIATE_TEST_SUITE_P(Rows, AnsiCodePageRows, ::testing::ValuesIn(kAnsiCodePageRows), test::RowName());

TEST(AnsiCodePage, NamesTheCodeSetOfAnInstalledLocale)
{
    TempDir locales;
    const fs::path locale = locales.path() / "ja_JP.eucJP";
    // The slash in the path makes localedef write a folder there instead of adding to the system's
    // locales, so no special rights are needed.
    if (test::runProgram("localedef", {"-i", "ja_JP", "-f", "EUC-JP", locale.string()}).status != 0 ||
        !fs::exists(locale))
        VANTREL_SKIP_WITHOUT_PACKAGE("locales", "localedef cannot build ja_JP.eucJP here");
    const std::string locpath = locales.path().string();
    // LOCPATH points the C library at the folder just built. LC_CTYPE beats LANG and LC_ALL beats
    // both, so LC_ALL=C brings back UTF-8 even with the Japanese locale present.
    const EnvironmentCase cases[] = {
        {"lang", {{"LOCPATH", locpath}, {"LANG", "ja_JP.eucJP"}}, "EUC-JP"},
        {"lcCtype", {{"LOCPATH", locpath}, {"LANG", "C"}, {"LC_CTYPE", "ja_JP.eucJP"}}, "EUC-JP"},
        {"lcAllWins", {{"LOCPATH", locpath}, {"LC_CTYPE", "ja_JP.eucJP"}, {"LC_ALL", "C"}}, "UTF-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withEnvironment(c.variables, [] { return platform::ansiCodePage(); }), c.expected) << c.name;
}

class CollationLocaleRows : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(CollationLocaleRows, FromTheEnvironment)
{
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(withEnvironment(c.variables, [] { return platform::collationLocale(); }), c.expected);
}

// The first non-empty variable of LC_ALL, LC_COLLATE and LANG decides, then the code set and
// modifier are cut: de_DE.UTF-8@euro gives de_DE. C and POSIX give an empty name, and LC_CTYPE has
// no say. Unlike the code page rows, these expect the name whether or not the locale is installed.
const EnvironmentCase kCollationLocaleRows[] = {
    {"unset", {}, ""},
    {"langC", {{"LANG", "C"}}, ""},
    {"langPosix", {{"LANG", "POSIX"}}, ""},
    {"cUtf8", {{"LANG", "C.UTF-8"}}, ""},
    {"empty", {{"LANG", ""}}, ""},
    {"lang", {{"LANG", "ja_JP.UTF-8"}}, "ja_JP"},
    {"modifier", {{"LANG", "de_DE.UTF-8@euro"}}, "de_DE"},
    {"modifierOnly", {{"LANG", "sr_RS@latin"}}, "sr_RS"},
    {"noCodeset", {{"LANG", "sv_SE"}}, "sv_SE"},
    {"lcCollateOverLang", {{"LANG", "ja_JP.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}}, "sv_SE"},
    {"lcAllOverAll", {{"LANG", "ja_JP.UTF-8"}, {"LC_COLLATE", "sv_SE.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "de_DE"},
    {"emptyLcAllIgnored", {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}}, "ja_JP"},
    {"lcAllC", {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, ""},
    {"lcCtypeIgnored", {{"LC_CTYPE", "ja_JP.UTF-8"}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, CollationLocaleRows, ::testing::ValuesIn(kCollationLocaleRows), test::RowName());

TEST(PathText, IsThePathAsText)
{
    // The path holds UTF-8 bytes and the text UTF-16 units, so ヴ goes from three bytes to one
    // unit. A byte-by-byte copy would fail here.
    EXPECT_EQ(platform::pathText("/opt/ヴァントレル/Vantrel.txt"), u"/opt/ヴァントレル/Vantrel.txt");
}

}  // namespace
}  // namespace vantrel
