// A library the memory soak preloads into the sanitizer build of the program: it tells the
// heap in use on request, so that the soak compares the program's own live blocks rather than
// its resident memory, which the sanitizer's quarantine, its allocator's pages and Qt's
// caches move by megabytes.
//
//   VANTREL_HEAP_PROBE=/tmp/x   the probe serves the FIFOs /tmp/x.request and /tmp/x.reply
//                               (made by the caller with mkfifo)
//   printf x >/tmp/x.request; read -r bytes </tmp/x.reply
//                               bytes: the bytes the program has allocated and not freed,
//                               as AddressSanitizer counts them (freed blocks waiting in its
//                               quarantine not counted)
//
// A thread of its own answers, so the request never interrupts the program inside the
// allocator.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// The sanitizer runtime's own count (g++ ships no header of its interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

void serve(const std::string& request, const std::string& reply)
{
    for (;;) {
        const int in = ::open(request.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return;
        char byte = 0;
        const ssize_t got = ::read(in, &byte, 1);
        ::close(in);
        if (got != 1)
            continue;
        const int out = ::open(reply.c_str(), O_WRONLY | O_CLOEXEC);
        if (out < 0)
            return;
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%zu\n", __sanitizer_get_current_allocated_bytes());
        if (length > 0 && ::write(out, line, static_cast<std::size_t>(length)) != length)
            std::fputs("heap probe: the reply was cut short\n", stderr);
        ::close(out);
    }
}

struct Probe {
    Probe()
    {
        const char* base = std::getenv("VANTREL_HEAP_PROBE");
        if (base == nullptr || *base == '\0')
            return;
        std::thread(serve, std::string(base) + ".request", std::string(base) + ".reply").detach();
    }
};

const Probe probe;

}  // namespace
