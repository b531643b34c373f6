/*
 * Turns the check result for one file into diagnostics with an offset, a length and a message.
 * fileDiagnostics visits the findings, drops those that ShownKinds hides and places the others.
 * Faults are placed by line and column, which LispPositionCursor turns into an offset by scanning
 * the source; other findings bring their offsets along.
 */
#include "vantrel/lsp/diagnostics.h"

#include "vantrel/lisp/lisp_diagnostics.h"

#include <algorithm>

namespace vantrel::lsp {

std::uint32_t offsetOfLispPosition(TextView source, LispPosition position) noexcept
{
    return LispPositionCursor(source).offsetOf(position);
}

std::uint32_t LispPositionCursor::offsetOf(LispPosition position) noexcept
{
    const TextView source = source_;
    const std::size_t size = source.size();
    // The scan only moves forward, so an earlier line means starting again from the top.
    if (position.line < line_) {
        at_ = 0;
        line_ = 1;
    }
    for (; line_ < position.line; ++line_) {
        while (at_ < size && source[at_] != u'\n' && source[at_] != u'\r')
            ++at_;
        if (at_ >= size)
            return static_cast<std::uint32_t>(size);
        // CR LF is stepped over as one break.
        at_ += source[at_] == u'\r' && at_ + 1 < size && source[at_ + 1] == u'\n' ? 2 : 1;
    }
    // The column is walked on a copy, leaving at_ where the line search put it. The walk stops at
    // the line's break, so a column that is too large gives the line's end.
    std::size_t at = at_;
    std::uint32_t column = 1;
    while (column < position.column && at < size && source[at] != u'\n' && source[at] != u'\r') {
        const char16_t c = source[at];
        // A tab leads to the next stop: columns 1 to 8 go to 9, and column 9 goes to 17.
        if (c == u'\t')
            column = (column - 1) / 8 * 8 + 9;
        else
            ++column;
        at +=
            c >= 0xD800 && c <= 0xDBFF && at + 1 < size && source[at + 1] >= 0xDC00 && source[at + 1] <= 0xDFFF ? 2 : 1;
    }
    return static_cast<std::uint32_t>(at);
}

bool ShownKinds::shows(DiagnosticCode code) const noexcept
{
    // With calls off, these two codes are hidden whatever warnings says.
    if (code == DiagnosticCode::Missing || code == DiagnosticCode::Unknown)
        return calls && warnings.shows(code);
    return warnings.shows(code);
}

std::vector<FileDiagnostic> fileDiagnostics(std::span<const TextView> sources, std::span<const std::string> fileNames,
                                            const CheckResult& result, std::span<const NameGroup> groups,
                                            CheckTarget target, std::uint32_t file, const ShownKinds& shown)
{
    // The core makes the diagnostics and their texts, as vantrel-check prints them; here
    // each gets the offsets of its range in its file.
    std::vector<FileDiagnostic> out;
    // One cursor serves the whole visit, so faults that come in line order do not each scan from
    // the top.
    LispPositionCursor cursor(sources[file]);
    visitLispDiagnostics(result, groups, target, file, [&](const vantrel::LispDiagnostic& d) {
        if (!shown.shows(d.code))
            return;
        FileDiagnostic item;
        item.error = d.severity == DiagnosticSeverity::Error;
        item.code = d.code;
        item.message = lispDiagnosticMessage(d, result, groups, sources, fileNames);
        if (d.code == DiagnosticCode::Fault) {
            item.offset = cursor.offsetOf(d.position);
            // A fault at the very end of the source has no character to mark, so its length is 0.
            item.length = item.offset < sources[file].size() ? 1u : 0u;
        } else {
            item.offset = d.offset;
            item.length = d.length;
        }
        out.push_back(std::move(item));
    });
    return out;
}

}  // namespace vantrel::lsp
