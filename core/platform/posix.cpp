// The platform services on Linux (glibc): /proc for the executable, open file description
// locks for keeping writers out, the C library's locale for the code page, the
// environment for the collation locale, ICU for converter names.

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "vantrel/platform/file_bytes.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel::platform {
namespace {

// The reason given when another program holds a write lock on the file.
constexpr std::u16string_view kWriterReason = u"Another program is writing to the file";
// The reason given when the name leads to something that is not a regular file.
constexpr std::u16string_view kNotRegularReason = u"Not a regular file";

Text systemReason(int error)
{
    char buffer[256];
    // The GNU strerror_r: returns the message, which need not be in buffer.
    const char* message = strerror_r(error, buffer, sizeof buffer);
    return fromUtf8(message);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

}  // namespace

std::filesystem::path executableDirectory()
{
    // The kernel's link gives the executable's own path with every link resolved.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    return executable.parent_path() / "";
}

bool isRegularFile(const std::filesystem::path& path) noexcept
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

// Room for the first read: one byte more than the size found, so that reading the whole
// file needs no growth and a file that grew meanwhile is still read to its end. The string
// is zero-filled by its resize; the huge-page hint comes before that first write.
void makeRoom(std::string& bytes, std::size_t room)
{
    bytes.reserve(room);
    adviseLargeBuffer(bytes.data(), bytes.capacity());
    bytes.resize(bytes.capacity());
}

void makeRoom(FileBytes& bytes, std::size_t room)
{
    bytes.resize(room);
    adviseLargeBuffer(bytes.data(), bytes.size());
}

template <typename Bytes>
Bytes readDenyingWriters(const std::filesystem::path& path, const ReadBlockSeen* seen = nullptr)
{
    const auto fail = [&path](TextView reason) { return fileOpenError(pathText(path), reason); };

    // Non-blocking, so that a FIFO put in the file's place cannot hang the open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw fail(systemReason(errno));

    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw fail(systemReason(errno));
    if (S_ISDIR(status.st_mode))
        throw fail(systemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        throw fail(kNotRegularReason);
    // Every byte gives at most one code unit, and a line list holds at most 2^32 - 1 of
    // them with its separators: a larger file could not be held, so it is refused before
    // any memory is taken for it (a sparse file of terabytes costs nothing to make).
    constexpr std::uint64_t kLargestFile = 0xFFFFFFFEu;
    if (static_cast<std::uint64_t>(status.st_size) > kLargestFile)
        throw fail(systemReason(EFBIG));

    // A shared lock over the whole file: refused while another program holds a write lock,
    // and keeps new write locks out until the descriptor is closed.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES)
            throw fail(kWriterReason);
        // A file system without such locks is read without one.
        if (error != EINVAL && error != ENOLCK && error != EOPNOTSUPP)
            throw fail(systemReason(error));
    }

    Bytes bytes;
    std::size_t length = 0;
    makeRoom(bytes, status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 64 * 1024);
    for (;;) {
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2);
        const std::size_t want = seen != nullptr ? std::min(bytes.size() - length, kReadBlock) : bytes.size() - length;
        const ssize_t got = ::read(file.get(), bytes.data() + length, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fail(systemReason(errno));
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
        if (length > kLargestFile)
            throw fail(systemReason(EFBIG));  // it grew past the limit while being read
        if (seen != nullptr)
            (*seen)(std::string_view(bytes.data(), length), static_cast<std::uint64_t>(status.st_size));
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
    return fromUtf8(path.native());
}

void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about operator+ here.
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string temporary = (directory / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw fileOpenError(pathText(path), systemReason(errno));
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return fileOpenError(pathText(path), systemReason(error));
    };
    // mkstemp makes the file private to its owner: a replaced file keeps its mode, a new one
    // gets the usual rw-r--r--.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
    if (::fchmod(fd, mode) != 0)
        throw abandon(errno);
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            throw abandon(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    if (::fsync(fd) != 0)
        throw abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw fileOpenError(pathText(path), systemReason(error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw fileOpenError(pathText(path), systemReason(error));
    }
}

std::string ansiCodePage()
{
    // newlocale(..., "", ...) reads LC_ALL, LC_CTYPE and LANG as setlocale would, without
    // touching the process's own locale.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return "UTF-8";  // the user's locale is not installed
    std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);

    // The C and POSIX locales (and an unset one) say ASCII; reading files as ASCII would
    // garble every other byte, and today's systems write UTF-8.
    if (codeset.empty() || codeset == "ANSI_X3.4-1968")
        return "UTF-8";
    UErrorCode status = U_ZERO_ERROR;
    if (ucnv_countAliases(codeset.c_str(), &status) == 0 || U_FAILURE(status))
        return "UTF-8";  // a code set ICU does not know
    return codeset;
}

std::string collationLocale()
{
    std::string_view name;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    // "ja_JP.UTF-8@modifier" -> "ja_JP"
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return "";
    return std::string(name);
}

void adviseLargeBuffer(const void* data, std::size_t bytes) noexcept
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (data == nullptr || bytes < 2 * kHugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void prepareHeap() noexcept
{
#if defined(__GLIBC__)
    constexpr std::size_t kReserve = std::size_t{8} << 20;
    // Grows the heap by the reserve once (below the mapping threshold, so from the heap),
    // marks it for huge pages and frees it again, kept by the trim threshold: the next
    // allocations are carved from it and fault in 2 MiB at a time.
    // One arena for every thread: the reference files are read on a thread of their own,
    // which would otherwise get an arena of fresh pages, outside the reserve below.
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, 2 * kReserve);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kReserve);
    void* reserve = std::malloc(kReserve);
    if (reserve != nullptr) {
        adviseLargeBuffer(reserve, kReserve);
        std::free(reserve);
    }
    // From now on blocks below 4 MiB come from the heap, where freed ones are reused instead
    // of each being mapped and unmapped on its own; larger ones (a million names) are mapped
    // and given huge pages by the code that fills them, and go back to the system when freed.
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

void prepareHeapFor(std::size_t bytes) noexcept
{
#if defined(__GLIBC__)
    // glibc's largest threshold: blocks up to 32 MiB come from the heap.
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kMappingsByDefault = 65536;
    const std::size_t reserve = std::clamp(bytes, std::size_t{8} << 20, std::size_t{1} << 30);
    ::mallopt(M_ARENA_MAX, 1);
    // Blocks the size of a whole file's text are carved from the heap and, when freed, kept
    // there for the next one, instead of each being mapped on its own: a mapping starts and
    // ends off the 2 MiB boundaries, and its edges fault in 4 KiB at a time.
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(reserve + (std::size_t{8} << 20)));
    // The heap grows by the reserve as one block (no mapping meanwhile, whatever its size),
    // marked for huge pages before any page inside it is touched, then freed into the heap's
    // top. A page written first would keep its 2 MiB from a huge page; so this comes first,
    // before any other block is carved from the heap's top.
    ::mallopt(M_MMAP_MAX, 0);
    void* block = std::malloc(reserve);
    ::mallopt(M_MMAP_MAX, kMappingsByDefault);
    if (block != nullptr) {
        adviseLargeBuffer(block, reserve);
        std::free(block);
    }
#else
    static_cast<void>(bytes);
#endif
}

}  // namespace vantrel::platform
