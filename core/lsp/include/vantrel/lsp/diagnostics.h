#pragma once
// Code: core/lsp/diagnostics.cpp.
// One file's diagnostics of a check of the whole program, each where its text is: the core's
// (lisp_diagnostics.h), worded as vantrel-check prints them after its "error: " or
// "warning: ", with offsets:
//
//   code "missing"  error    "vle-string-split is not in nanoCAD's function list (BricsCAD has it)"
//   code "unknown"  warning  "lm:getattr is in neither function list and not defined in the checked files"
//   code "arity"    error    "pair takes 2 arguments, 3 given (defined at lib.lsp:3:8)"
//   code "fault"    error    the reader's fault ("')' without a matching '('")
//   (and "global", "redefined", "unused" as the check words them)
//
// A call's diagnostic covers its name; a fault's covers the one code unit at its place
// (none at the end of the text). By line and column, a fault first at one place. The kinds
// that ShownKinds turns off are left out, as vantrel-check's -Wno-... leaves them out.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vantrel/lisp/check_options.h"
#include "vantrel/lisp/lisp_check.h"

namespace vantrel::lsp {

struct FileDiagnostic {
    std::uint32_t offset = 0;  // in the file's text
    std::uint32_t length = 0;
    bool error = true;
    DiagnosticCode code = DiagnosticCode::Fault;
    std::string message;
};

struct ShownKinds {
    WarningKinds warnings;
    // The calls' kinds, missing and unknown: off while the function lists are not loaded, when
    // every built-in would be unknown.
    bool calls = true;
    bool shows(DiagnosticCode code) const noexcept;
};

// The diagnostics of sources[file]; fileNames name the sources in the places of definitions.
std::vector<FileDiagnostic> fileDiagnostics(std::span<const TextView> sources, std::span<const std::string> fileNames,
                                            const CheckResult& result, std::span<const NameGroup> groups,
                                            CheckTarget target, std::uint32_t file, const ShownKinds& shown);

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
