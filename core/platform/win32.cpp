// The platform services on Windows: the module's file name for the executable, a share
// mode that keeps writers out, the system's ANSI code page and its converters, messages in
// the user's language from FormatMessageW.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "vantrel/platform/code_page.h"
#include "vantrel/platform/file_bytes.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel {

namespace platform {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const noexcept { return handle_; }
    bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

// The system's text for an error code, in the user's language, without the line break
// FormatMessageW ends it with.
Text systemReason(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    Text reason;
    if (length != 0 && buffer != nullptr)
        reason.assign(reinterpret_cast<const char16_t*>(buffer), length);
    ::LocalFree(buffer);
    while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' '))
        reason.pop_back();
    if (reason.empty())
        reason = fromUtf8("Error " + std::to_string(error));
    return reason;
}

const wchar_t* widePath(const std::filesystem::path& path) noexcept
{
    return path.c_str();
}

// Code pages that shift state with escape sequences (ISO-2022, HZ, ISCII, UTF-7): an ASCII
// byte there need not stand for itself.
bool isStateful(UINT codePage) noexcept
{
    switch (codePage) {
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 52936:
    case 65000:
        return true;
    default:
        return codePage >= 57002 && codePage <= 57011;
    }
}

bool decodesAsciiAsItself(UINT codePage)
{
    if (isStateful(codePage))
        return false;
    char ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = static_cast<char>(i);
    wchar_t units[256];
    const int length = ::MultiByteToWideChar(codePage, 0, ascii, 128, units, 256);
    if (length != 128)
        return false;
    for (int i = 0; i < 128; ++i)
        if (units[i] != static_cast<wchar_t>(i))
            return false;
    return true;
}

}  // namespace

std::filesystem::path executableDirectory()
{
    // The buffer grows until the whole name fits: paths may be longer than MAX_PATH.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name).parent_path() / "";
}

bool isRegularFile(const std::filesystem::path& path) noexcept
{
    // Opened for no access, following links: a dangling reparse point fails here, a device
    // such as NUL or CON is no disk file, and a directory says so in its attributes.
    const Handle file(::CreateFileW(widePath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file.get(), &info) != 0 &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

template <typename Bytes>
Bytes readDenyingWriters(const std::filesystem::path& path, const ReadBlockSeen* seen = nullptr)
{
    const auto fail = [&path](TextView reason) { return fileOpenError(pathText(path), reason); };

    // Sharing with readers only: the open fails while another program has the file open
    // for writing, and no one can open it for writing while it is read.
    const Handle file(::CreateFileW(widePath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        throw fail(systemReason(::GetLastError()));
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw fail(systemReason(ERROR_INVALID_FUNCTION));

    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) == 0)
        throw fail(systemReason(::GetLastError()));
    // Every byte gives at most one code unit, and a line list holds at most 2^32 - 1 of
    // them with its separators: a larger file could not be held.
    constexpr std::uint64_t kLargestFile = 0xFFFFFFFEu;
    if (static_cast<std::uint64_t>(size.QuadPart) > kLargestFile)
        throw fail(systemReason(ERROR_FILE_TOO_LARGE));

    Bytes bytes;
    std::size_t length = 0;
    // One byte more than the size found, so that a file that grew meanwhile is still read
    // to its end.
    bytes.resize(size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) + 1 : 64 * 1024);
    for (;;) {
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2);
        const DWORD want = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size() - length, seen != nullptr ? kReadBlock : std::size_t{1} << 30));
        DWORD got = 0;
        if (::ReadFile(file.get(), bytes.data() + length, want, &got, nullptr) == 0)
            throw fail(systemReason(::GetLastError()));
        if (got == 0)
            break;
        length += got;
        if (length > kLargestFile)
            throw fail(systemReason(ERROR_FILE_TOO_LARGE));  // it grew past the limit while being read
        if (seen != nullptr)
            (*seen)(std::string_view(bytes.data(), length), static_cast<std::uint64_t>(size.QuadPart));
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::string readFileDenyWriters(const std::filesystem::path& path)
{
    return readDenyingWriters<std::string>(path);
}

