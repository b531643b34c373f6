#pragma once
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
// Calls: the head symbol of every evaluated list, and a function given by name ('name or
// (function name)) to mapcar, apply, vl-some, vl-every, vl-member-if, vl-member-if-not,
// vl-remove-if, vl-remove-if-not, vl-sort, vl-sort-i and vl-catch-all-apply. Not calls:
// quoted data, the name and parameters of defun and defun-q, the parameters of lambda, the
// targets of setq, the variable of foreach and vlax-for, the clause lists of cond, and the
// quoted member names given to vlax-invoke, vlax-get, vlax-put, vlax-get-property,
// vlax-put-property and vlax-invoke-method. '(lambda ...) and (function (lambda ...)) are
// read as code. A call of a parameter or local of an enclosing defun or lambda, or of a
// foreach variable, is left out: it calls the program's own function.
//
// Definitions: the names given to defun and defun-q, and the names setq sets to a lambda.
//
// Faults, each at the place where the reader noticed it (the text of `message`):
//   "string starting at 3:7 is not closed"    at the end of the text, or of the line before
//                                              a "(" in column 1
//   "comment starting at 3:7 is not closed"   at the end of the text
//   "list starting at 3:1 is not closed"      at the end of the text, or at a "(" in column 1
//                                              met inside a list, where reading starts afresh
//   "')' without a matching '('"              at the ")"
//
// Names compare ignoring ASCII case, as the missing-name marks do (findMissingNames). A
// name's text is as written at its first call; each call site keeps where its own text is.

#include <cstdint>
#include <span>
#include <vector>

#include "vantrel/line_list.h"
#include "vantrel/lisp_source.h"
#include "vantrel/text.h"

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
};

struct CallSite {
    std::uint32_t name = 0;  // index into CheckResult::names
    LispLocation location;
    std::uint32_t offset = 0;  // where the name is in its source; its length is names[name].name's
};

struct LispDefinition {
    Text name;  // as written
    LispLocation location;
};

struct LispFault {
    LispLocation location;
    Text message;
};

struct CheckResult {
    std::vector<CalledName> names;            // in the order of their first calls
    std::vector<CallSite> calls;              // every call, by file, line and column
    std::vector<LispDefinition> definitions;  // every definition, in source order
    std::vector<LispFault> faults;            // by file, line and column
};

CheckResult checkLispSources(std::span<const TextView> sources);

enum class NameGroup : std::uint8_t {
    Both,          // in both function lists
    NanoCadOnly,   // BricsCAD's list lacks it
    BricsCadOnly,  // nanoCAD's list lacks it
    Neither,       // in neither list, and not defined in the sources
    Own,           // defined in the sources (whatever the lists hold)
};

// The group of each called name, indexed like names.
std::vector<NameGroup> groupCalledNames(const std::vector<CalledName>& names, const LineList& nanoCad,
                                        const LineList& bricsCad);

}  // namespace vantrel
