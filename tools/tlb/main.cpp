// vantrel-tlb [-o OUTPUT] FILE...; --idl, --vla and --compare: see model_modes.h.
// Writes the enumerations of the type libraries in FILE... (standalone .tlb files or PE
// images with TYPELIB resources) as a constants file, UTF-8 with a byte-order mark, to
// standard output or OUTPUT (see output_file.h). Exit status 0 on success, 1 when a file
// cannot be read or holds no type library or a bad one (the others are still converted to
// standard output; OUTPUT is left as it was; nothing is written when every file failed) or
// the output cannot be written, 2 for a usage error or an OUTPUT that is one of the files (the
// same device and inode, as cp refuses to copy a file onto itself; nothing is read or
// written). A file given twice is converted once; an enumeration that an earlier library
// held with the same name and constants is written as a note (library_files.h), and the
// counts are of what is written.
// Standard error: one line per failure or warning, names escaped, then one summary line:
//   vantrel-tlb: 2 libraries, 9 enumerations, 38 constants
//   vantrel-tlb: 1 of 2 files failed; 1 library, 2 enumerations, 7 constants written
//   vantrel-tlb: 1 of 2 files failed; nothing written

#include <exception>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console.h"
#include "input_heap.h"
#include "model_modes.h"
#include "output_file.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"
#include "vantrel/text/escaping.h"
#include "vantrel/typelib/library_files.h"
#include "vantrel/typelib/type_library.h"
#include "vantrel/version.h"

namespace {

constexpr const char* kUsage = "usage: vantrel-tlb [-o OUTPUT] FILE...\n"
                               "       vantrel-tlb --idl|--vla [-o OUTPUT] FILE...\n"
                               "       vantrel-tlb --compare FILE... --with FILE... [-o OUTPUT]\n";

// One line of standard error, through the console when it is one.
void say(const std::string& line)
{
    vantrel::tools::writeText(stderr, line + "\n");
}

int usageError(const std::string& message)
{
    say("vantrel-tlb: " + message);
    vantrel::tools::writeText(stderr, kUsage);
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
    std::vector<std::filesystem::path> with;  // --compare's second set
    std::vector<std::filesystem::path>* set = &files;
    std::optional<vantrel::tlb::ModelMode> mode;
    std::filesystem::path output;
    bool haveOutput = false;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        const std::string text = vantrel::toUtf8(vantrel::platform::pathText(argument));
        if (optionsEnd || text.empty() || text[0] != '-' || text == "-") {
            set->push_back(argument);
        } else if (const auto named = vantrel::tlb::modelModeOption(text)) {
            if (mode)
                return usageError(mode == named ? text + " given twice" : "one of --idl, --vla and --compare only");
            mode = named;
        } else if (text == "--with") {
            if (mode != vantrel::tlb::ModelMode::compare)
                return usageError("--with follows --compare and its files");
            if (set == &with)
                return usageError("--with given twice");
            set = &with;
        } else if (text == "--") {
            optionsEnd = true;
        } else if (text == "-h" || text == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (text == "--version") {
            std::printf("vantrel-tlb %s\n", vantrel::kVersionText);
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
    if (mode == vantrel::tlb::ModelMode::compare && set != &with)
        return usageError("--compare needs --with and the files to compare with");
    if (set == &with && with.empty())
        return usageError("no input file after --with");
    if (haveOutput) {
        if (const std::optional<vantrel::platform::FileIdentity> target = vantrel::platform::fileIdentity(output)) {
            for (const std::vector<std::filesystem::path>* given : {&files, &with}) {
                for (const std::filesystem::path& file : *given) {
                    if (vantrel::platform::fileIdentity(file) == target) {
                        say("vantrel-tlb: " + messageName(output) + " and " + messageName(file) +
                            " are the same file; nothing written");
                        return 2;
                    }
                }
            }
        }
    }
    if (mode) {
        // The object model and the text written from it take up to about 16 times the
        // libraries' size; faulted in 4 KiB at a time, those buffers were 1,300 of --vla's
        // 1,600 page faults over a CAD's 600 KB of libraries, and a third of its time.
        std::vector<std::filesystem::path> inputs = files;
        inputs.insert(inputs.end(), with.begin(), with.end());
        vantrel::tools::prepareHeapForInputs(inputs, 16);
        return vantrel::tlb::runModelMode(*mode, files, with, haveOutput ? &output : nullptr);
    }

    vantrel::typelib::ConvertedLibraries converted =
        vantrel::typelib::convertLibraryFiles(files, [](const std::filesystem::path& file) {
            return vantrel::typelib::LibraryFileNames{vantrel::platform::pathText(file), bannerPath(file)};
        });
    std::size_t libraries = 0;
    std::size_t enumerations = 0;
    std::size_t constants = 0;
    std::size_t failed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const vantrel::typelib::ConvertedFile& file = converted.files[i];
        const std::string name = messageName(files[i]);
        if (file.sameAs) {
            say(name + ": warning: the same file as " + messageName(files[*file.sameAs]) + ", converted once");
            continue;
        }
        if (file.failure != nullptr) {
            try {
                std::rethrow_exception(file.failure);
            } catch (const vantrel::Error& e) {
                say(vantrel::escapedControls(vantrel::toUtf8(e.english())));
            } catch (const std::bad_alloc&) {
                say("vantrel-tlb: " + name + ": out of memory");
            }
            ++failed;
            continue;
        }
        libraries += file.libraries.size();
        for (const vantrel::typelib::TypeLibrary& library : file.libraries) {
            enumerations += library.enumerations.size();
            for (const auto& e : library.enumerations)
                constants += e.constants.size();
        }
        enumerations -= file.repeatedEnumerations;
        constants -= file.repeatedConstants;
        for (const vantrel::typelib::TypeLibrary& library : file.libraries)
            if (library.alsoReached != 0)
                say(name + ": warning: TYPELIB resource " + escaped(library.resource) + " is reached by " +
                    plural(std::size_t{library.alsoReached} + 1, "path", "paths") +
                    " of the resource tree, converted once");
    }

    const std::string counts = plural(libraries, "library", "libraries") + ", " +
        plural(enumerations, "enumeration", "enumerations") + ", " + plural(constants, "constant", "constants");
    const std::string failures = std::to_string(failed) + " of " + plural(files.size(), "file", "files") + " failed; ";
    // Nothing is written when every file failed, nor to OUTPUT when one did.
    if (failed == files.size() || (haveOutput && failed != 0)) {
        say("vantrel-tlb: " + failures + "nothing written");
        return 1;
    }
    std::string bytes;
    try {
        bytes = vantrel::typelib::constantsFileBytes(converted.text);
    } catch (const std::bad_alloc&) {
        say("vantrel-tlb: out of memory; nothing written");
        return 1;
    }
    vantrel::Text().swap(converted.text);
    if (!haveOutput) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        if (std::fflush(stdout) != 0 || !wrote) {
            const std::string reason = std::strerror(errno);
            say("vantrel-tlb: standard output: cannot write (" + reason + ")");
            say("vantrel-tlb: " + counts + " converted, not all written");
            return 1;
        }
    } else {
        const std::string reason = vantrel::tlb::writeOutput(output, bytes);
        if (!reason.empty()) {
            say("vantrel-tlb: " + messageName(output) + ": cannot write (" + reason + ")");
            say("vantrel-tlb: " + counts + " converted, nothing written");
            return 1;
        }
    }
    if (failed != 0) {
        say("vantrel-tlb: " + failures + counts + " written");
        return 1;
    }
    say("vantrel-tlb: " + counts);
    return 0;
}
