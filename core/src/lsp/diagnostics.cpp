/*
 * Turns the result of a check into a sorted list of diagnostics with source offsets. Faults carry
 * only a line and column, which LispPositionCursor converts by walking the text; calls already
 * have their offset and are judged by the group of their name and the target. The cursor remembers
 * the line it reached, so positions in ascending order cost one pass over a file.
 */
#include "vantrel/lsp/diagnostics.h"

#include <algorithm>
#include <optional>

namespace vantrel::lsp {

std::uint32_t offsetOfLispPosition(TextView source, LispPosition position) noexcept
{
    return LispPositionCursor(source).offsetOf(position);
}

std::uint32_t LispPositionCursor::offsetOf(LispPosition position) noexcept
{
    const TextView source = source_;
    const std::size_t size = source.size();
    // The walk only goes forward, so an earlier line means starting again from the top.
    if (position.line < line_) {
        at_ = 0;
        line_ = 1;
    }
    for (; line_ < position.line; ++line_) {
        while (at_ < size && source[at_] != u'\n' && source[at_] != u'\r')
            ++at_;
        // A line beyond the last gives the size of the source.
        if (at_ >= size)
            return static_cast<std::uint32_t>(size);
        at_ += source[at_] == u'\r' && at_ + 1 < size && source[at_ + 1] == u'\n' ? 2 : 1;
    }
    // Columns are walked on a copy, so that a later position on the same line can still be found.
    std::size_t at = at_;
    std::uint32_t column = 1;
    // Columns count as in LispReader: tab stops 8 apart, a surrogate pair as one. A column inside
    // a tab's width gives the unit after the tab, and one past the line's end gives the line
    // break.
    while (column < position.column && at < size && source[at] != u'\n' && source[at] != u'\r') {
        const char16_t c = source[at];
        if (c == u'\t')
            column = (column - 1) / 8 * 8 + 9;
        else
            ++column;
        at +=
            c >= 0xD800 && c <= 0xDBFF && at + 1 < size && source[at + 1] >= 0xDC00 && source[at + 1] <= 0xDFFF ? 2 : 1;
    }
    return static_cast<std::uint32_t>(at);
}

std::vector<LispDiagnostic> lispDiagnostics(std::span<const TextView> sources, const CheckResult& result,
                                            const std::vector<NameGroup>& groups, Target target)
{
    // A target that is neither of the two named here needs both function lists.
    const bool needNanoCad = target != Target::BricsCad;
    const bool needBricsCad = target != Target::NanoCad;
    std::vector<LispDiagnostic> out;
    std::optional<LispPositionCursor> cursor;
    std::uint32_t cursorFile = 0;
    for (const LispFault& fault : result.faults) {
        const TextView source = sources[fault.location.file];
        if (!cursor || fault.location.file != cursorFile) {
            cursor.emplace(source);
            cursorFile = fault.location.file;
        }
        const std::uint32_t offset = cursor->offsetOf(fault.location.position);
        out.push_back(LispDiagnostic{fault.location.file, fault.location.position, offset,
                                     offset < source.size() ? 1u : 0u, true, "fault", toUtf8(fault.message)});
    }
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
        // Only the length comes from the name table; the message quotes the name as the source
        // spells it.
        const std::uint32_t length = static_cast<std::uint32_t>(result.names[call.name].name.size());
        const TextView written = sources[call.location.file].substr(call.offset, length);
        out.push_back(LispDiagnostic{call.location.file, call.location.position, call.offset, length, error,
                                     error ? "missing" : "unknown", toUtf8(written) + text});
    }
    // Being stable, the sort keeps a fault ahead of a call at the same position.
    std::stable_sort(out.begin(), out.end(), [](const LispDiagnostic& a, const LispDiagnostic& b) {
        return a.file != b.file ? a.file < b.file : a.position < b.position;
    });
    return out;
}

}  // namespace vantrel::lsp
