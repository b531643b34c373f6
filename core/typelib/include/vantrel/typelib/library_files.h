#pragma once
// Code: core/typelib/library_files.cpp.
// Type-library files converted one after another into one constants text: the loop behind
// the CONST tab's drop and vantrel-tlb. Each file's libraries are written as
// appendConstantsText writes them, the files in the order given. A file given again, under
// any of its names (a link, "./a.tlb" beside "a.tlb"), is converted once; a file that cannot
// be read, holds no type library or a bad one fails alone, and the others are still converted.
//
// names says how a file is named: in the messages of its libraries (source, as
// readTypeLibraries takes it) and in the banner of the text (banner).
//
//   ConvertedLibraries c = convertLibraryFiles({"a.tlb", "./a.tlb", "gone.tlb"}, names);
//   c.files[0].libraries: a.tlb's;  c.files[1].sameAs == 0;
//   c.files[2].failure: the Error "gone.tlb: No such file or directory"
//   c.text: a.tlb's enumerations, once
// Running out of memory while a file is converted is that file's failure (std::bad_alloc).

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "vantrel/text/text.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::typelib {

struct LibraryFileNames {
    Text source;  // the file as its libraries' messages name it
    Text banner;  // the file as the constants text's banner names it
};
using NameLibraryFile = LibraryFileNames (*)(const std::filesystem::path& file);

struct ConvertedFile {
    std::vector<TypeLibrary> libraries;  // the file's libraries, in file order, when converted
    std::optional<std::size_t> sameAs;   // the index of the earlier file it is, converted once
    std::exception_ptr failure;          // vantrel::Error, or std::bad_alloc, when it failed
};

struct ConvertedLibraries {
    Text text;                         // the constants text of every file converted
    std::vector<ConvertedFile> files;  // one per file given, in that order
};

// With Parts::members the libraries are read with their members and no text is written.
ConvertedLibraries convertLibraryFiles(std::span<const std::filesystem::path> files, NameLibraryFile names,
                                       Parts parts = Parts::constants);

}  // namespace vantrel::typelib
