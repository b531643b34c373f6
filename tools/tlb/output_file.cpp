#include "output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel::tlb {
namespace {

// The temporary file being written, for the interruption handlers: set before the file is
// made, cleared once it is renamed or removed.
#ifdef _WIN32
wchar_t g_temporary[MAX_PATH + 16];
#else
char g_temporary[4096];
#endif
std::atomic<bool> g_haveTemporary{false};

#ifndef _WIN32

std::string reason(int error)
{
    return std::strerror(error);
}

// The signals that end the process by default, whose handlers remove the temporary file.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGTERM, SIGPIPE,   SIGXFSZ,
                                  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
constexpr std::size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

extern "C" void removeTemporaryAndEnd(int signal)
{
    if (g_haveTemporary.load())
        ::unlink(g_temporary);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The path a chain of symbolic links ends at (the path itself when it is none), the chain
// cut after 40 links as the system cuts it.
std::filesystem::path followed(std::filesystem::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            break;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::string writeDirectly(const std::filesystem::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return reason(errno);
    const bool wrote = writeAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 && wrote)
        return reason(errno);
    return wrote ? std::string() : reason(error);
}

std::string replace(const std::filesystem::path& path, const struct stat* existing, std::string_view bytes)
{
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    const std::string temporary =
        (path.has_parent_path() ? path.parent_path() / name : std::filesystem::path(name)).string();
    if (temporary.size() >= sizeof g_temporary)
        return reason(ENAMETOOLONG);
    std::memcpy(g_temporary, temporary.c_str(), temporary.size() + 1);
    // Each handler blocks the other signals, so that one removal runs at a time. A signal
    // the caller ignores (nohup's SIGHUP) stays ignored.
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaddset(&action.sa_mask, signal);
    struct sigaction previous[kEndingSignalCount] {};
    for (std::size_t i = 0; i < kEndingSignalCount; ++i)
        if (::sigaction(kEndingSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN)
            ::sigaction(kEndingSignals[i], &action, nullptr);
    g_haveTemporary.store(true);
    const int fd = ::mkstemp(g_temporary);
    if (fd < 0)
        g_haveTemporary.store(false);
    std::string failure;
    if (fd < 0) {
        failure = reason(errno);
    } else {
        // mkstemp makes the file private to its owner: a replaced file keeps its mode, a new
        // one gets the usual rw-r--r--.
        const mode_t mode = existing != nullptr ? existing->st_mode & 07777 : 0644;
        if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
            failure = reason(errno);
        if (::close(fd) != 0 && failure.empty())
            failure = reason(errno);
        if (failure.empty() && ::rename(g_temporary, path.c_str()) != 0)
            failure = reason(errno);
        if (!failure.empty())
            ::unlink(g_temporary);
        g_haveTemporary.store(false);
    }
    for (std::size_t i = 0; i < kEndingSignalCount; ++i)
        if (previous[i].sa_handler != SIG_IGN)
            ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    return failure;
}

#else

std::string reason(DWORD error)
{
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = length != 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
    if (text != nullptr)
        ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

BOOL WINAPI removeTemporaryOnControl(DWORD)
{
    if (g_haveTemporary.load())
        ::DeleteFileW(g_temporary);
    return FALSE;  // the default handler then ends the process
}

struct Handle {
    HANDLE h;
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD wrote = 0;
        if (::WriteFile(file, bytes.data(), piece, &wrote, nullptr) == 0)
            return false;
        bytes.remove_prefix(wrote);
    }
    return true;
}

// The final path of an existing file, symbolic links followed; empty when it cannot be had.
std::wstring finalPath(HANDLE file)
{
    wchar_t buffer[32768];
    const DWORD length = ::GetFinalPathNameByHandleW(file, buffer, 32768, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 32768)
        return {};
    std::wstring path(buffer, length);
    // "\\?\C:\..." as the usual "C:\...", which every call below takes.
    if (path.size() > 6 && path.compare(0, 4, L"\\\\?\\") == 0 && path[5] == L':')
        path.erase(0, 4);
    return path;
}

#endif

}  // namespace

#ifndef _WIN32

std::string writeOutput(const std::filesystem::path& given, std::string_view bytes)
{
    const std::filesystem::path path = followed(given);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            return reason(errno);
        return replace(path, nullptr, bytes);
    }
    if (!S_ISREG(existing.st_mode))
        return writeDirectly(path, bytes);
    // Refused as opening it for writing would refuse it: read-only, or not the user's.
    const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0)
        return reason(errno);
    ::close(probe);
    return replace(path, &existing, bytes);
}

#else

std::string writeOutput(const std::filesystem::path& given, std::string_view bytes)
{
    std::wstring path = given.wstring();
    {
        // Opened for writing as it is, so that a read-only file is refused with its reason.
        Handle existing{::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (existing.h == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                return reason(error);
        } else if (::GetFileType(existing.h) != FILE_TYPE_DISK) {
            // NUL, CON, a pipe: written as it is.
            if (!writeAll(existing.h, bytes))
                return reason(::GetLastError());
            return {};
        } else {
            const std::wstring final = finalPath(existing.h);
            if (!final.empty())
                path = final;
        }
    }
    const std::filesystem::path target(path);
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : L".";
    if (::GetTempFileNameW(directory.c_str(), L"vtl", 0, g_temporary) == 0)
        return reason(::GetLastError());
    g_haveTemporary.store(true);
    ::SetConsoleCtrlHandler(removeTemporaryOnControl, TRUE);
    std::string failure;
    {
        Handle file{
            ::CreateFileW(g_temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.h == INVALID_HANDLE_VALUE || !writeAll(file.h, bytes) || ::FlushFileBuffers(file.h) == 0)
            failure = reason(::GetLastError());
    }
    if (failure.empty() &&
        ::MoveFileExW(g_temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        failure = reason(::GetLastError());
    if (!failure.empty())
        ::DeleteFileW(g_temporary);
    g_haveTemporary.store(false);
    ::SetConsoleCtrlHandler(removeTemporaryOnControl, FALSE);
    return failure;
}

#endif

}  // namespace vantrel::tlb
