#pragma once
// The few services the core needs from the operating system. One interface; the POSIX
// side lives in core/src/platform/posix.cpp and a Win32 side can stand beside it
// (GetModuleFileNameW, CreateFileW with FILE_SHARE_READ, GetACP, CompareStringEx).
//
//   executableDirectory()  == "/opt/vantrel/"        for /opt/vantrel/Vantrel, links resolved
//   isRegularFile(dir / "Vantrel.txt")               false for a directory, FIFO, device or dangling link
//   readFileDenyWriters(p) == the file's bytes, or throws fileOpenError(path, reason)
//   ansiCodePage()         == "UTF-8" under ja_JP.UTF-8, "EUC-JP" under ja_JP.eucJP,
//                             "UTF-8" when the locale is unset, "C" or "POSIX"
//   collationLocale()      == "ja_JP" under LANG=ja_JP.UTF-8, "" (ICU root) when unset, "C" or "POSIX"
//   prepareHeap()          at the start of main: the start-up's allocations fault in a few huge
//                             pages instead of a thousand small ones

#include <filesystem>
#include <string>

#include "vantrel/text.h"

namespace vantrel::platform {

// The directory holding the running executable, ending in a path separator.
std::filesystem::path executableDirectory();

// True only when a regular file (after following links) exists at path.
bool isRegularFile(const std::filesystem::path& path) noexcept;

// Reads the whole file while keeping writers out: fails when another program holds the
// file open for writing (on Linux: a conflicting fcntl lock), and holds a read lock while
// reading, released before returning. Errors are fileOpenError(full path, system reason).
// A file of more than 2^32 - 2 bytes is refused ("File too large"): no line list could hold it.
std::string readFileDenyWriters(const std::filesystem::path& path);

// A path as display text, for messages.
Text pathText(const std::filesystem::path& path);

// The ICU converter name of the system's ANSI code page: the code set of the user's
// LC_CTYPE locale (LC_ALL, LC_CTYPE, LANG). "UTF-8" when that locale is unset, "C" or
// "POSIX" (plain ASCII would garble every other byte), not installed, or a code set ICU
// does not know.
std::string ansiCodePage();

// The ICU locale name used for collation: the user's locale, "" for the root collation.
std::string collationLocale();

// Readies the heap for a start-up that fills a few megabytes of short-lived buffers (file
// bytes, decoded text, sort keys, line lists, the toolkit's own objects): keeps blocks below
// 4 MiB in the heap, and freed memory there for reuse, instead of mapping and unmapping each
// one, and backs the next 8 MiB of heap with huge pages where the system offers them. Each
// new 4 KiB page costs a page fault on first use, which on a virtual machine can take longer
// than filling the page. Call once, first thing in main; a hint, it never fails.
void prepareHeap() noexcept;

}  // namespace vantrel::platform
