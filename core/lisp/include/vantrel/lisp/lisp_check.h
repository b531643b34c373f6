#pragma once
// Code: core/lisp/lisp_check.cpp, with the name table in lisp_names.cpp.
// Which functions a LISP program calls, and which of them each system lacks.
//
// checkLispSources reads every source (decoded UTF-16 text, one per file) with LispReader and
// gives back the names called, each call site, the names the sources define, and the faults
// of the sources. groupCalledNames then puts each called name in one of the groups below,
// against the two loaded function lists.
//
//   const TextView sources[] = {u"(defun c:go (fn / x)\n  (setq x (vle-string-split \",\" s))\n"
//                               u"  (fn x) (mapcar 'strcase x) (my-fun))"};
//   CheckResult r = checkLispSources(sources);
//   r.names       == {defun 1:2, setq 2:4, vle-string-split 2:12, mapcar 3:11, strcase 3:19, my-fun 3:31}
//                    (each with calls == 1; fn is a parameter and not a call of a function)
//   r.definitions == {c:go 1:8}
//   r.faults      == {}
//   groupCalledNames(r.names, {u"DEFUN", u"SETQ", u"MAPCAR", u"STRCASE"},
//                             {u"DEFUN", u"SETQ", u"MAPCAR", u"STRCASE", u"VLE-STRING-SPLIT"})
//                 == {Both, Both, BricsCadOnly, Both, Both, Neither}
//
// Calls: the head symbol of every evaluated list, and the function a built-in of
// lispFunctionArguments() takes, given as 'name, (quote name) or (function name); a lambda
// there is read as code, quoted or not, as is a quoted lambda given as an argument to any
// function: (run '(lambda () (g))) calls g. Not calls: quoted data (a lambda inside a larger
// quoted list included), the name and parameters of
// defun and defun-q, the parameters of lambda, the targets of setq, the variable of foreach
// and vlax-for, the clause lists of cond, and the quoted member names given to vlax-invoke,
// vlax-get, vlax-put, vlax-get-property, vlax-put-property and vlax-invoke-method. A call of a
// parameter or local of an enclosing defun or lambda, or of a foreach variable, is left out:
// it calls the program's own function; unless a defun inside that function gave the local
// its name, whose calls there count, checked against that defun. A name that is a parameter or local of any function
// in the sources is marked `bound` where it is called, as dynamic scope makes such a call
// the program's own.
//
// Definitions: the names given to defun and defun-q, and the names setq sets to a lambda.
//
// Reading: nesting alone decides what a form is, wherever lines start. Only a source that
// leaves a list open is read again, from the first "(" in column 1 inside that list, as a
// new top-level form, so that the rest of it is still checked.
//
// Faults, each where a reader of the source looks for it (the text of `message`):
//   "'(' without a matching ')'"                   at the "(" of a list left open
//   "'(' without a matching ')'; one is likely missing before the '(' at 5:1"
//                                                  the same, with the first "(" in column 1
//                                                  inside it, where reading goes on
//   "')' without a matching '('"                   at the ")"
//   "string is not closed"                         at its opening quote
//   "comment is not closed"                        at its ";|"
//   "list nested more than 65536 deep: its contents are not checked"
//                                                  at the "(" that opens a list deeper than
//                                                  kMaxLispDepth; what it holds is skipped
//     (a) (b))                     1:9  ')' without a matching '('
//     (defun f ()\n(g)\n(h)          1:1  '(' without a matching ')'; one is likely missing
//                                       before the '(' at 2:1       (g and h are still calls)
// At most kMaxLispFaults faults a file: the reading of a file stops at the next one, and the
// file is in `unfinished`.
//
// Names compare ignoring ASCII case, as the missing-name marks do (findMissingNames). A
// name's text is as written at its first call; each call site keeps where its own text is.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vantrel/lisp/lisp_source.h"
#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel {

struct LispLocation {
    std::uint32_t file = 0;  // index into the sources given
    LispPosition position;
    friend bool operator==(const LispLocation&, const LispLocation&) = default;
    friend auto operator<=>(const LispLocation&, const LispLocation&) = default;
};

struct CalledName {
    Text name;  // as written at the first call
    std::uint32_t calls = 0;
    LispLocation first;    // of the first call
    bool defined = false;  // the sources define it: the program's own
    bool bound = false;    // a parameter or local of a function in the sources
};

struct CallSite {
    std::uint32_t name = 0;  // index into CheckResult::names
    LispLocation location;
    std::uint32_t offset = 0;  // where the name is in its source; its length is names[name].name's
};

struct LispDefinition {
    Text name;  // as written
    LispLocation location;
    std::uint32_t offset = 0;  // where the name is in its source
    // A defun's parameters, those before "/": (defun f (a b / c) ...) has 2, (defun f nil ...)
    // 0. -1 for a defun-q, a lambda set by setq, and a defun without a parameter list.
    std::int32_t parameters = -1;
};

