#pragma once
// Code: core/platform/posix.cpp with icu.cpp, or core/platform/win32.cpp (the one for the target).
// The few services the core needs from the operating system. One interface, one
// implementation per system. The processor checks of the vector paths are in cpu_features.h.
//
//   executableDirectory()  == "/opt/vantrel/"        for /opt/vantrel/Vantrel, links resolved
//                          == L"C:\\Tools\\"         for C:\Tools\Vantrel.exe
//   isRegularFile(dir / "Vantrel.txt")               false for a directory, FIFO, device (NUL) or dangling link
//   fileIdentity("a.tlb") == fileIdentity("./link-to-a.tlb")   one file under two names
//   readFileDenyWriters(p) == the file's bytes, or throws fileOpenError(path, reason)
//   writeFileReplacing(p, bytes)  p holds bytes, or is left as it was: written beside it, then renamed
//   ansiCodePage()         == "UTF-8" under ja_JP.UTF-8, "EUC-JP" under ja_JP.eucJP,
//                             "UTF-8" when the locale is unset, "C" or "POSIX";
//                             on Windows the ANSI code page's number: "932" on a Japanese system
//   collationLocale()      == "ja_JP" under LANG=ja_JP.UTF-8, "" (ICU root) when unset, "C" or "POSIX";
//                             on Windows "", the user's default locale
//   prepareHeap()          at the start of main: the start-up's allocations fault in a few huge
//                             pages instead of a thousand small ones
//   prepareHeapFor(4 * 10'000'000)  the same in a tool about to read a 10 MB input, its big
//                             buffers included

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vantrel/text/text.h"

namespace vantrel::platform {

// The directory holding the running executable, ending in a path separator.
std::filesystem::path executableDirectory();

// True only when a regular file (after following links) exists at path.
bool isRegularFile(const std::filesystem::path& path) noexcept;

// Which file a path names, links followed: its device and inode (on Windows its volume's
// serial number and its file index), equal for every name of one file. Nothing when the
// path names no file that can be had.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) noexcept;

// Reads the whole file while keeping writers out: fails when another program holds the
// file open for writing (on Linux: a conflicting fcntl lock), and holds a read lock while
// reading, released before returning. Errors are fileOpenError(full path, system reason).
// A file of more than 2^32 - 2 bytes is refused ("File too large"): no line list could hold it.
std::string readFileDenyWriters(const std::filesystem::path& path);

// Writes bytes to a new file in path's directory, then renames it to path, replacing a file
// there: a failure (a full disk, a directory that refuses new files) leaves path as it was
// and the new file removed. Errors are fileOpenError(full path, system reason).
void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// A path as display text, for messages.
Text pathText(const std::filesystem::path& path);

// POSIX: the ICU converter name of the system's ANSI code page: the code set of the user's
// LC_CTYPE locale (LC_ALL, LC_CTYPE, LANG). "UTF-8" when that locale is unset, "C" or
// "POSIX" (plain ASCII would garble every other byte), not installed, or a code set ICU
// does not know.
std::string ansiCodePage();

// POSIX: the ICU locale name used for collation: the user's locale, "" for the root
// collation. Windows: a locale name for CompareStringEx, "" for the user's default locale.
std::string collationLocale();

// Readies the heap for a start-up that fills a few megabytes of short-lived buffers (file
// bytes, decoded text, sort keys, line lists, the toolkit's own objects): keeps blocks below
// 4 MiB in the heap, and freed memory there for reuse, instead of mapping and unmapping each
// one, and backs the next 8 MiB of heap with huge pages where the system offers them. Each
// new 4 KiB page costs a page fault on first use, which on a virtual machine can take longer
// than filling the page. Call once, first thing in main; a hint, it never fails.
void prepareHeap() noexcept;

// prepareHeap for a tool that knows how big its input is: readies the heap for short-lived
// buffers of about `bytes` in all, each up to 32 MiB (a program's bytes, its decoded text, its
// call sites). They come from the heap, backed by huge pages where the system offers them,
// and a freed one's memory serves the next, instead of each buffer being mapped afresh and
// faulted in 4 KiB at a time. Call once, in place of prepareHeap, before the heap has
// grown. A hint, it never fails.
void prepareHeapFor(std::size_t bytes) noexcept;

// Large buffers about to be filled (decoded text, line lists, sort keys): asks the system
// to back them with huge pages where it offers them, so that filling tens of megabytes
// costs a few page faults instead of thousands. Call it after reserving the buffer and
// before writing to it; a hint only.
void adviseLargeBuffer(const void* data, std::size_t bytes) noexcept;

}  // namespace vantrel::platform