FileBytes readFileBytesDenyWriters(const std::filesystem::path& path)
{
    return readDenyingWriters<FileBytes>(path);
}

FileBytes readFileBytesDenyWriters(const std::filesystem::path& path, const ReadBlockSeen& seen)
{
    return readDenyingWriters<FileBytes>(path, &seen);
}

Text pathText(const std::filesystem::path& path)
{
    const std::wstring& native = path.native();
    return Text(reinterpret_cast<const char16_t*>(native.data()), native.size());
}

void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : L".";
    wchar_t temporary[MAX_PATH + 16];
    if (::GetTempFileNameW(widePath(directory), L"vtl", 0, temporary) == 0)
        throw fileOpenError(pathText(path), systemReason(::GetLastError()));
    const auto abandon = [&](DWORD error) {
        ::DeleteFileW(temporary);
        return fileOpenError(pathText(path), systemReason(error));
    };
    {
        const Handle file(
            ::CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            throw abandon(::GetLastError());
        while (!bytes.empty()) {
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD wrote = 0;
            if (::WriteFile(file.get(), bytes.data(), piece, &wrote, nullptr) == 0)
                throw abandon(::GetLastError());
            bytes.remove_prefix(wrote);
        }
        if (::FlushFileBuffers(file.get()) == 0)
            throw abandon(::GetLastError());
    }
    if (::MoveFileExW(temporary, widePath(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        throw abandon(::GetLastError());
}

std::string ansiCodePage()
{
    return std::to_string(::GetACP());
}

std::string collationLocale()
{
    return "";
}

void prepareHeap() noexcept {}

void prepareHeapFor(std::size_t) noexcept {}

// Large pages on Windows need a privilege users do not hold: nothing to ask for.
void adviseLargeBuffer(const void*, std::size_t) noexcept {}

std::string windowsCodePageName(unsigned codePage)
{
    return std::to_string(codePage);
}

bool knowsCodePage(std::string_view name)
{
    UINT number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9' || number > 100000)
            return false;
        number = number * 10 + static_cast<UINT>(c - '0');
    }
    return number != 0 && ::IsValidCodePage(number) != 0;
}

struct CodePageDecoder::State {
    UINT codePage = CP_UTF8;
    bool asciiAsItself = true;
};

CodePageDecoder::CodePageDecoder(std::string_view name) : state_(std::make_unique<State>())
{
    // A number the system has a code page for; anything else reads as UTF-8.
    UINT number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9' || number > 100000) {
            number = 0;
            break;
        }
        number = number * 10 + static_cast<UINT>(c - '0');
    }
    if (number != 0 && ::IsValidCodePage(number) != 0)
        state_->codePage = number;
    state_->asciiAsItself = decodesAsciiAsItself(state_->codePage);
}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::isUtf8() const noexcept
{
    return state_->codePage == CP_UTF8;
}

bool CodePageDecoder::readsAsciiAsItself() const noexcept
{
    return state_->asciiAsItself;
}

void CodePageDecoder::decode(std::string_view bytes, Text& text) const
{
    // MultiByteToWideChar takes an int's worth at a time: a larger input is cut after a line
    // feed, which is never part of a longer character in an ANSI code page.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    while (!bytes.empty()) {
        std::size_t take = bytes.size();
        if (take > kPiece) {
            const std::size_t feed = bytes.substr(0, kPiece).rfind('\n');
            take = feed == std::string_view::npos ? kPiece : feed + 1;
        }
        const int length = static_cast<int>(take);
        const int units = ::MultiByteToWideChar(state_->codePage, 0, bytes.data(), length, nullptr, 0);
        if (units <= 0)
            throw decodingError();
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(units));
        ::MultiByteToWideChar(state_->codePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data() + at),
                              units);
        bytes.remove_prefix(take);
    }
}

}  // namespace platform
}  // namespace vantrel
