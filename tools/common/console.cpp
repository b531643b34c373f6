/*
 * Picks the route on each call: on Windows, a handle that reports a console mode gets UTF-16, and
 * everything else goes through fwrite.
 */
#include "console.h"

#if defined(_WIN32)
#include <windows.h>

#include "vantrel/text/text.h"
#endif

namespace vantrel::tools {

void writeText(std::FILE* stream, std::string_view utf8)
{
#if defined(_WIN32)
    const HANDLE handle = ::GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        // WriteConsoleW bypasses the stdio buffer, so text still held there must go out first.
        std::fflush(stream);
        const Text wide = fromUtf8(utf8);
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

}  // namespace vantrel::tools
