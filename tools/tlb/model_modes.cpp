/*
 * Reads type libraries into object models and writes text made from them: IDL, a function
 * catalogue or a comparison of two sets. runModelMode builds the whole text in memory first,
 * through readSet and the model_text functions, and writes it only once the failure counts are
 * known. Bad files are reported one by one as they are met and counted, so the rest can still be
 * used. Results go to standard output or the output file, while messages and the closing summary
 * go to standard error.
 */
#include "model_modes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console.h"
#include "output_file.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"
#include "vantrel/text/escaping.h"
#include "vantrel/typelib/library_files.h"
#include "vantrel/typelib/model_text.h"
#include "vantrel/typelib/object_model.h"

namespace vantrel::tlb {
namespace {

void say(const std::string& line)
{
    tools::writeText(stderr, line + "\n");
}

std::string plural(std::size_t n, const char* one, const char* many)
{
    // Thousands marked, as the counts of a whole CAD run into thousands.
    const std::string digits = std::to_string(n);
    std::string marked;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains. For 2105 that is at i = 1,
        // with three digits left, giving "2,105"; the test on i keeps 105 from becoming ",105".
        if (i != 0 && (digits.size() - i) % 3 == 0)
            marked += ',';
        marked += digits[i];
    }
    return marked + " " + (n == 1 ? one : many);
}

std::string messageName(const std::filesystem::path& path)
{
    return toUtf8(escapedControls(platform::pathText(path)));
}

// One set of files read into a model; each failure said on its line.
struct ReadSet {
    typelib::ObjectModel model;
    std::size_t failed = 0;
};

ReadSet readSet(const std::vector<std::filesystem::path>& files)
{
    typelib::ConvertedLibraries read = typelib::convertLibraryFiles(
        files,
        [](const std::filesystem::path& file) {
            // The second name, which the constants mode fills with a full path for its banner,
            // stays empty here.
            return typelib::LibraryFileNames{platform::pathText(file), {}};
        },
        typelib::Parts::members);
    ReadSet set;
    std::vector<typelib::TypeLibrary> libraries;
    // Results are matched to the given files by index, so read.files must keep their order,
    // repeated files included.
    for (std::size_t i = 0; i < files.size(); ++i) {
        typelib::ConvertedFile& file = read.files[i];
        // A repeated file adds neither libraries nor a failure; sameAs is the index of the entry
        // that carries its result.
        if (file.sameAs) {
            say(messageName(files[i]) + ": warning: the same file as " + messageName(files[*file.sameAs]) +
                ", read once");
        } else if (file.failure != nullptr) {
            // The failure is held as an exception pointer, so rethrowing it is how its type and
            // message are recovered.
            try {
                std::rethrow_exception(file.failure);
            } catch (const Error& e) {
                say(escapedControls(toUtf8(e.english())));
            } catch (const std::bad_alloc&) {
                say("vantrel-tlb: " + messageName(files[i]) + ": out of memory");
            }
            ++set.failed;
        } else {
            for (typelib::TypeLibrary& library : file.libraries)
                libraries.push_back(std::move(library));
        }
    }
    // The libraries are moved out of the read results, which must not be used for them after this.
    set.model = typelib::objectModel(std::move(libraries));
    return set;
}

// The text to standard output or OUTPUT; the reason when it cannot be written.
std::string write(const std::string& bytes, const std::filesystem::path* output)
{
    if (output != nullptr)
        return writeOutput(*output, bytes);
#ifdef _WIN32
    // Text mode would turn each LF into CR LF, and the output is promised with LF line ends.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Both results count: a short fwrite shows an early error, but bytes still buffered may fail
    // only at the flush.
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (std::fflush(stdout) != 0 || !wrote)
        return std::strerror(errno);
    return {};
}

std::string librariesAndInterfaces(const typelib::ObjectModel& model)
{
    std::size_t coclasses = 0;
    for (const auto& library : model.libraries)
        coclasses += library.coclasses.size();
    return plural(model.libraries.size(), "library", "libraries") + ", " +
        plural(model.interfaces.size(), "interface", "interfaces") + ", " + plural(coclasses, "coclass", "coclasses");
}

}  // namespace

std::optional<ModelMode> modelModeOption(const std::string& option)
{
    if (option == "--idl")
        return ModelMode::idl;
    if (option == "--vla")
        return ModelMode::vla;
    if (option == "--compare")
        return ModelMode::compare;
    return std::nullopt;
}

int runModelMode(ModelMode mode, const std::vector<std::filesystem::path>& files,
                 const std::vector<std::filesystem::path>& with, const std::filesystem::path* output)
{
    // Repeated files are included, so this is the number of names on the command line. It must not
    // be 0, or no failures would equal every file failing below; the caller rejects an empty list.
    const std::size_t given = files.size() + with.size();
    std::size_t failed = 0;
    bool wholeSetFailed = false;  // a set of --compare with no file read
    std::string bytes;
    std::string summary;
    try {
        ReadSet first = readSet(files);
        failed += first.failed;
        if (mode == ModelMode::idl) {
            bytes = toUtf8(typelib::idlText(first.model));
            summary = librariesAndInterfaces(first.model);
        } else if (mode == ModelMode::vla) {
            const typelib::VlaCatalogue catalogue = typelib::vlaCatalogue(first.model);
            summary = plural(catalogue.functions.size(), "vla- function", "vla- functions") + " from " +
                plural(first.model.libraries.size(), "library", "libraries");
            // The catalogue holds its own texts: the model's memory serves the output's.
            first.model = {};
            bytes = toUtf8(typelib::vlaText(catalogue));
        } else {
            const ReadSet second = readSet(with);
            failed += second.failed;
            // Checked for each set, since one set wholly unread would make every member of the
            // other look missing. With 2 of 2 failed against 0 of 3, the total of 2 of 5 would not
            // show it.
            wholeSetFailed = first.failed == files.size() || second.failed == with.size();
            const typelib::ModelComparison c = typelib::compareModels(first.model, second.model);
            bytes = toUtf8(c.lines);
            summary = plural(c.onlyInFirst, "member", "members") + " only in the first, " +
                std::to_string(c.onlyInSecond) + " only in the second, " + std::to_string(c.otherSignature) +
                " with other signatures";
        }
    } catch (const Error& e) {
        // Writing starts only after this try block, so a failure while reading or building the
        // text leaves the output untouched.
        say("vantrel-tlb: " + escapedControls(toUtf8(e.english())) + "; nothing written");
        return 1;
    } catch (const std::bad_alloc&) {
        say("vantrel-tlb: out of memory; nothing written");
        return 1;
    }
    const std::string failures = std::to_string(failed) + " of " + plural(given, "file", "files") + " failed; ";
    // An output file is replaced only by a complete result, while standard output still gets what
    // the readable files yield.
    if (failed == given || wholeSetFailed || (output != nullptr && failed != 0)) {
        say("vantrel-tlb: " + failures + "nothing written");
        return 1;
    }
    const std::string reason = write(bytes, output);
    if (!reason.empty()) {
        say("vantrel-tlb: " + (output != nullptr ? messageName(*output) : std::string("standard output")) +
            ": cannot write (" + reason + ")");
        say("vantrel-tlb: " + summary + ", not all written");
        return 1;
    }
    say("vantrel-tlb: " + (failed != 0 ? failures : std::string()) + summary);
    // A partial failure gets this far only with standard output: the text is written, yet the
    // status is still 1.
    return failed != 0 ? 1 : 0;
}

}  // namespace vantrel::tlb
