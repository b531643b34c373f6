// vantrel-check: which functions a LISP program calls that the target system lacks.
//
//   vantrel-check [--target nanocad|bricscad|both] [--reference DIR] [--list] FILE...
//
// Reads the function lists from DIR (by default the executable's folder), checks every FILE
// and writes one diagnostic per call site to standard error, as compilers do:
//
//   src/blocks.lsp:112:8: error: vle-string-split is not in nanoCAD's function list (BricsCAD has it)
//   src/blocks.lsp:140:4: warning: lm:getattr is in neither function list and not defined in the checked files
//
// then a summary line. --list writes instead one line per called name to standard output:
// its name, its group and its number of calls, separated by tabs. Exit status: 0 when nothing
// is missing from the target, 1 when something is (or a file holds faults), 2 for a usage
// error or a file that cannot be read.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/decoding.h"
#include "vantrel/error.h"
#include "vantrel/lisp_check.h"
#include "vantrel/platform.h"
#include "vantrel/reference_data.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using namespace vantrel;

constexpr std::string_view kUsage =
    "usage: vantrel-check [--target nanocad|bricscad|both] [--reference DIR] [--list] FILE...\n";

enum class Target { NanoCad, BricsCad, Both };

// Writes UTF-8 text: to a Windows console as UTF-16, so that it shows whatever the console's
// code page; elsewhere as the bytes themselves.
void write(std::FILE* stream, std::string_view text)
{
#if defined(_WIN32)
    const HANDLE handle = ::GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const Text wide = fromUtf8(text);
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
}

int usageError(std::string_view problem)
{
    std::string text = "vantrel-check: error: ";
    text += problem;
    text += '\n';
    text += kUsage;
    write(stderr, text);
    return 2;
}

// 1204 -> "1,204"
std::string grouped(std::size_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many)
{
    return grouped(n) + " " + std::string(n == 1 ? one : many);
}

const char* groupWord(NameGroup group)
{
    switch (group) {
    case NameGroup::Both:
        return "both";
    case NameGroup::NanoCadOnly:
        return "nanoCAD only";
    case NameGroup::BricsCadOnly:
        return "BricsCAD only";
    case NameGroup::Neither:
        return "neither";
    case NameGroup::Own:
        return "own";
    }
    return "";
}

struct Options {
    Target target = Target::Both;
    std::filesystem::path reference;
    bool list = false;
    std::vector<std::filesystem::path> files;
};

struct Source {
    std::filesystem::path path;
    std::string name;  // as given, for diagnostics
    Text text;
};

struct Diagnostic {
    std::size_t fileRank;
    LispPosition position;
    std::string text;  // after "file:line:col: "
};
// The position of a line about a whole file ("file: text"), after the file's other lines.
constexpr LispPosition kWholeFile{0xFFFFFFFFu, 0xFFFFFFFFu};

