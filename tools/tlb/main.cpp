// vantrel-tlb [-o OUTPUT] FILE...
// Writes the enumerations of the type libraries in FILE... (standalone .tlb files or PE
// images with TYPELIB resources) as a constants file, UTF-8 with a byte-order mark, to
// standard output or OUTPUT. Exit status 0 on success, 1 when a file cannot be read or holds
// no type library or a bad one (the others are still converted; OUTPUT is left as it was),
// 2 for a usage error. One summary line on standard error.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "vantrel/error.h"
#include "vantrel/platform.h"
#include "vantrel/type_library.h"

namespace {

constexpr const char* kUsage = "usage: vantrel-tlb [-o OUTPUT] FILE...\n";

int usageError(const std::string& message)
{
    std::fprintf(stderr, "vantrel-tlb: %s\n%s", message.c_str(), kUsage);
    return 2;
}

std::string plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The file's full path for the banner, as the user's system spells it.
vantrel::Text bannerPath(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return vantrel::platform::pathText(error ? path : full.lexically_normal());
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
#else
int main(int argc, char** argv)
#endif
{
    std::vector<std::filesystem::path> files;
    std::filesystem::path output;
    bool haveOutput = false;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        const std::string text = vantrel::toUtf8(vantrel::platform::pathText(argument));
        if (optionsEnd || text.empty() || text[0] != '-' || text == "-") {
            files.push_back(argument);
        } else if (text == "--") {
            optionsEnd = true;
        } else if (text == "-h" || text == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (text == "-o") {
            if (haveOutput)
                return usageError("-o given twice");
            if (i + 1 >= argc)
                return usageError("-o needs a file name");
            output = argv[++i];
            haveOutput = true;
        } else {
            return usageError("unknown option " + text);
        }
    }
    if (files.empty())
        return usageError("no input file");

    vantrel::Text text;
    std::size_t libraries = 0;
    std::size_t enumerations = 0;
    std::size_t constants = 0;
    std::size_t failed = 0;
    for (const std::filesystem::path& file : files) {
        try {
            const std::string bytes = vantrel::platform::readFileDenyWriters(file);
            const auto found = vantrel::typelib::readTypeLibraries(bytes, vantrel::platform::pathText(file));
            const vantrel::Text path = bannerPath(file);
            for (const vantrel::typelib::TypeLibrary& library : found) {
                vantrel::typelib::appendConstantsText(library, path, text);
                ++libraries;
                enumerations += library.enumerations.size();
                for (const auto& e : library.enumerations)
                    constants += e.constants.size();
            }
        } catch (const vantrel::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++failed;
        }
    }

    const std::string bytes = vantrel::typelib::constantsFileBytes(text);
    int status = failed == 0 ? 0 : 1;
    if (!haveOutput) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "vantrel-tlb: cannot write to standard output\n");
            status = 1;
        }
    } else if (failed == 0) {
        try {
            vantrel::platform::writeFileReplacing(output, bytes);
        } catch (const vantrel::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
    }
    std::string summary = "vantrel-tlb: " + plural(libraries, "library", "libraries") + ", " +
        plural(enumerations, "enumeration", "enumerations") + ", " + plural(constants, "constant", "constants");
    if (failed != 0)
        summary += "; " + plural(failed, "file", "files") + " failed" + (haveOutput ? ", nothing written" : "");
    std::fprintf(stderr, "%s\n", summary.c_str());
    return status;
}
