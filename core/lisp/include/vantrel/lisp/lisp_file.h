#pragma once
// Code: core/lisp/lisp_file.cpp.
// One LISP file read as the check reads it: its bytes decoded (decodeSource, decoding.h), and
// refused when it is a binary file.
//
//   readLispFile("go.lsp", {})   == u"(defun c:go () (princ))"   for that file in UTF-8
//   readLispFile("nosuch.lsp", {})  throws Error, english() "nosuch.lsp: No such file or directory"
//   readLispFile("tool.exe", {})    throws Error, english() "tool.exe: binary file, not checked"
//                                   (its text holds U+0000, which no program's text does)
//   readLispFile("bad.lsp", {})     for EF BB BF FF: throws Error, english()
//                   "bad.lsp: No mapping for the Unicode character exists in the target multi-byte code page"
// Every Error names the file as given; running out of memory throws std::bad_alloc.
//
// The LISP files dropped on the LISP Function tab: isLispFile tells them by their extension,
// .lsp (ASCII case ignored: "GO.LSP" is one, "go.lsp.txt" and "lsp" are not); readLispFiles
// reads and checks them (a file that cannot be read, and each file's faults, become messages):
//   LispFiles files = readLispFiles({"/src/go.lsp"});   // (defun c:go () (car (vle-x)) (lm:y))
//       -> names {"go.lsp"}, check.names {car, vle-x, lm:y}, errors {}

#include <filesystem>
#include <span>
#include <vector>

#include "vantrel/files/decoding.h"
#include "vantrel/files/reference_data.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/text/text.h"

namespace vantrel {

Text readLispFile(const std::filesystem::path& path, const SourceEncoding& unmarked);

// LISP files read and checked together.
struct LispFiles {
    std::vector<Text> names;   // the file name (no folder) of each file read, in the order given
    CheckResult check;         // of the files read, indexed like names
    std::vector<Text> errors;  // one message per file that could not be read or holds faults
};
// Reads each file (decoded as the reference files are) and checks those read. A file's
// faults make one message, its path first: "/src/go.lsp:3:1: '(' without a matching ')'", with
// " (and 2 more faults)" when it holds more.
bool isLispFile(const std::filesystem::path& path);
LispFiles readLispFiles(std::span<const std::filesystem::path> paths, const LoadSettings& settings);
LispFiles readLispFiles(std::span<const std::filesystem::path> paths);  // systemLoadSettings()

}  // namespace vantrel
