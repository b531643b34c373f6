// vantrel-tlb [-o OUTPUT] FILE...
// Writes the enumerations of the type libraries in FILE... (standalone .tlb files or PE
// images with TYPELIB resources) as a constants file, UTF-8 with a byte-order mark, to
// standard output or OUTPUT (see output_file.h). Exit status 0 on success, 1 when a file
// cannot be read or holds no type library or a bad one (the others are still converted to
// standard output; OUTPUT is left as it was; nothing is written when every file failed) or
// the output cannot be written, 2 for a usage error. A file given twice is converted once.
// Standard error: one line per failure or warning, names escaped, then one summary line:
//   vantrel-tlb: 2 libraries, 9 enumerations, 38 constants
//   vantrel-tlb: 1 of 2 files failed; 1 library, 2 enumerations, 7 constants written
//   vantrel-tlb: 1 of 2 files failed; nothing written

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "output_file.h"
#include "vantrel/error.h"
#include "vantrel/escaping.h"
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

// A name or file name for a message, its control characters escaped.
std::string escaped(vantrel::TextView text)
{
    return vantrel::toUtf8(vantrel::escapedControls(text));
}

std::string messageName(const std::filesystem::path& path)
{
    return escaped(vantrel::platform::pathText(path));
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
    std::vector<std::filesystem::path> converted;
    for (const std::filesystem::path& file : files) {
        const std::string name = messageName(file);
        // The same file under another name (a link, "./a.tlb" beside "a.tlb") is converted once.
        const auto same = std::find_if(converted.begin(), converted.end(), [&file](const std::filesystem::path& p) {
            std::error_code error;
            return std::filesystem::equivalent(p, file, error);
        });
        if (same != converted.end()) {
            std::fprintf(stderr, "%s: warning: the same file as %s, converted once\n", name.c_str(),
                         messageName(*same).c_str());
            continue;
        }
        try {
            const std::string bytes = vantrel::platform::readFileDenyWriters(file);
            const auto found = vantrel::typelib::readTypeLibraries(bytes, vantrel::platform::pathText(file));
            const vantrel::Text path = bannerPath(file);
            vantrel::Text fileText;
            std::size_t fileEnumerations = 0;
            std::size_t fileConstants = 0;
            for (const vantrel::typelib::TypeLibrary& library : found) {
                vantrel::typelib::appendConstantsText(library, path, fileText);
                fileEnumerations += library.enumerations.size();
                for (const auto& e : library.enumerations)
                    fileConstants += e.constants.size();
            }
            text += fileText;
            libraries += found.size();
            enumerations += fileEnumerations;
            constants += fileConstants;
            converted.push_back(file);
            for (const vantrel::typelib::TypeLibrary& library : found)
                if (library.alsoReached != 0)
                    std::fprintf(
                        stderr,
                        "%s: warning: TYPELIB resource %s is reached by %s of the resource tree, converted once\n",
                        name.c_str(), escaped(library.resource).c_str(),
                        plural(std::size_t{library.alsoReached} + 1, "path", "paths").c_str());
        } catch (const vantrel::Error& e) {
            std::fprintf(stderr, "%s\n", vantrel::escapedControls(vantrel::toUtf8(e.english())).c_str());
            ++failed;
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "vantrel-tlb: %s: out of memory\n", name.c_str());
            ++failed;
        }
    }

    const std::string counts = plural(libraries, "library", "libraries") + ", " +
        plural(enumerations, "enumeration", "enumerations") + ", " + plural(constants, "constant", "constants");
    const std::string failures = std::to_string(failed) + " of " + plural(files.size(), "file", "files") + " failed; ";
    // Nothing is written when every file failed, nor to OUTPUT when one did.
    if (failed == files.size() || (haveOutput && failed != 0)) {
        std::fprintf(stderr, "vantrel-tlb: %snothing written\n", failures.c_str());
        return 1;
    }
    std::string bytes;
    try {
        bytes = vantrel::typelib::constantsFileBytes(text);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vantrel-tlb: out of memory; nothing written\n");
        return 1;
    }
    vantrel::Text().swap(text);
    if (!haveOutput) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        if (std::fflush(stdout) != 0 || !wrote) {
            std::fprintf(stderr, "vantrel-tlb: standard output: cannot write (%s)\n", std::strerror(errno));
            std::fprintf(stderr, "vantrel-tlb: %s converted, not all written\n", counts.c_str());
            return 1;
        }
    } else {
        const std::string reason = vantrel::tlb::writeOutput(output, bytes);
        if (!reason.empty()) {
            std::fprintf(stderr, "vantrel-tlb: %s: cannot write (%s)\n", messageName(output).c_str(), reason.c_str());
            std::fprintf(stderr, "vantrel-tlb: %s converted, nothing written\n", counts.c_str());
            return 1;
        }
    }
    if (failed != 0) {
        std::fprintf(stderr, "vantrel-tlb: %s%s written\n", failures.c_str(), counts.c_str());
        return 1;
    }
    std::fprintf(stderr, "vantrel-tlb: %s\n", counts.c_str());
    return 0;
}
