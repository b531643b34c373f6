// vantrel-check: which functions a LISP program calls that the target system lacks.
//
//   vantrel-check [--target nanocad|bricscad|both] [--reference DIR] [--encoding ENC]
//                 [--column-unit display|char|byte] [--list] FILE...
//
// Reads the two function lists from DIR (by default the executable's folder), checks every
// FILE and writes one diagnostic per call site to standard error, as compilers do:
//
//   src/blocks.lsp:112:8: error: vle-string-split is not in nanoCAD's function list (BricsCAD has it)
//   src/blocks.lsp:140:4: warning: lm:getattr is in neither function list and not defined in the checked files
//
// then a summary line. --list writes instead one line per called name to standard output:
// its name, its group and its number of calls, separated by tabs. Exit status: 0 when nothing
// is missing from the target, 1 when something is (or a file holds faults), 2 for a usage
// error or a file that cannot be read.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "columns.h"
#include "console.h"
#include "input_heap.h"
#include "vantrel/files/decoding.h"
#include "vantrel/files/reference_data.h"
#include "vantrel/lisp/check_options.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/lisp/lisp_diagnostics.h"
#include "vantrel/lisp/lisp_file.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"
#include "vantrel/text/escaping.h"
#include "vantrel/version.h"

namespace {

using namespace vantrel;
using tools::writeText;

constexpr std::string_view kUsage = "usage: vantrel-check [--target nanocad|bricscad|both] [--reference DIR] "
                                    "[--encoding ENC] [--column-unit UNIT] [--list] FILE...\n";

constexpr std::string_view kHelp =
    "\n"
    "Checks the functions that LISP programs call against nanoCAD's and BricsCAD's function lists.\n"
    "\n"
    "  --target SYSTEM   the system the program is to run on: nanocad, bricscad or both (the default)\n"
    "  --reference DIR   the folder of NcadFuncList.txt and BcadAtomsFamily.txt; without it, the\n"
    "                    folder of this program (a build puts the sample lists there)\n"
    "  --encoding ENC    how a file without a byte-order mark is read: utf-8, utf-16le, utf-16be,\n"
    "                    ansi (the system's code page) or a code page number (932 for Shift_JIS);\n"
    "                    without it, UTF-16 when its zero bytes say so, else the system's code page\n"
    "  --column-unit UNIT\n"
    "                    how columns count: display (a tab reaches the next multiple of 8 plus 1;\n"
    "                    the default, for Emacs), char (UTF-16 code units, for VS Code) or byte\n"
    "                    (bytes of the text in UTF-8, for Vim)\n"
    "  --list            each called name, its group and its number of calls, on standard output;\n"
    "                    then each name set as a global, with the functions that set it\n"
    "  -Wno-global       no warning for a name a function sets without declaring it local\n"
    "  -Wno-unused       no warning for a local never used or declared twice\n"
    "  -Wno-redefined    no warning for a function defined again with another parameter count\n"
    "  -Wno-unknown      no warning for a name in neither list and not defined in the files\n"
    "  -Werror           warnings count as errors for the exit status\n"
    "  --help            this text\n"
    "  --version         the version, and the commit it was built from\n"
    "\n"
    "Exit status: 0 when the target lacks nothing, 1 when it does, a file holds faults or a call gives\n"
    "a function of the files a wrong number of arguments, 2 for a usage error or a file that cannot\n"
    "be read.\n";

constexpr std::string_view kTool = "vantrel-check: ";

std::string shown(const std::filesystem::path& path)
{
    return escapedControls(toUtf8(platform::pathText(path)));
}

struct Options {
    CheckTarget target = CheckTarget::Both;
    std::filesystem::path reference;
    std::optional<std::string> encoding;
    tools::ColumnUnit columnUnit = tools::ColumnUnit::Display;
    bool list = false;
    bool help = false;
    bool version = false;
    WarningKinds warnings;
    bool warningsAreErrors = false;
    std::vector<std::filesystem::path> files;
};

// The options, or the problem that stops the run.
struct Parsed {
    Options options;
    std::string problem;
};

Parsed parseArguments(const std::vector<std::filesystem::path>& args)
{
    Parsed parsed;
    Options& options = parsed.options;
    const auto fail = [&parsed](std::string problem) {
        parsed.problem = escapedControls(problem);
        return parsed;
    };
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
        if (const std::string_view kind = warningFlagKind(arg); !kind.empty()) {
            options.warnings.set(kind, false);
            continue;
        }
        if (arg == "-Werror") {
            options.warningsAreErrors = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return parsed;
        }
        if (arg == "--version") {
            options.version = true;
            return parsed;
        }
        std::string name = arg;
        std::string value;
        std::filesystem::path valuePath;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            valuePath = std::filesystem::path(args[i].native().substr(args[i].native().find('=') + 1));
        } else if (arg == "--target" || arg == "--reference" || arg == "--encoding" || arg == "--column-unit") {
            if (i + 1 >= args.size())
                return fail(arg + " needs a value");
            valuePath = args[++i];
            value = toUtf8(platform::pathText(valuePath));
        }
        if (name == "--target") {
            const std::optional<CheckTarget> target = checkTargetNamed(value);
            if (!target)
                return fail(targetProblem(value));
            options.target = *target;
        } else if (name == "--reference") {
            if (value.empty())
                return fail("--reference needs a folder");
            options.reference = valuePath;
        } else if (name == "--encoding") {
            options.encoding = value;
        } else if (name == "--column-unit") {
            const std::optional<tools::ColumnUnit> unit = tools::columnUnitNamed(value);
            if (!unit)
                return fail("unknown column unit '" + value + "' (display, char or byte)");
            options.columnUnit = *unit;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (!options.help && !options.version && options.files.empty())
        return fail("no files to check");
    return parsed;
}

int usageError(std::string_view problem)
{
    std::string text(kTool);
    text += "error: ";
    text += problem;
    text += '\n';
    text += kUsage;
    writeText(stderr, text);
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

// The lists the target needs, or nothing when one cannot be had (the reasons written).
std::optional<ReferenceData> loadLists(const Options& options, const LoadSettings& settings)
{
    const std::filesystem::path directory =
        options.reference.empty() ? platform::executableDirectory() : options.reference;
    ReferenceData data = loadFunctionLists(directory, settings);
    std::string err;
    for (const Text& message : data.englishErrors)
        err += std::string(kTool) + "error: " + escapedControls(toUtf8(message)) + "\n";
    // An empty list is named unless its file's failure was just told.
    const auto lacking = [&](const LineList& list, const char* file, const char* which) {
        const Text path = platform::pathText(directory / file);
        if (!list.empty() || std::any_of(data.englishErrors.begin(), data.englishErrors.end(), [&](const Text& m) {
                return m.find(path) != Text::npos;
            }))
            return;
        err += std::string(kTool) + "error: no " + which + " function list: " + shown(directory / file) +
            " is missing or empty\n";
    };
    if (options.target != CheckTarget::BricsCad)
        lacking(data.ncadtxtSL, "NcadFuncList.txt", "nanoCAD");
    if (options.target != CheckTarget::NanoCad)
        lacking(data.bcadtxtSL, "BcadAtomsFamily.txt", "BricsCAD");
    if (!data.englishErrors.empty() || !err.empty()) {
        writeText(stderr, err);
        return std::nullopt;
    }
    return data;
}

struct Source {
    std::string name;  // as given, escaped, for messages
    Text text;
    // Read in the code page it was guessed to be in, with bytes that did not map (U+FFFD):
    // its faults are likely the wrong encoding's, and their messages say how to name one.
    std::string misreadAs;
};

// "UTF-8", "code page 1252": the code page a file was guessed to be in, for the hint.
std::string codePageWords(const std::string& codePage)
{
    if (!codePage.empty() && std::all_of(codePage.begin(), codePage.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "code page " + codePage;
    return codePage;
}

// Thrown when memory runs out: the one line to write before stopping.
struct OutOfMemory {
    std::string subject;
};

// Reads every file that can be read; a file that cannot is reported and sets `failed`.
std::vector<Source> readSources(const Options& options, const SourceEncoding& encoding, bool& failed)
{
    std::vector<Source> sources;
    sources.reserve(options.files.size());
    for (const std::filesystem::path& path : options.files) {
        std::string name = shown(path);
        try {
            Source source{name, readLispFile(path, encoding), {}};
            if (encoding.kind == SourceEncoding::Kind::Guess && source.text.find(u'\uFFFD') != Text::npos)
                source.misreadAs = codePageWords(encoding.codePage);
            sources.push_back(std::move(source));
        } catch (const Error& e) {
            writeText(stderr, std::string(kTool) + "error: " + escapedControls(toUtf8(e.english())) + "\n");
            failed = true;
        } catch (const std::bad_alloc&) {
            throw OutOfMemory{name};
        }
    }
    return sources;
}

// The indices of the sources in the order of their names.
std::vector<std::uint32_t> byName(const std::vector<Source>& sources)
{
    std::vector<std::uint32_t> order(sources.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sources[a].name < sources[b].name; });
    return order;
}

// Whether a diagnostic's kind is tagged with its name in brackets: the kinds beyond the
// function lists' and the source's faults.
bool taggedKind(DiagnosticCode code) noexcept
{
    return code == DiagnosticCode::Global || code == DiagnosticCode::Arity || code == DiagnosticCode::Redefined ||
        code == DiagnosticCode::Unused;
}

// What was written.
struct Written {
    std::size_t warnings = 0;
};

// Every file's diagnostics, file by file: what is written is let go before the next file.
// The kinds beyond the function lists' end in their name in brackets, as compilers tag a
// warning with its option.
Written writeDiagnostics(const std::vector<Source>& sources, const std::vector<TextView>& texts,
                         const CheckResult& result, const std::vector<NameGroup>& groups, const Options& options)
{
    Written written;
    constexpr std::size_t kFlushAt = 64 * 1024;
    std::string err;
    std::vector<std::string> fileNames;
    fileNames.reserve(sources.size());
    for (const Source& source : sources)
        fileNames.push_back(source.name);
    for (const std::uint32_t file : byName(sources)) {
        tools::ColumnCounter columns(texts[file]);
        visitLispDiagnostics(result, groups, options.target, file, [&](const LispDiagnostic& d) {
            if ((options.list && d.code != DiagnosticCode::Fault) || !options.warnings.shows(d.code))
                return;
            written.warnings += d.severity == DiagnosticSeverity::Warning;
            err += sources[file].name;
            err += ':' + std::to_string(d.position.line) + ':' +
                std::to_string(columns.column(d.position, options.columnUnit)) + ": ";
            err += severityName(d.severity);
            err += ": ";
            err += lispDiagnosticMessage(d, result, groups, texts, fileNames);
            if (d.code == DiagnosticCode::Fault && !sources[file].misreadAs.empty())
                err += " (if the file is not " + sources[file].misreadAs + ", name its encoding with --encoding)";
            if (taggedKind(d.code)) {
                err += " [";
                err += diagnosticCodeName(d.code);
                err += ']';
            }
            err += '\n';
            if (err.size() >= kFlushAt) {
                writeText(stderr, err);
                err.clear();
            }
        });
        // The files unfinished are in the order of their indices.
        if (std::binary_search(result.unfinished.begin(), result.unfinished.end(), file))
            err += sources[file].name + ": too many faults; the rest is not checked\n";
    }
    writeText(stderr, err);
    return written;
}

void writeNameList(const CheckResult& result, const std::vector<NameGroup>& groups)
{
    std::vector<std::size_t> order(result.names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return upperText(result.names[a].name) < upperText(result.names[b].name);
    });
    std::string out;
    for (const std::size_t i : order)
        out += escapedControls(toUtf8(result.names[i].name)) + '\t' + groupWord(groups[i]) + '\t' +
            std::to_string(result.names[i].calls) + '\n';
    writeText(stdout, out);
}

// Each name set as a global: "NAME<tab>global<tab>FUNCTION[,FUNCTION...]", by name, each
// function once, in the order of its first assignment. The names and each name's functions
// are found by hash, so that a program with many globals, or a global set in many functions,
// costs a time in proportion to its assignments.
void writeGlobalList(const CheckResult& result, const std::vector<TextView>& texts)
{
    struct Global {
        std::string upper;
        std::string name;
        std::vector<std::string> functions;
        std::unordered_set<std::string> seen;  // of functions
    };
    std::vector<Global> globals;
    std::unordered_map<std::string, std::size_t> byName;  // upper -> into globals
    for (const LispGlobalAssignment& g : result.globals) {
        const TextView text = texts[g.location.file];
        std::string function = g.functionLength == 0
            ? std::string("lambda")
            : escapedControls(toUtf8(text.substr(g.functionOffset, g.functionLength)));
        std::string upper = toUtf8(upperText(Text(text.substr(g.offset, g.length))));
        const auto [it, added] = byName.try_emplace(std::move(upper), globals.size());
        if (added)
            globals.push_back(Global{it->first, escapedControls(toUtf8(text.substr(g.offset, g.length))), {}, {}});
        Global& global = globals[it->second];
        if (global.seen.insert(function).second)
            global.functions.push_back(std::move(function));
    }
    std::stable_sort(globals.begin(), globals.end(),
                     [](const Global& a, const Global& b) { return a.upper < b.upper; });
    std::string out;
    for (const Global& g : globals) {
        out += g.name + "\tglobal\t";
        for (std::size_t i = 0; i < g.functions.size(); ++i)
            out += (i == 0 ? "" : ",") + g.functions[i];
        out += '\n';
    }
    writeText(stdout, out);
}

// The counts of the kinds beyond the function lists', as reported.
struct KindCounts {
    std::size_t global = 0;
    std::size_t arity = 0;
    std::size_t redefined = 0;
    std::size_t unused = 0;
};

KindCounts reportedKinds(const CheckResult& result, const Options& options) noexcept
{
    const WarningKinds& w = options.warnings;
    return KindCounts{w.global ? result.globals.size() : 0, result.arity.size(),
                      w.redefined ? result.redefinitions.size() : 0, w.unused ? result.unused.size() : 0};
}

// The kinds beyond the function lists' are counted only when there are any.
std::string summary(std::size_t files, const CheckResult& result, const std::vector<NameGroup>& groups,
                    const KindCounts& kinds)
{
    const auto kind = [](std::size_t n, const char* name) {
        return n == 0 ? std::string() : ", " + grouped(n) + " " + name;
    };
    const auto count = [&groups](NameGroup group) { return std::count(groups.begin(), groups.end(), group); };
    const auto fromNanoCad = static_cast<std::size_t>(count(NameGroup::BricsCadOnly));
    const auto fromBricsCad = static_cast<std::size_t>(count(NameGroup::NanoCadOnly));
    const auto unknown = static_cast<std::size_t>(count(NameGroup::Neither));
    return counted(files, "file", "files") + ", " + counted(result.calls.size(), "call", "calls") + " of " +
        counted(result.names.size(), "name", "names") + ": " + grouped(fromNanoCad) + " missing from nanoCAD, " +
        grouped(fromBricsCad) + " from BricsCAD, " + grouped(unknown) + " unknown" + kind(kinds.global, "global") +
        kind(kinds.arity, "arity") + kind(kinds.redefined, "redefined") + kind(kinds.unused, "unused") + "\n";
}

int run(const std::vector<std::filesystem::path>& args)
{
    const Parsed parsed = parseArguments(args);
    const Options& options = parsed.options;
    if (!parsed.problem.empty())
        return usageError(parsed.problem);
    if (options.help) {
        writeText(stdout, std::string(kUsage) + std::string(kHelp));
        return 0;
    }
    if (options.version) {
        writeText(stdout, std::string("vantrel-check ") + kVersionText + "\n");
        return 0;
    }
    // Each file's bytes, its UTF-16 text (two bytes a byte of ASCII) and its call sites (under
    // a byte a byte) make about four times its size in buffers.
    tools::prepareHeapForInputs(options.files, 4);
    const LoadSettings settings = systemLoadSettings();
    SourceEncoding encoding = defaultCheckEncoding(settings.ansiCodePage);
    if (options.encoding) {
        const std::optional<SourceEncoding> named = sourceEncodingNamed(*options.encoding, settings.ansiCodePage);
        if (!named)
            return usageError(escapedControls(encodingProblem(*options.encoding)));
        encoding = *named;
    }

    const std::optional<ReferenceData> data = loadLists(options, settings);
    if (!data)
        return 2;
    bool failed = false;
    const std::vector<Source> sources = readSources(options, encoding, failed);
    try {
        std::vector<TextView> texts;
        texts.reserve(sources.size());
        for (const Source& source : sources)
            texts.push_back(source.text);
        const CheckResult result = checkLispSources(texts);
        const std::vector<NameGroup> groups = groupCalledNames(result.names, data->ncadtxtSL, data->bcadtxtSL);
        const Written written = writeDiagnostics(sources, texts, result, groups, options);
        const KindCounts kinds = reportedKinds(result, options);
        if (options.list) {
            writeNameList(result, groups);
            if (options.warnings.global)
                writeGlobalList(result, texts);
        }
        writeText(stderr, summary(sources.size(), result, groups, kinds));
        if (failed)
            return 2;
        // With --list only the kinds of this check are written, not the unknown names.
        const bool warned = options.warningsAreErrors &&
            (options.list ? kinds.global + kinds.redefined + kinds.unused != 0 : written.warnings != 0);
        return !result.faults.empty() || !result.arity.empty() || targetLacksAny(groups, options.target) || warned ? 1
                                                                                                                   : 0;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory{sources.size() == 1 ? sources.front().name : counted(sources.size(), "file", "files")};
    }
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
    } catch (const OutOfMemory& e) {
        writeText(stderr, std::string(kTool) + e.subject + ": out of memory\n");
        return 2;
    } catch (const std::bad_alloc&) {
        writeText(stderr, std::string(kTool) + "out of memory\n");
        return 2;
    } catch (const std::exception& e) {
        writeText(stderr, std::string(kTool) + "error: " + escapedControls(e.what()) + "\n");
        return 2;
    }
}
