// What runProgram's tests start: it prints each argument in brackets on a line of its own,
// then "cwd " and its working directory, then "VANTREL_PROBE " and that variable when it is
// set; it copies its standard input to standard error, and exits with the status that
// VANTREL_EXIT names, or aborts when that is "abort".

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

std::string utf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

}  // namespace
#endif

namespace {

int report(const std::string& arguments, const std::string& probe, bool probed, const std::string& exit)
{
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in
    // "a" + string + "b".
    std::string out = arguments;
    out.append("cwd ").append(std::filesystem::current_path().string()).append("\n");
    if (probed)
        out.append("VANTREL_PROBE ").append(probe).append("\n");
    std::fwrite(out.data(), 1, out.size(), stdout);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        std::fwrite(buffer, 1, n, stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    if (exit == "abort")
        std::abort();
    return exit.empty() ? 0 : std::atoi(exit.c_str());
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv)
{
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append("[").append(utf8(argv[i])).append("]\n");
    const wchar_t* probe = ::_wgetenv(L"VANTREL_PROBE");
    const wchar_t* exit = ::_wgetenv(L"VANTREL_EXIT");
    return report(arguments, probe ? utf8(probe) : "", probe != nullptr, exit ? utf8(exit) : "");
}
#else
int main(int argc, char** argv)
{
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append("[").append(argv[i]).append("]\n");
    const char* probe = std::getenv("VANTREL_PROBE");
    const char* exit = std::getenv("VANTREL_EXIT");
    return report(arguments, probe ? probe : "", probe != nullptr, exit ? exit : "");
}
#endif
