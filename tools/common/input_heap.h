#pragma once
// Readies the heap for a tool about to read whole input files. Lives in
// tools/common/input_heap.cpp.
//
// A tool's buffers are some multiple of its inputs' sizes: about 4 for the LISP check (the
// bytes, their UTF-16 text, the call sites), about 16 for a type library's object model
// (its records, names and the text written from them). prepareHeapForInputs sums the
// files' sizes and asks platform::prepareHeapFor for that multiple, so those buffers fault
// in by huge pages where the system offers them, rather than 4 KiB at a time. A file
// above 16 MiB makes buffers above the heap's largest block, mapped on their own whatever
// the heap holds, and is left out: a reserve for it would only take address space. A file
// that cannot be sized counts as empty; reading it reports the error.
//
//   prepareHeapForInputs({"a.lsp", "b.lsp"}, 4)     two files of 1 MB: an 8 MB reserve
//   prepareHeapForInputs({"acax.tlb"}, 16)           a 600 KB library: about 10 MB

#include <cstddef>
#include <filesystem>
#include <vector>

namespace vantrel::tools {

void prepareHeapForInputs(const std::vector<std::filesystem::path>& files, std::size_t bytesPerInputByte) noexcept;

}  // namespace vantrel::tools
