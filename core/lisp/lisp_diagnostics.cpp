/*
 * Turns the finished result of a check into diagnostics for one file, ordered by position, and
 * words them as English messages. The visitor merges the result's sorted lists and hands out small
 * records that hold a place, a severity, a code and an index into the list the finding came from.
 * The message function follows that index back, so it needs the same result, groups and sources
 * the record was made from. Which calls are shown depends on the target, by the one rule that also
 * tells whether a target lacks any name at all.
 */
#include "vantrel/lisp/lisp_diagnostics.h"

#include <algorithm>
#include <array>

#include "vantrel/text/escaping.h"

namespace vantrel {
namespace {

// A target that is neither single program satisfies both this test and the next, so a name must
// then be in both lists.
bool needsNanoCad(CheckTarget target) noexcept
{
    return target != CheckTarget::BricsCad;
}

bool needsBricsCad(CheckTarget target) noexcept
{
    return target != CheckTarget::NanoCad;
}

// With BricsCad as target, a BricsCadOnly name is not missing, as nanoCAD is not needed, while a
// NanoCadOnly name is. A name in neither list gives false here for every target, so callers that
// care must test for Neither themselves.
bool isMissing(NameGroup group, CheckTarget target) noexcept
{
    return (group == NameGroup::BricsCadOnly && needsNanoCad(target)) ||
        (group == NameGroup::NanoCadOnly && needsBricsCad(target));
}

// Characters in text as the reader counts columns: a surrogate pair is one.
std::uint32_t columnsOf(TextView text) noexcept
{
    std::uint32_t columns = 0;
    // Only low halves, DC00 to DFFF, add 0, so a pair counts through its high half: "a" followed
    // by D83D DE00 gives 2. A low half standing alone adds nothing.
    for (const char16_t unit : text)
        columns += unit < 0xDC00 || unit > 0xDFFF;
    return columns;
}

// The name as spelled at this call, which may differ in case from the shared entry in
// result.names. The entry supplies only the length, the same for spellings that differ just in
// ASCII case. The view points into the source text and lives no longer than it.
TextView writtenName(const CallSite& call, const CheckResult& result, std::span<const TextView> sources) noexcept
{
    return sources[call.location.file].substr(call.offset, result.names[call.name].name.size());
}

}  // namespace

namespace {

// The diagnostics' sources, in the order they go first at one place.
enum Stream : std::size_t { kFaults, kCalls, kGlobals, kArity, kRedefinitions, kUnused, kStreams };

}  // namespace

// groups is indexed by a call's name number, so it must run parallel to result.names. The record
// passed to visit is a local made anew each round: a visitor that keeps it must copy it.
void visitLispDiagnostics(const CheckResult& result, std::span<const NameGroup> groups, CheckTarget target,
                          std::uint32_t file, const std::function<void(const LispDiagnostic&)>& visit)
{
    // Every list is sorted by file, line and column: this file's runs, merged.
    const auto locationOf = [&result](std::size_t stream, std::size_t i) -> const LispLocation& {
        switch (stream) {
        case kFaults:
            return result.faults[i].location;
        case kCalls:
            return result.calls[i].location;
        case kGlobals:
            return result.globals[i].location;
        // Arity entries are placed where their call stands, and redefinitions where the later
        // definition stands. The search and the merge hold only if both lists are ordered by the
        // places these indexes lead to.
        case kArity:
            return result.calls[result.arity[i].call].location;
        case kRedefinitions:
            return result.definitions[result.redefinitions[i].definition].location;
        default:
            return result.unused[i].location;
        }
    };
    // The sizes must stand in the order of Stream, whose values index this array and the cursors
    // below.
    const std::array<std::size_t, kStreams> sizes{result.faults.size(),        result.calls.size(),
                                                  result.globals.size(),       result.arity.size(),
                                                  result.redefinitions.size(), result.unused.size()};
    std::array<std::size_t, kStreams> at{};
    for (std::size_t stream = 0; stream < kStreams; ++stream) {
        // Finds the first entry whose file is not below the wanted one. With files 0, 0, 1, 1, 3
        // and file 1 wanted, mid goes 2, then 1, and low ends at 2. For file 2 low ends at 4, an
        // entry of file 3, so the stream counts as used up from the start.
        std::size_t low = 0, high = sizes[stream];
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (locationOf(stream, mid).file < file)
                low = mid + 1;
            else
                high = mid;
        }
        at[stream] = low;
    }
    const auto left = [&](std::size_t stream) {
        // The bounds test must come first, as locationOf reads the entry without one.
        return at[stream] < sizes[stream] && locationOf(stream, at[stream]).file == file;
    };
    for (;;) {
        // Calls the target does not lack give nothing: skipped here, so that the merge
        // compares only what is shown.
        while (left(kCalls)) {
            const NameGroup group = groups[result.calls[at[kCalls]].name];
            if (group == NameGroup::Neither || isMissing(group, target))
                break;
            ++at[kCalls];
        }
        std::size_t next = kStreams;
        // The strict compare keeps the earlier stream on a tie: a call and an arity mismatch both
        // at 3:5 come out call first.
        for (std::size_t stream = 0; stream < kStreams; ++stream)
            if (left(stream) &&
                (next == kStreams || locationOf(stream, at[stream]).position < locationOf(next, at[next]).position))
                next = stream;
        if (next == kStreams)
            return;
        // i keeps the entry's index while the cursor moves on, so each round uses up one entry and
        // the loop ends.
        const std::size_t i = at[next]++;
        LispDiagnostic d;
        d.file = file;
        d.position = locationOf(next, i).position;
        // The index counts in the stream's own list, so it means something only together with the
        // code: for Arity it is an index into result.arity, not into result.calls.
        d.index = static_cast<std::uint32_t>(i);
        d.severity = DiagnosticSeverity::Warning;
        switch (next) {
        case kFaults:
            // A fault marks a point, shown one column wide; no offset or length is set for it.
            d.end = {d.position.line, d.position.column + 1};
            d.severity = DiagnosticSeverity::Error;
            d.code = DiagnosticCode::Fault;
            break;
        case kCalls: {
            const CallSite& call = result.calls[i];
            // The skipping loop has let through only Neither and missing names, so whatever is not
            // Neither here is missing from the target.
            const NameGroup group = groups[call.name];
            d.offset = call.offset;
            // length counts code units, for cutting the source, while end counts columns, for
            // display: a name of one letter and one surrogate pair has length 3 but ends 2 columns
            // on.
            d.length = static_cast<std::uint32_t>(result.names[call.name].name.size());
            d.end = {d.position.line, d.position.column + columnsOf(result.names[call.name].name)};
            d.severity = group == NameGroup::Neither ? DiagnosticSeverity::Warning : DiagnosticSeverity::Error;
            d.code = group == NameGroup::Neither ? DiagnosticCode::Unknown : DiagnosticCode::Missing;
            break;
        }
        case kGlobals: {
            const LispGlobalAssignment& g = result.globals[i];
            d.offset = g.offset;
            d.length = g.length;
            d.end = {d.position.line, d.position.column + g.length};
            d.code = DiagnosticCode::Global;
            break;
        }
        case kArity: {
            const CallSite& call = result.calls[result.arity[i].call];
            d.offset = call.offset;
            d.length = static_cast<std::uint32_t>(result.names[call.name].name.size());
            d.end = {d.position.line, d.position.column + columnsOf(result.names[call.name].name)};
            d.severity = DiagnosticSeverity::Error;
            d.code = DiagnosticCode::Arity;
            break;
        }
        case kRedefinitions: {
            // The mark goes on the later definition; the first one appears only in the message.
            const LispDefinition& definition = result.definitions[result.redefinitions[i].definition];
            d.offset = definition.offset;
            d.length = static_cast<std::uint32_t>(definition.name.size());
            d.end = {d.position.line, d.position.column + columnsOf(definition.name)};
            d.code = DiagnosticCode::Redefined;
            break;
        }
        default: {
            const LispUnusedLocal& u = result.unused[i];
            d.offset = u.offset;
            d.length = u.length;
            d.end = {d.position.line, d.position.column + u.length};
            d.code = DiagnosticCode::Unused;
            break;
        }
        }
        visit(d);
    }
}

