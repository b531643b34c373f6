#pragma once
// Code: core/lsp/outline.cpp.
// The shape of a LISP source that the editor features need: every defun, defun-q and lambda
// with its parameters, locals and extent, read with LispReader in one pass.
//
//   readOutline(u"(defun c:go (fn / x y) (mapcar '(lambda (a) a) fn))").scopes == {
//     {defun "c:go", name at offset 7, parameters {fn}, locals {x, y}, form [0, 51)},
//     {lambda, parameters {a}, form [32, 46)}}
//
// A scope's comment is the run of lines holding only a ";" comment just above the line of
// its "(", trimmed; a blank line ends the run. Nesting alone decides what a form is,
// wherever lines start, as in the check: only a top-level list that is never closed ends at
// the first "(" in column 1 inside it, where reading starts afresh as the check's does; a
// form the text cuts off with no such "(" ends at the end of the text (and so does every form open after
// kMaxLispFaults such new starts). `forms` are the
// offsets of the top-level forms' "(", read so.

#include <cstdint>
#include <vector>

#include "vantrel/lisp/lisp_source.h"
#include "vantrel/text/text.h"

namespace vantrel::lsp {

struct LispScope {
    bool lambda = false;  // a lambda: no name
    Text name;            // the defun's name as written
    std::uint32_t nameOffset = 0;
    std::vector<Text> parameters;
    std::vector<Text> locals;  // after "/"
    std::uint32_t begin = 0;   // the "(" of the form
    std::uint32_t end = 0;     // just after its ")"
    std::vector<Text> comment;
};

struct Outline {
    std::vector<LispScope> scopes;     // by where their forms start
    std::vector<std::uint32_t> forms;  // the top-level lists, ascending
};

Outline readOutline(TextView source);

// A defun's name and parameter list as hover shows it: "(c:go fn / x y)", "(c:go)" for none.
Text signatureText(const LispScope& scope);

}  // namespace vantrel::lsp
