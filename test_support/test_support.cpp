/*
 * Helpers that tests share: the text of expected error messages, snapshots of a folder for
 * comparing before and after, and a check that a call throws one exact message. On POSIX it also
 * offers pipe reading and writing, a count of open descriptors, and a lock held by a forked child.
 * That child reports over one pipe whether it got the lock, then waits on a second until the
 * destructor closes the parent's end.
 */
#include "vantrel/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "vantrel/text/error.h"

namespace vantrel::test {

namespace fs = std::filesystem;

const Text kDecodingMessage = u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";

bool packagesRequired()
{
    const char* ci = std::getenv("CI");
    // Only the exact value "true" counts; an unset CI, "1" or "TRUE" gives false.
    return ci != nullptr && std::string_view(ci) == "true";
}

std::string missingPackageMessage(std::string_view package, std::string_view reason)
{
    return std::string(reason) + "; install the Debian package " + std::string(package);
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Text openMessage(const std::filesystem::path& path, TextView reason)
{
#if defined(_WIN32)
    const Text shown(reinterpret_cast<const char16_t*>(path.c_str()));
#else
    const Text shown = fromUtf8(path.string());
#endif
    // The closing space belongs to the message: throwsVantrelError compares whole texts, so
    // dropping it would make a match fail.
    return u"ファイル " + shown + u" は開けません。 " + Text(reason) + u" ";
}

DirectorySnapshot DirectorySnapshot::of(const fs::path& dir)
{
    DirectorySnapshot snapshot;
    // One level only: a subfolder is recorded by type, permissions and time, not by what it holds.
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::error_code error;
        Entry entry;
        const fs::file_status status = e.symlink_status(error);
        entry.type = status.type();
        entry.permissions = status.permissions();
        // last_write_time follows links, so for a symlink it would record the target's time, or
        // fail if the link dangles.
        if (entry.type != fs::file_type::symlink)
            entry.modified = fs::last_write_time(e.path(), error);
        if (entry.type == fs::file_type::regular) {
            std::ifstream in(e.path(), std::ios::binary);
            entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        snapshot.entries[e.path().filename().string()] = std::move(entry);
    }
    return snapshot;
}

::testing::AssertionResult throwsVantrelError(const std::function<void()>& f, TextView message)
{
    try {
        f();
    } catch (const Error& e) {
        if (e.message() == message)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "the error says \"" << e.what() << "\", not \"" << toUtf8(message) << "\"";
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw another exception: " << e.what();
    }
    return ::testing::AssertionFailure() << "threw nothing; expected \"" << toUtf8(message) << "\"";
}

#if !defined(_WIN32)

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string readAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input and a failed read both end the loop with the bytes so far. On a pipe, the
        // end comes only once every copy of the write end is closed.
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

int descriptorsInto(const fs::path& dir)
{
    std::error_code ec;
    const fs::path canonical = fs::canonical(dir, ec);
    // The links in /proc/self/fd hold resolved paths, so a folder reached through a symlink would
    // match none of them unless resolved first.
    const std::string prefix = (ec ? dir : canonical).string();
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(e.path(), linkError);
        if (!linkError && target.string().rfind(prefix, 0) == 0)
            ++n;
    }
    return n;
}

LockHolder::LockHolder(const fs::path& path, short type, int command)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // fcntl grants a write lock only on a descriptor open for writing, and a read lock only on
        // one open for reading.
        const int fd = ::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, command, &lock) == 0;
        writeAll(ready[1], locked ? "1" : "0");
        ::close(ready[1]);
        char c;
        // Blocks until the parent closes its end of the pipe, which makes read return 0. Exiting
        // then drops the lock.
        while (::read(release[0], &c, 1) < 0 && errno == EINTR) {}
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    locked_ = readAll(ready[0]) == "1";
    ::close(ready[0]);
}

LockHolder::~LockHolder()
{
    ::close(release_);
    // Waiting for the child means the lock is gone once the destructor returns, and leaves no
    // zombie.
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
}

bool anotherProcessCanWriteLock(const fs::path& path)
{
    // Asked from a child because a process's own record locks never conflict with its own
    // requests. The probe's lock is released on return.
    const LockHolder probe(path, F_WRLCK);
    return probe.locked();
}

#endif

}  // namespace vantrel::test
