#pragma once
// Code: core/lisp/lisp_diagnostics.cpp.
// The check's result as diagnostics: what vantrel-check prints and the language server
// pushes, made in one place so that the two always agree.
//
//
// visitLispDiagnostics gives one file's diagnostics in order of line and column, a fault
// before a call at the same place: each fault of the source (an error), then for each call
// of a name the target lacks:
//   code Missing, an error:   "NAME is not in nanoCAD's function list (BricsCAD has it)"
//                             "NAME is not in BricsCAD's function list (nanoCAD has it)"
//   code Unknown, a warning:  "NAME is in neither function list and not defined in the checked files"
// for each global assignment (CheckResult::globals):
//   code Global, a warning:   "pt is set in c:go but not declared local (add it after "/" in c:go's parameter list)"
//                             (FUNCTION is "lambda" for a lambda outside every defun)
// for each call of a defun with another number of arguments (CheckResult::arity):
//   code Arity, an error:     "c:draw takes 2 arguments, 3 given (defined at lib.lsp:12:8)"
// for each defun of a name defined before with another number of parameters:
//   code Redefined, a warning: "c:draw is redefined with 3 parameters (2 at lib.lsp:12:8); its calls are not checked"
// and for each local never used, or declared twice in its list (CheckResult::unused):
//   code Unused, a warning:   "x is declared local in c:go but never used"
//                             "x is declared twice in c:go's parameter list"
// NAME as written at that call, its control characters escaped (escapedControls). A
// diagnostic holds places and indices only, not its text, so that a run with millions of
// them stays small; lispDiagnosticMessage writes the text when it is shown.
//
//   const TextView sources[] = {u"(defun c:go ()\n  (vle-x) (lm:y))\n)"};
//   CheckResult r = checkLispSources(sources);
//   groups = groupCalledNames(r.names, {u"DEFUN"}, {u"DEFUN", u"VLE-X"});
//   visitLispDiagnostics(r, groups, CheckTarget::NanoCad, 0, f) calls f with
//     {file 0, 2:4-2:9,   Error,   Missing, call 1}  "vle-x is not in nanoCAD's function list (BricsCAD has it)"
//     {file 0, 2:12-2:16, Warning, Unknown, call 2}  "lm:y is in neither function list and not defined in the checked
//     files" {file 0, 3:1-3:2,   Error,   Fault,   fault 0} "')' without a matching '('"
//   With CheckTarget::BricsCad the first is left out: BricsCAD has vle-x.
//
// The range of a call is its name's (columns counted as the reader counts them); a fault's
// is the one character where it was noticed.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/lisp/lisp_check.h"
#include "vantrel/text/text.h"

namespace vantrel {

// The system the program is to run on: the lists whose lacks are errors.
enum class CheckTarget : std::uint8_t { NanoCad, BricsCad, Both };

enum class DiagnosticSeverity : std::uint8_t { Error, Warning };

enum class DiagnosticCode : std::uint8_t {
    Fault,      // the source does not read as a program here
    Missing,    // the target's list lacks the name and the other list has it
    Unknown,    // in neither list and not defined in the checked files
    Global,     // a function sets a name it does not declare local
    Arity,      // a call of a defun given another number of arguments than it takes
    Redefined,  // a defun of a name an earlier defun gave another number of parameters
    Unused,     // a local never named in its function, or named twice in its list
};

struct LispDiagnostic {
    std::uint32_t file = 0;  // index into the sources checked
    LispPosition position;
    LispPosition end;  // just after the range, on the same line
    DiagnosticSeverity severity = DiagnosticSeverity::Error;
    DiagnosticCode code = DiagnosticCode::Fault;
    // Into the CheckResult list of its kind: faults, globals, arity, redefinitions or unused;
    // calls for Missing and Unknown.
    std::uint32_t index = 0;
    // Where the range is in its source, in code units; a fault's is only its position.
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    friend bool operator==(const LispDiagnostic&, const LispDiagnostic&) = default;
};

// groups is groupCalledNames's result for result.names.
void visitLispDiagnostics(const CheckResult& result, std::span<const NameGroup> groups, CheckTarget target,
                          std::uint32_t file, const std::function<void(const LispDiagnostic&)>& visit);
// The same, collected: for a file whose diagnostics are wanted all at once.
std::vector<LispDiagnostic> lispDiagnostics(const CheckResult& result, std::span<const NameGroup> groups,
                                            CheckTarget target, std::uint32_t file);

// The text of a diagnostic in UTF-8; sources are the texts that were checked, fileNames their
// names as shown, for the places of definitions ("12:8" without them).
std::string lispDiagnosticMessage(const LispDiagnostic& diagnostic, const CheckResult& result,
                                  std::span<const NameGroup> groups, std::span<const TextView> sources,
                                  std::span<const std::string> fileNames = {});

// "error" or "warning"; "fault", "missing", "unknown", "global", "arity", "redefined" or "unused".
std::string_view severityName(DiagnosticSeverity severity) noexcept;
std::string_view diagnosticCodeName(DiagnosticCode code) noexcept;

// Whether the target lacks a name the program calls: a Missing diagnostic somewhere.
bool targetLacksAny(std::span<const NameGroup> groups, CheckTarget target) noexcept;

}  // namespace vantrel
