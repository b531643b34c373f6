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
    if (position.line < line_) {
        at_ = 0;
        line_ = 1;
    }
    for (; line_ < position.line; ++line_) {
        while (at_ < size && source[at_] != u'\n' && source[at_] != u'\r')
            ++at_;
        if (at_ >= size)
            return static_cast<std::uint32_t>(size);
        at_ += source[at_] == u'\r' && at_ + 1 < size && source[at_ + 1] == u'\n' ? 2 : 1;
    }
    std::size_t at = at_;
    std::uint32_t column = 1;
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
    // The core makes the diagnostics and their texts, as vantrel-check prints them; here
    // each gets the offsets of its range in its file.
    const CheckTarget checkTarget = target == Target::NanoCad ? CheckTarget::NanoCad
        : target == Target::BricsCad                          ? CheckTarget::BricsCad
                                                              : CheckTarget::Both;
    std::vector<LispDiagnostic> out;
    for (std::uint32_t file = 0; file < sources.size(); ++file) {
        LispPositionCursor cursor(sources[file]);
        for (const vantrel::LispDiagnostic& d : vantrel::lispDiagnostics(result, groups, checkTarget, file)) {
            LispDiagnostic item;
            item.file = file;
            item.position = d.position;
            item.error = d.severity == DiagnosticSeverity::Error;
            item.code = std::string(diagnosticCodeName(d.code));
            item.message = lispDiagnosticMessage(d, result, groups, sources);
            if (d.code == DiagnosticCode::Fault) {
                item.offset = cursor.offsetOf(d.position);
                item.length = item.offset < sources[file].size() ? 1u : 0u;
            } else {
                item.offset = d.offset;
                item.length = d.length;
            }
            out.push_back(std::move(item));
        }
    }
    return out;
}

}  // namespace vantrel::lsp
