#pragma once
// Helpers for tests that need files, exact errors or a process of their own.
//
//   TempDir dir;                          a fresh, empty directory, removed with everything in it
//   dir.write("a.txt", "bytes");          creates or replaces dir.path() / "a.txt" (vantrel/temp_dir.h)
//   fileBytes(dir.path() / "a.txt")       its bytes; empty when it cannot be read
//   DirectorySnapshot::of(dir.path())     every entry's bytes, type, permissions and modification time
//   EXPECT_VANTREL_ERROR(f(), u"...")     f() throws a vantrel::Error with exactly that message
//   kDecodingMessage                      the message of decodingError()
//   INSTANTIATE_TEST_SUITE_P(Rows, Suite, ::testing::ValuesIn(rows), RowName())
//                                         each test is named by its row's `name`
//   ::testing::Combine(ValuesIn(paths), ValuesIn(rows)) with RowName()
//                                         each test is named path_row
//   openMessage(path, u"Permission denied")  the message of a file that cannot be opened:
//                                         u"ファイル /tmp/x/a.txt は開けません。 Permission denied "
//   VANTREL_SKIP_WITHOUT_PACKAGE("mingw-w64-tools", "widl was not found")
//                                         skips the test ("widl was not found; install the Debian
//                                         package mingw-w64-tools"), or fails it under CI=true
//
// POSIX systems only:
//   runInChild([] { return std::string("x"); }) == "x"   the function runs in a forked child;
//                                         what it returns comes back through a pipe
//   runChild(f).status                    the same, with the child's exit status left to the caller
//   LockHolder writer(file, F_WRLCK);     another process holds a write lock on file until
//                                         writer is destroyed; writer.locked() says it got it
//   descriptorsInto(dir) == 0             no descriptor of this process refers to a file in dir

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "vantrel/temp_dir.h"
#include "vantrel/text/text.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <stdexcept>
#endif

namespace vantrel::test {

extern const Text kDecodingMessage;

// The name generator of a table of rows, each with a `name` (letters, digits and '_'), so
// that a failure names its row.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
    // A row run on each of several paths (scan or decoding paths): named path_row.
    template <typename Path, typename Row>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Path, Row>>& row) const
    {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    }
};

// A fixture for tests that run once per code path (scan or decoding path), as the core would
// run them on a processor that picks that path; Param is the path alone, or a path and a
// table row. A path this processor cannot run is skipped.
//   class MyRows : public PathTest<detail::ScanPath, std::tuple<detail::ScanPath, Row>> {};
template <typename Path, typename Param = Path>
class PathTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        if (!path().available)
            GTEST_SKIP() << "this processor does not run the " << path().name << " path";
    }
    const Path& path() const
    {
        if constexpr (std::is_same_v<Param, Path>)
            return this->GetParam();
        else
            return std::get<0>(this->GetParam());
    }
    decltype(auto) row() const { return std::get<1>(this->GetParam()); }
};

// Whether a test that needs a package this machine lacks must fail instead of skipping: the
// environment variable CI is "true", as on a CI machine, whose set-up (scripts/setup.sh)
// installs every package the tests use.
bool packagesRequired();
// "<reason>; install the Debian package <package>"
std::string missingPackageMessage(std::string_view package, std::string_view reason);

// Ends a test that cannot run here because a tool or a package is missing: a skip with the
// reason and the package, and a failure under CI=true, so that a CI run never passes without
// the tests it was meant to run. Skips that depend on the machine itself (a processor path,
// memory) use GTEST_SKIP.
#define VANTREL_SKIP_WITHOUT_PACKAGE(package, reason)                                                                  \
    do {                                                                                                               \
        const std::string vantrelMissing_ = ::vantrel::test::missingPackageMessage(package, reason);                   \
        if (::vantrel::test::packagesRequired())                                                                       \
            GTEST_FAIL() << vantrelMissing_ << " (CI=true: every package must be installed)";                          \
        GTEST_SKIP() << vantrelMissing_;                                                                               \
    } while (false)

std::string fileBytes(const std::filesystem::path& path);

// "ファイル %s は開けません。 %s ": path as the system writes it, then the system's reason.
Text openMessage(const std::filesystem::path& path, TextView reason);

// Everything a load could disturb in a directory: each entry's bytes, type, permissions
// and modification time (links not followed).
struct DirectorySnapshot {
    struct Entry {
        std::string bytes;
        std::filesystem::file_type type = std::filesystem::file_type::none;
        std::filesystem::perms permissions = std::filesystem::perms::none;
        std::filesystem::file_time_type modified;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::map<std::string, Entry> entries;

    static DirectorySnapshot of(const std::filesystem::path& dir);
    friend bool operator==(const DirectorySnapshot&, const DirectorySnapshot&) = default;
};

// Success when f throws a vantrel::Error whose message is exactly message.
::testing::AssertionResult throwsVantrelError(const std::function<void()>& f, TextView message);

#define EXPECT_VANTREL_ERROR(statement, message)                                                                       \
    EXPECT_TRUE(::vantrel::test::throwsVantrelError([&] { statement; }, message))

#if !defined(_WIN32)

void writeAll(int fd, std::string_view bytes);
std::string readAll(int fd);
int descriptorsInto(const std::filesystem::path& dir);

struct ChildResult {
    int status = -1;  // the exit status; -1 when the child did not exit by itself
    std::string output;
};

// Runs f in a forked child and gives back the string it returned and its exit status:
// 0 when f returned, 3 (with "exception: " and the text as output) when it threw. f may
// end the child itself with _exit.
template <typename F>
ChildResult runChild(F f)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        int code = 0;
        // Nothing may escape the child into the test framework's copy of itself.
        try {
            writeAll(fds[1], f());
        } catch (const std::exception& e) {
            writeAll(fds[1], std::string("exception: ") + e.what());
            code = 3;
        } catch (...) {
            code = 3;
        }
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    ChildResult result;
    result.output = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// Runs f in a forked child and returns the string it returned. The child's exit status
// must be 0: a child that throws or dies fails the calling test.
template <typename F>
std::string runInChild(F f)
{
    ChildResult result = runChild(f);
    EXPECT_EQ(result.status, 0) << "child failed: " << result.output;
    return std::move(result.output);
}

// A child process that holds an fcntl lock of the given type (F_RDLCK or F_WRLCK) on a
// file until destroyed; command is F_SETLK for a classic lock or F_OFD_SETLK for an open
// file description lock. A child, not this process, because a process never conflicts
// with its own locks.
class LockHolder {
public:
    LockHolder(const std::filesystem::path& path, short type, int command = F_SETLK);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const noexcept { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// True when another process can take a write lock on the file now.
bool anotherProcessCanWriteLock(const std::filesystem::path& path);

#endif

}  // namespace vantrel::test
