#pragma once
// Helpers for tests that need files or a process of their own.
//
//   TempDir dir;                          a fresh, empty directory, removed with everything in it
//   dir.write("a.txt", "bytes");          creates or replaces dir.path() / "a.txt"
//   runInChild([] { return std::string("x"); }) == "x"   the function runs in a forked child;
//                                         what it returns comes back through a pipe
//   LockHolder writer(file, F_WRLCK);     another process holds a write lock on file until
//                                         writer is destroyed; writer.locked() says it got it

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::test {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

    std::filesystem::path write(const std::string& name, std::string_view bytes) const
    {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
        return file;
    }

private:
    std::filesystem::path path_;
};

inline void writeAll(int fd, std::string_view bytes)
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

inline std::string readAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Runs f in a forked child and returns the string it returned. The child's exit status
// must be 0: a child that throws or dies fails the calling test.
template <typename F>
std::string runInChild(F f)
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
        try {
            writeAll(fds[1], f());
        } catch (const std::exception& e) {
            writeAll(fds[1], std::string("exception: ") + e.what());
            code = 3;
        }
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string result = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed: " << result;
    return result;
}

// A child process that holds an fcntl lock of the given type (F_RDLCK or F_WRLCK) on a
// file until destroyed; command is F_SETLK for a classic lock or F_OFD_SETLK for an open
// file description lock. A child, not this process, because a process never conflicts
// with its own locks.
class LockHolder {
public:
    LockHolder(const std::filesystem::path& path, short type, int command = F_SETLK)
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
            const int fd = ::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            const bool locked = fd >= 0 && ::fcntl(fd, command, &lock) == 0;
            writeAll(ready[1], locked ? "1" : "0");
            ::close(ready[1]);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        locked_ = readAll(ready[0]) == "1";
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        ::close(release_);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const noexcept { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// True when another process can take a write lock on the file now.
inline bool anotherProcessCanWriteLock(const std::filesystem::path& path)
{
    const LockHolder probe(path, F_WRLCK);
    return probe.locked();
}

}  // namespace vantrel::test