int run(const std::vector<std::filesystem::path>& args)
{
    Options options;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = toUtf8(platform::pathText(args[i]));
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (arg == "--list") {
            options.list = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            write(stdout, kUsage);
            return 0;
        }
        std::string name = arg;
        std::string value;
        std::filesystem::path valuePath;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            valuePath = std::filesystem::path(args[i].native().substr(equals + 1));
        } else if (arg == "--target" || arg == "--reference") {
            if (i + 1 >= args.size())
                return usageError(arg + " needs a value");
            valuePath = args[++i];
            value = toUtf8(platform::pathText(valuePath));
        }
        if (name == "--target") {
            if (value == "nanocad")
                options.target = Target::NanoCad;
            else if (value == "bricscad")
                options.target = Target::BricsCad;
            else if (value == "both")
                options.target = Target::Both;
            else
                return usageError("unknown target '" + value + "' (nanocad, bricscad or both)");
        } else if (name == "--reference") {
            if (value.empty())
                return usageError("--reference needs a folder");
            options.reference = valuePath;
        } else {
            return usageError("unknown option '" + arg + "'");
        }
    }
    if (options.files.empty())
        return usageError("no files to check");

    int status = 0;
    std::string err;
    const LoadSettings settings = systemLoadSettings();
    const std::filesystem::path directory =
        options.reference.empty() ? platform::executableDirectory() : options.reference;
    const ReferenceData data = loadReferenceData(directory, settings);
    for (const Text& message : data.errors) {
        err += "vantrel-check: error: " + toUtf8(message) + "\n";
        status = 2;
    }
    const bool needNanoCad = options.target != Target::BricsCad;
    const bool needBricsCad = options.target != Target::NanoCad;
    if (needNanoCad && data.ncadtxtSL.empty()) {
        err += "vantrel-check: error: no nanoCAD function list: " +
            toUtf8(platform::pathText(directory / "NcadFuncList.txt")) + " is missing or empty\n";
        status = 2;
    }
    if (needBricsCad && data.bcadtxtSL.empty()) {
        err += "vantrel-check: error: no BricsCAD function list: " +
            toUtf8(platform::pathText(directory / "BcadAtomsFamily.txt")) + " is missing or empty\n";
        status = 2;
    }
    if (status == 2) {
        write(stderr, err);
        return status;
    }

    std::vector<Source> sources;
    sources.reserve(options.files.size());
    for (const std::filesystem::path& path : options.files) {
        const std::string name = toUtf8(platform::pathText(path));
        try {
            const std::string bytes = platform::readFileDenyWriters(path);
            sources.push_back(Source{path, name, decodeText(bytes, settings.ansiCodePage)});
        } catch (const Error& e) {
            // The platform's messages name the file; a decoding fault's does not.
            const std::string message = toUtf8(e.message());
            err += "vantrel-check: error: " + (message.find(name) == std::string::npos ? name + ": " : std::string()) +
                message + "\n";
            status = 2;
        } catch (const std::exception& e) {
            err += "vantrel-check: error: " + name + ": " + e.what() + "\n";
            status = 2;
        }
    }

    std::vector<TextView> texts;
    texts.reserve(sources.size());
    for (const Source& s : sources)
        texts.push_back(s.text);
    const CheckResult result = checkLispSources(texts);
    const std::vector<NameGroup> groups = groupCalledNames(result.names, data.ncadtxtSL, data.bcadtxtSL);

    // Files in the order of their names, then each file's diagnostics by line and column.
    std::vector<std::size_t> rank(sources.size());
    {
        std::vector<std::size_t> order(sources.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return sources[a].name < sources[b].name; });
        for (std::size_t r = 0; r < order.size(); ++r)
            rank[order[r]] = r;
    }
    std::vector<Diagnostic> diagnostics;
    bool missing = false;
    for (const LispFault& fault : result.faults) {
        diagnostics.push_back(
            Diagnostic{rank[fault.location.file], fault.location.position, "error: " + toUtf8(fault.message)});
        missing = true;
    }
    for (const std::uint32_t file : result.unfinished)
        diagnostics.push_back(Diagnostic{rank[file], kWholeFile, "too many faults; the rest is not checked"});
    if (!options.list) {
        for (const CallSite& call : result.calls) {
            const NameGroup group = groups[call.name];
            const char* text = nullptr;
            bool error = true;
            if (group == NameGroup::BricsCadOnly && needNanoCad)
                text = " is not in nanoCAD's function list (BricsCAD has it)";
            else if (group == NameGroup::NanoCadOnly && needBricsCad)
                text = " is not in BricsCAD's function list (nanoCAD has it)";
            else if (group == NameGroup::Neither)
                text = " is in neither function list and not defined in the checked files", error = false;
            if (text == nullptr)
                continue;
            const TextView written(sources[call.location.file].text.data() + call.offset,
                                   result.names[call.name].name.size());
            diagnostics.push_back(Diagnostic{rank[call.location.file], call.location.position,
                                             (error ? "error: " : "warning: ") + toUtf8(written) + text});
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i)
        if ((groups[i] == NameGroup::BricsCadOnly && needNanoCad) ||
            (groups[i] == NameGroup::NanoCadOnly && needBricsCad))
            missing = true;
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.fileRank != b.fileRank ? a.fileRank < b.fileRank : a.position < b.position;
    });
    std::vector<const Source*> byRank(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i)
        byRank[rank[i]] = &sources[i];
    for (const Diagnostic& d : diagnostics) {
        err += byRank[d.fileRank]->name;
        if (d.position == kWholeFile)
            err += ": ";
        else
            err += ':' + std::to_string(d.position.line) + ':' + std::to_string(d.position.column) + ": ";
        err += d.text;
        err += '\n';
    }

    if (options.list) {
        std::vector<std::size_t> order(result.names.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return upperText(result.names[a].name) < upperText(result.names[b].name);
        });
        std::string out;
        for (const std::size_t i : order)
            out += toUtf8(result.names[i].name) + '\t' + groupWord(groups[i]) + '\t' +
                std::to_string(result.names[i].calls) + '\n';
        write(stdout, out);
    }

    std::size_t fromNanoCad = 0, fromBricsCad = 0, unknown = 0;
    for (const NameGroup g : groups) {
        fromNanoCad += g == NameGroup::BricsCadOnly;
        fromBricsCad += g == NameGroup::NanoCadOnly;
        unknown += g == NameGroup::Neither;
    }
    err += counted(sources.size(), "file", "files") + ", " + counted(result.calls.size(), "call", "calls") + " of " +
        counted(result.names.size(), "name", "names") + ": " + grouped(fromNanoCad) + " missing from nanoCAD, " +
        grouped(fromBricsCad) + " from BricsCAD, " + grouped(unknown) + " unknown\n";
    write(stderr, err);
    if (status == 0 && missing)
        status = 1;
    return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t* argv[])
#else
int main(int argc, char* argv[])
#endif
{
    try {
        std::vector<std::filesystem::path> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        return run(args);
    } catch (const std::exception& e) {
        std::string text = "vantrel-check: error: ";
        text += e.what();
        text += '\n';
        write(stderr, text);
        return 2;
    }
}
