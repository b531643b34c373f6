#pragma once
// Code: core/lsp/diagnostics.cpp.
// The diagnostics of a LISP check, each where its text is: the core's (lisp_diagnostics.h),
// worded as vantrel-check prints them after its "error: " or "warning: ", with offsets:
//
//   code "missing"  error    "vle-string-split is not in nanoCAD's function list (BricsCAD has it)"
//                            "getcname is not in BricsCAD's function list (nanoCAD has it)"
//                            (only for a system the target holds)
//   code "unknown"  warning  "lm:getattr is in neither function list and not defined in the checked files"
//   code "fault"    error    the reader's fault ("')' without a matching '('")
//
// A call's diagnostic covers its name; a fault's covers the one code unit at its place
// (none at the end of the text). By file, then line and column, a fault first at one place.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vantrel/lisp/lisp_check.h"

namespace vantrel::lsp {

enum class Target { NanoCad, BricsCad, Both };

struct LispDiagnostic {
    std::uint32_t file = 0;
    LispPosition position;
    std::uint32_t offset = 0;  // in the file's text
    std::uint32_t length = 0;
    bool error = true;
    std::string code;
    std::string message;
};

std::vector<LispDiagnostic> lispDiagnostics(std::span<const TextView> sources, const CheckResult& result,
                                            const std::vector<NameGroup>& groups, Target target);

// The offset of a reader's position (1-based line and column, a tab to the next multiple
// of 8 plus 1, a surrogate pair one column) in source; the end of its line when the column
// is beyond it, the end of the text for a line beyond the last.
std::uint32_t offsetOfLispPosition(TextView source, LispPosition position) noexcept;

// The same for many positions in ascending order, each found from the one before.
class LispPositionCursor {
public:
    explicit LispPositionCursor(TextView source) noexcept : source_(source) {}
    std::uint32_t offsetOf(LispPosition position) noexcept;

private:
    TextView source_;
    std::size_t at_ = 0;  // the start of line_
    std::uint32_t line_ = 1;
};

}  // namespace vantrel::lsp
