// vantrel-lsp: the language server over standard input and output.
//
//   vantrel-lsp            serves one client on stdin/stdout (Content-Length framing)
//   vantrel-lsp --help     the usage
//   vantrel-lsp --version  "vantrel-lsp 0.1.0 (commit 5ec01730e9ea)"
//
// The function lists come from the folder holding the program unless the client's settings
// name another. Exit status: 0 after shutdown and exit, 1 for an exit (or the end of the
// input) without shutdown, 2 for a usage error.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vantrel/lsp/framing.h"
#include "vantrel/lsp/server.h"
#include "vantrel/platform/platform.h"
#include "vantrel/version.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace {

constexpr std::string_view kUsage = "usage: vantrel-lsp  (a language server on standard input and output)\n";

// Reads framed messages from stdin into the server's queue, so that a $/cancelRequest can
// reach requests still waiting while the server works on another.
void readInput(vantrel::lsp::Server& server)
{
    vantrel::lsp::MessageReader reader;
    std::vector<char> buffer(1 << 16);
    while (true) {
        // read, not fread: fread waits until the buffer is full, and a client waits for the
        // answer to a message far smaller than that.
#if defined(_WIN32)
        const int n = _read(0, buffer.data(), static_cast<unsigned>(buffer.size()));
#else
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n <= 0)
            break;
        reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        while (std::optional<vantrel::lsp::Frame> frame = reader.next()) {
            if (frame->kind == vantrel::lsp::Frame::Kind::Message)
                server.receive(std::move(frame->text));
            else
                server.receiveFault(std::move(frame->text));
        }
    }
    server.receiveEnd();
}

}  // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("vantrel-lsp %s\n", vantrel::kVersionText);
            return 0;
        }
        // Editors pass --stdio by habit: stdio is the only channel there is.
        if (arg == "--stdio")
            continue;
        std::fprintf(stderr, "vantrel-lsp: error: unknown option '%s'\n%s", argv[i], kUsage.data());
        return 2;
    }
#if defined(_WIN32)
    // Text mode would turn the framing's CR LF into LF and back.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    vantrel::lsp::Server server(
        {.defaultReferenceFolder = vantrel::platform::executableDirectory(), .version = vantrel::kVersionText});
    // read waits on input that only the client's closing ends; the thread is left to the
    // process's end rather than joined.
    std::thread reader(readInput, std::ref(server));
    reader.detach();
    std::vector<std::string> out;
    while (server.step(out, true)) {
        for (const std::string& body : out) {
            const std::string framed = vantrel::lsp::frameMessage(body);
            std::fwrite(framed.data(), 1, framed.size(), stdout);
        }
        std::fflush(stdout);
        out.clear();
        if (server.exited())
            break;
    }
    // The reader thread may still be inside read(), holding the server. The process ends
    // here without unwinding main's frame, so that thread never meets a destroyed server.
    const int status = server.exitStatus();
    std::fflush(stdout);
    std::_Exit(status);
}