std::vector<LispDiagnostic> lispDiagnostics(const CheckResult& result, std::span<const NameGroup> groups,
                                            CheckTarget target, std::uint32_t file)
{
    std::vector<LispDiagnostic> diagnostics;
    visitLispDiagnostics(result, groups, target, file,
                         [&diagnostics](const LispDiagnostic& d) { diagnostics.push_back(d); });
    return diagnostics;
}

namespace {

// Offset and length count UTF-16 units, so the cut must come before the conversion to UTF-8, which
// changes lengths. Escaping comes last, so that control characters in the source do not reach the
// message.
std::string shownText(TextView source, std::uint32_t offset, std::uint32_t length)
{
    return escapedControls(toUtf8(source.substr(offset, length)));
}

// "lib.lsp:12:8", or "12:8" without the files' names.
std::string placeText(const LispLocation& location, std::span<const std::string> fileNames)
{
    // A file number past the end of fileNames drops the name, so an empty span leaves the names
    // out everywhere.
    std::string text = location.file < fileNames.size() ? fileNames[location.file] + ':' : std::string();
    return text + std::to_string(location.position.line) + ':' + std::to_string(location.position.column);
}

// Gives "0 arguments", "1 argument", "2 arguments"; word must be one whose plural just adds an s.
std::string countText(std::uint32_t n, const char* word)
{
    return std::to_string(n) + ' ' + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string lispDiagnosticMessage(const LispDiagnostic& diagnostic, const CheckResult& result,
                                  std::span<const NameGroup> groups, std::span<const TextView> sources,
                                  std::span<const std::string> fileNames)
{
    if (diagnostic.code == DiagnosticCode::Fault) {
        // The check's own text, in ASCII and without controls: its units as they are, which a
        // run of millions of faults writes at the cost of a copy.
        const Text& message = result.faults[diagnostic.index].message;
        // Every unit from 0x20 to 0x7E fits one char unchanged, so the narrowing copy loses
        // nothing. An empty message passes the test too and gives an empty string.
        if (std::all_of(message.begin(), message.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; }))
            return std::string(message.begin(), message.end());
        return escapedControls(toUtf8(message));
    }
    if (diagnostic.code == DiagnosticCode::Arity) {
        // The mismatch links the call with the definition it was held against, giving for example
        // "foo takes 2 arguments, 3 given (defined at lib.lsp:12:8)".
        const LispArityMismatch& mismatch = result.arity[diagnostic.index];
        const CallSite& call = result.calls[mismatch.call];
        const LispDefinition& definition = result.definitions[mismatch.definition];
        return escapedControls(toUtf8(writtenName(call, result, sources))) + " takes " +
            countText(static_cast<std::uint32_t>(definition.parameters), "argument") + ", " +
            std::to_string(mismatch.arguments) + " given (defined at " + placeText(definition.location, fileNames) +
            ")";
    }
    if (diagnostic.code == DiagnosticCode::Redefined) {
        const LispRedefinition& redefinition = result.redefinitions[diagnostic.index];
        const LispDefinition& later = result.definitions[redefinition.definition];
        // The count and place in parentheses are the first definition's, as in "foo is redefined
        // with 1 parameter (2 at lib.lsp:4:1)".
        const LispDefinition& first = result.definitions[redefinition.first];
        return escapedControls(toUtf8(later.name)) + " is redefined with " +
            countText(static_cast<std::uint32_t>(later.parameters), "parameter") + " (" +
            std::to_string(first.parameters) + " at " + placeText(first.location, fileNames) +
            "); its calls are not checked";
    }
    if (diagnostic.code == DiagnosticCode::Unused) {
        const LispUnusedLocal& u = result.unused[diagnostic.index];
        const TextView source = sources[u.location.file];
        // A function length of 0 stands for a function without a name, and is worded as "lambda"
        // rather than cut from the source as empty text.
        const std::string function =
            u.functionLength == 0 ? std::string("lambda") : shownText(source, u.functionOffset, u.functionLength);
        const std::string name = shownText(source, u.offset, u.length);
        return u.twice ? name + " is declared twice in " + function + "'s parameter list"
                       : name + " is declared local in " + function + " but never used";
    }
    if (diagnostic.code == DiagnosticCode::Global) {
        const LispGlobalAssignment& g = result.globals[diagnostic.index];
        const TextView source = sources[g.location.file];
        const std::string name = escapedControls(toUtf8(source.substr(g.offset, g.length)));
        const std::string function = g.functionLength == 0
            ? std::string("lambda")
            : escapedControls(toUtf8(source.substr(g.functionOffset, g.functionLength)));
        return name + " is set in " + function + " but not declared local (add it after \"/\" in " + function +
            "'s parameter list)";
    }
    // Every other code has returned above, so the index is one into result.calls. For a missing
    // name, groups then tells which program lacks it, and must be the groups the diagnostic was
    // made with.
    const CallSite& call = result.calls[diagnostic.index];
    std::string text = escapedControls(toUtf8(writtenName(call, result, sources)));
    if (diagnostic.code == DiagnosticCode::Unknown)
        text += " is in neither function list and not defined in the checked files";
    else if (groups[call.name] == NameGroup::BricsCadOnly)
        text += " is not in nanoCAD's function list (BricsCAD has it)";
    else
        text += " is not in BricsCAD's function list (nanoCAD has it)";
    return text;
}

std::string_view severityName(DiagnosticSeverity severity) noexcept
{
    return severity == DiagnosticSeverity::Error ? "error" : "warning";
}

std::string_view diagnosticCodeName(DiagnosticCode code) noexcept
{
    switch (code) {
    case DiagnosticCode::Fault:
        return "fault";
    case DiagnosticCode::Missing:
        return "missing";
    case DiagnosticCode::Unknown:
        return "unknown";
    case DiagnosticCode::Global:
        return "global";
    case DiagnosticCode::Arity:
        return "arity";
    case DiagnosticCode::Redefined:
        return "redefined";
    case DiagnosticCode::Unused:
        return "unused";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new code is left out.
    return "";
}

// Stops at the first missing name. Empty groups give false, and so do groups that hold only
// Neither or names in both lists.
bool targetLacksAny(std::span<const NameGroup> groups, CheckTarget target) noexcept
{
    return std::any_of(groups.begin(), groups.end(), [target](NameGroup g) { return isMissing(g, target); });
}

}  // namespace vantrel
