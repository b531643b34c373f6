#pragma once
// One LISP file read as the check reads it: its bytes decoded (decodeSource, decoding.h), and
// refused when it is a binary file. Lives in core/src/lisp/lisp_file.cpp.
//
//   readLispFile("go.lsp", {})   == u"(defun c:go () (princ))"   for that file in UTF-8
//   readLispFile("nosuch.lsp", {})  throws Error, english() "nosuch.lsp: No such file or directory"
//   readLispFile("tool.exe", {})    throws Error, english() "tool.exe: binary file, not checked"
//                                   (its text holds U+0000, which no program's text does)
//   readLispFile("bad.lsp", {})     for EF BB BF FF: throws Error, english()
//                   "bad.lsp: No mapping for the Unicode character exists in the target multi-byte code page"
// Every Error names the file as given; running out of memory throws std::bad_alloc.

#include <filesystem>

#include "vantrel/decoding.h"
#include "vantrel/text.h"

namespace vantrel {

Text readLispFile(const std::filesystem::path& path, const SourceEncoding& unmarked);

}  // namespace vantrel
