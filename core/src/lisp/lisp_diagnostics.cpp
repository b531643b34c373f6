/*
 * Turns the result of a LISP check into an ordered series of diagnostics for one file, and each
 * diagnostic into a message. Faults, calls and global assignments are merged by position; a call
 * is reported when neither function list has its name or when a wanted product lacks it. A
 * diagnostic holds only an index into the result's lists, so the message functions need the same
 * result, groups and source texts it was made from. Nothing is kept between calls.
 */
#include "vantrel/lisp_diagnostics.h"

#include <algorithm>

#include "vantrel/escaping.h"

namespace vantrel {
namespace {

bool needsNanoCad(CheckTarget target) noexcept
{
    // Tested by exclusion, so a target that is neither single product needs both.
    return target != CheckTarget::BricsCad;
}

bool needsBricsCad(CheckTarget target) noexcept
{
    return target != CheckTarget::NanoCad;
}

// A name in neither list is not missing in this sense; callers that care test for
// NameGroup::Neither themselves.
bool isMissing(NameGroup group, CheckTarget target) noexcept
{
    return (group == NameGroup::BricsCadOnly && needsNanoCad(target)) ||
        (group == NameGroup::NanoCadOnly && needsBricsCad(target));
}

// Characters in text as the reader counts columns: a surrogate pair is one.
std::uint32_t columnsOf(TextView text) noexcept
{
    std::uint32_t columns = 0;
    // Only the second unit of a pair is left out: a letter followed by a pair is three units but
    // two columns.
    for (const char16_t unit : text)
        columns += unit < 0xDC00 || unit > 0xDFFF;
    return columns;
}

// The name as this call spells it, which may differ in case from the stored one. Only the length
// comes from the names table, as spellings of one name are equally long.
TextView writtenName(const CallSite& call, const CheckResult& result, std::span<const TextView> sources) noexcept
{
    return sources[call.location.file].substr(call.offset, result.names[call.name].name.size());
}

}  // namespace

void visitLispDiagnostics(const CheckResult& result, std::span<const NameGroup> groups, CheckTarget target,
                          std::uint32_t file, const std::function<void(const LispDiagnostic&)>& visit)
{
    // Both lists are sorted by file, line and column: this file's runs, merged.
    const auto byFile = [](const auto& item, std::uint32_t f) { return item.location.file < f; };
    // The search compares files alone. When a list has nothing for this file, the iterator lands
    // on a later file's item or the end, so each use below tests both.
    const auto faultsBegin = std::lower_bound(result.faults.begin(), result.faults.end(), file, byFile);
    const auto callsBegin = std::lower_bound(result.calls.begin(), result.calls.end(), file, byFile);
    const auto globalsBegin = std::lower_bound(result.globals.begin(), result.globals.end(), file, byFile);
    auto global = globalsBegin;
    auto fault = faultsBegin;
    auto call = callsBegin;
    const auto faultsEnd = result.faults.end();
    const auto callsEnd = result.calls.end();
    for (;;) {
        const bool faultLeft = fault != faultsEnd && fault->location.file == file;
        // Calls the target does not lack give nothing: skipped here, so that the merge
        // compares only what is shown.
        while (call != callsEnd && call->location.file == file) {
            // groups runs parallel to result.names: it needs an entry for every name index a call
            // can hold.
            const NameGroup group = groups[call->name];
            if (group == NameGroup::Neither || isMissing(group, target))
                break;
            ++call;
        }
        const bool callLeft = call != callsEnd && call->location.file == file;
        const bool globalLeft = global != result.globals.end() && global->location.file == file;
        if (!faultLeft && !callLeft && !globalLeft)
            return;
        LispDiagnostic d;
        d.file = file;
        // Strict compares put a global last among equals, and the fault test below uses <=, so
        // three items at one position come out as fault, call, global. Each pass advances one
        // iterator past the item it shows.
        if (globalLeft && (!faultLeft || global->location.position < fault->location.position) &&
            (!callLeft || global->location.position < call->location.position)) {
            d.position = global->location.position;
            // The end is exclusive: a name at column 5 with length 3 ends at column 8.
            d.end = {d.position.line, d.position.column + global->length};
            d.severity = DiagnosticSeverity::Warning;
            d.code = DiagnosticCode::Global;
            // Counted from the start of the whole list, not of this file's run, so that the
            // message can index the result directly.
            d.index = static_cast<std::uint32_t>(global - result.globals.begin());
            ++global;
        } else if (faultLeft && (!callLeft || fault->location.position <= call->location.position)) {
            d.position = fault->location.position;
            // A fault is marked as one column wide.
            d.end = {d.position.line, d.position.column + 1};
            d.severity = DiagnosticSeverity::Error;
            d.code = DiagnosticCode::Fault;
            d.index = static_cast<std::uint32_t>(fault - result.faults.begin());
            ++fault;
        } else {
            const NameGroup group = groups[call->name];
            d.position = call->location.position;
            d.end = {d.position.line, d.position.column + columnsOf(result.names[call->name].name)};
            d.severity = group == NameGroup::Neither ? DiagnosticSeverity::Warning : DiagnosticSeverity::Error;
            d.code = group == NameGroup::Neither ? DiagnosticCode::Unknown : DiagnosticCode::Missing;
            // Skipped calls count too: if the first two calls in the list are skipped, the third
            // has index 2.
            d.index = static_cast<std::uint32_t>(call - result.calls.begin());
            ++call;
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

std::string lispDiagnosticMessage(const LispDiagnostic& diagnostic, const CheckResult& result,
                                  std::span<const NameGroup> groups, std::span<const TextView> sources)
{
    if (diagnostic.code == DiagnosticCode::Fault)
        return escapedControls(toUtf8(result.faults[diagnostic.index].message));
    if (diagnostic.code == DiagnosticCode::Global) {
        const LispGlobalAssignment& g = result.globals[diagnostic.index];
        const TextView source = sources[g.location.file];
        const std::string name = escapedControls(toUtf8(source.substr(g.offset, g.length)));
        // A function length of 0 stands for a function without a name.
        const std::string function = g.functionLength == 0
            ? std::string("lambda")
            : escapedControls(toUtf8(source.substr(g.functionOffset, g.functionLength)));
        return name + " is set in " + function + " but not declared local (add it after \"/\" in " + function +
            "'s parameter list)";
    }
    const CallSite& call = result.calls[diagnostic.index];
    std::string text = escapedControls(toUtf8(writtenName(call, result, sources)));
    // Unknown is settled first, so what remains is Missing, and the name's group alone tells which
    // product lacks it; the target is not needed.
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
    }
    // Reached only by a value outside the cases above.
    return "";
}

// Looks at the groups alone, without positions or files. Names in neither list do not count, and
// an empty span gives false.
bool targetLacksAny(std::span<const NameGroup> groups, CheckTarget target) noexcept
{
    return std::any_of(groups.begin(), groups.end(), [target](NameGroup g) { return isMissing(g, target); });
}

}  // namespace vantrel