struct LispFault {
    LispLocation location;
    Text message;
};

// A name set inside a defun, defun-q or lambda, by setq or by set of a quoted symbol, that
// is no parameter or local of that function or of one around it, nor a foreach or vlax-for
// variable there. Left out: names written *name*, names set outside every function in any
// of the sources, and names a comment declares: ";; vantrel: global name1 name2".
//   (defun c:go (/ a) (setq a 1 pt (getpoint)) (foreach e l (setq e 0)))
//     gives one, pt at 1:27, in c:go
struct LispGlobalAssignment {
    LispLocation location;
    std::uint32_t offset = 0;  // where the name is in its source
    std::uint32_t length = 0;
    // The innermost defun around it, in the same source; length 0 for a lambda outside any.
    std::uint32_t functionOffset = 0;
    std::uint32_t functionLength = 0;
};

// A call of a function the sources define with defun, given another number of arguments than
// the definition has parameters: a call at the head of a list, (f a 'b (c)) giving 3, and not
// a function given to another, as in (mapcar 'f l). Only a name whose every definition is a
// defun with the same number of parameters is checked. A defun whose name is a parameter or
// local of a function around it defines that local only: the calls in its scope are checked
// against it, and it takes no part in the program-wide definitions of that name.
//   (defun invm (m / f) (defun f (p q) p) (f 1))   gives {call of f, definition of the inner f}
//   (defun c:draw (a b) ...) (c:draw 1 2 3)   gives {call of c:draw, definition 0}
struct LispArityMismatch {
    std::uint32_t call = 0;        // into CheckResult::calls
    std::uint32_t definition = 0;  // into CheckResult::definitions
    std::uint32_t arguments = 0;   // given
};

// A defun of a name that an earlier defun gave another number of parameters; the name's calls
// are then not checked. Reported at every such later definition.
struct LispRedefinition {
    std::uint32_t definition = 0;  // into CheckResult::definitions: the later one
    std::uint32_t first = 0;       // the first defun of the name
};

// A local of a defun, defun-q or lambda (a name after "/") that its body never names, or
// that the same parameter list already names. A name anywhere in the body is a use: read,
// set, called, quoted, or in a function nested there.
//   (defun f (a / b c b) (setq c a))   gives b at 1:15 (unused) and b at 1:19 (twice)
struct LispUnusedLocal {
    LispLocation location;
    std::uint32_t offset = 0;  // where the name is in its source
    std::uint32_t length = 0;
    // The function whose list declares it, in the same source; length 0 for a lambda.
    std::uint32_t functionOffset = 0;
    std::uint32_t functionLength = 0;
    bool twice = false;  // declared again in the same list, rather than unused
};

struct CheckResult {
    std::vector<CalledName> names;                // in the order of their first calls
    std::vector<CallSite> calls;                  // every call, by file, line and column
    std::vector<LispDefinition> definitions;      // every definition, in source order
    std::vector<LispFault> faults;                // by file, line and column
    std::vector<LispGlobalAssignment> globals;    // by file, line and column
    std::vector<LispArityMismatch> arity;         // by file, line and column
    std::vector<LispRedefinition> redefinitions;  // by file, line and column
    std::vector<LispUnusedLocal> unused;          // by file, line and column
    std::vector<std::uint32_t> unfinished;        // files whose reading stopped at too many faults
};

inline constexpr std::size_t kMaxLispFaults = 20;
// The deepest list read as code or data; the check's memory does not grow with lists deeper.
inline constexpr std::size_t kMaxLispDepth = 65536;

// A built-in that takes a function, and where: its argument-th argument (1 for the first).
// With callbacks, that argument is a quoted list of (event . name) pairs, as reactors take.
//   {u"mapcar", 1, false}   (mapcar 'f l)   (mapcar (quote f) l)   (mapcar (function f) l)
//   {u"vl-sort", 2, false}  (vl-sort l '<)
//   {u"vlr-object-reactor", 3, true}   (vlr-object-reactor owners data '((:vlr-modified . f)))
struct LispFunctionArgument {
    std::u16string_view name;  // lower case
    std::uint8_t argument = 0;
    bool callbacks = false;
};
std::span<const LispFunctionArgument> lispFunctionArguments() noexcept;

CheckResult checkLispSources(std::span<const TextView> sources);

enum class NameGroup : std::uint8_t {
    Both,          // in both function lists
    NanoCadOnly,   // BricsCAD's list lacks it
    BricsCadOnly,  // nanoCAD's list lacks it
    Neither,       // in neither list, and neither defined nor bound in the sources
    Own,           // defined in the sources (whatever the lists hold), or in neither list and bound
};

// The group of each called name, indexed like names.
std::vector<NameGroup> groupCalledNames(const std::vector<CalledName>& names, const LineList& nanoCad,
                                        const LineList& bricsCad);

}  // namespace vantrel
