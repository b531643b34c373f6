#pragma once
// Code: core/lsp/features.cpp.
// The requests on documents, over the program of a WorkspaceIndex and the function lists:
// plain structures in and out, offsets in code units of the files' texts. The protocol's
// JSON is made of them elsewhere (protocol.h).
//
// For "(defun c:go (pt / n) (|setq n (vle-string-split \",\" pt)))" with the place at "|":
//   hoverAt           "nanoCAD ✓ · BricsCAD ✓ (both)" over "setq"; on an own function its
//                     signature, "FILE:LINE" and the comment lines above its defun; nothing
//                     in a string, a comment or on a name of neither list
//   completionAt      in code: parameters and locals in scope ("parameter of c:go", "local of
//                     c:go"), then the program's functions ("own function, lib.lsp:3"), then
//                     the lists' names and constants (listed = true); in a string or comment
//                     nothing
//   definitionsAt, referencesAt, documentSymbols, workspaceSymbols, signatureAt: the
//                     program's own functions
//
// Where a place is in the text (in code or not, the symbol there, the innermost list's head
// and argument) is read from the start of the top-level form around it, the forms found by
// nesting as the check finds them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/lisp/lisp_diagnostics.h"
#include "vantrel/lsp/workspace_index.h"
#include "vantrel/text/folded_names.h"

namespace vantrel::lsp {

// What the function lists say of a name.
struct ListNames {
    const FoldedNameSet* nanoCad = nullptr;
    const FoldedNameSet* bricsCad = nullptr;
};

struct Program {
    const WorkspaceIndex& index;
    ListNames lists;
    CheckTarget target = CheckTarget::Both;
};

// A range in one file of the program.
struct Place {
    std::uint32_t file = 0;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

// "nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)" and its like.
const char* availabilityText(bool nanoCad, bool bricsCad) noexcept;
// Whether the target needs a system whose list lacks the name.
bool targetLacks(CheckTarget target, bool nanoCad, bool bricsCad) noexcept;

struct HoverAnswer {
    std::string text;
    Place place;  // the symbol hovered
};
std::optional<HoverAnswer> hoverAt(const Program& program, std::uint32_t file, std::uint32_t offset);

struct CompletionEntry {
    std::string label;
    int kind = 0;  // 6 variable, 3 function
    std::string detail;
    friend bool operator==(const CompletionEntry&, const CompletionEntry&) = default;
};
struct Completion {
    std::vector<CompletionEntry> entries;  // parameters and locals, then own functions
    bool listed = false;                   // then the lists' names (but those above) and the constants
    std::vector<Text> shownUpper;          // the upper-case names of entries, for leaving them out of the lists'
};
Completion completionAt(const Program& program, std::uint32_t file, std::uint32_t offset);

std::vector<Place> definitionsAt(const Program& program, std::uint32_t file, std::uint32_t offset);
std::vector<Place> referencesAt(const Program& program, std::uint32_t file, std::uint32_t offset, bool declarations);

struct SymbolAnswer {
    std::string name;
    std::string detail;  // "(c:go pt / n)"; empty for a workspace symbol
    Place whole;         // the form (a document symbol) or the name (a workspace symbol)
    Place selection;     // the name
};
std::vector<SymbolAnswer> documentSymbols(const Program& program, std::uint32_t file);
// The definitions whose upper-case name holds the query's (every one for an empty query).
std::vector<SymbolAnswer> workspaceSymbols(const Program& program, const std::string& query);

struct SignatureAnswer {
    std::string label;  // "(my-add a b)"
    std::vector<std::string> parameters;
    std::uint32_t active = 0;  // the argument at the place, 0 first
};
std::optional<SignatureAnswer> signatureAt(const Program& program, std::uint32_t file, std::uint32_t offset);

}  // namespace vantrel::lsp
