#pragma once
// Code: core/constants/shown_constants.cpp.
// What the CONST tab lists: the constants file (vantrelSL), or the enumerations of type
// libraries dropped on the tab, read into a constants text of their own that is never
// written anywhere.
//
// isTypeLibraryFile(path): whether a dropped file is taken as a type library, by its
// extension (ASCII case ignored): .tlb, .olb, .dll, .exe, .ocx.
//
// readLibraryConstants(files): every library of every file (in that order, each file's in
// file order; a file given twice, under any of its names, once), written as appendConstantsText writes them one after
// another, read into a ConstantTable with its types sorted once, and the label that names them:
//   one library       "MSHTML 4.0 · mshtml.tlb"
//   several           "3 libraries · msxml3.dll, scrrun.dll"
// A file that cannot be read, holds no type library or a bad one throws vantrel::Error with
// that file's message (the file named by its name alone, as in "acax.dll: no type library
// inside (no TYPELIB resource)"); with several such files, one message a line. Nothing is
// kept from the other files then, so the tab can keep what it showed.
//
// ShownConstants: the file's table, made once, and the libraries shown in its place until
// showFile(). lines(), table() and typeOrder() are those of whichever is shown; label() is
// empty while the file is shown.
//   ShownConstants shown(vantrelSL);            shown.showsFile() == true
//   shown.showLibraries(readLibraryConstants({"C:\\x\\mshtml.tlb"}));
//   shown.label() == u"MSHTML 4.0 · mshtml.tlb";  shown.showFile() == true (it changed)
//
//

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "vantrel/constants/constants.h"
#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel {

bool isTypeLibraryFile(const std::filesystem::path& path);

// The label of these libraries, read from files of these names (see above).
Text libraryLabel(const std::vector<typelib::TypeLibrary>& libraries, const std::vector<Text>& fileNames);

class LibraryConstants {
public:
    LibraryConstants() = default;
    // The constants text (as appendConstantsText writes it) read into its table.
    LibraryConstants(Text constantsText, Text label);

    const LineList& lines() const noexcept { return *lines_; }
    const ConstantTable& table() const noexcept { return table_; }
    const std::vector<std::uint32_t>& typeOrder() const noexcept { return typeOrder_; }
    const Text& label() const noexcept { return label_; }

private:
    // On the heap, so that the table's views stay valid when this moves.
    std::unique_ptr<const LineList> lines_ = std::make_unique<const LineList>();
    ConstantTable table_;
    std::vector<std::uint32_t> typeOrder_;
    Text label_;
};

LibraryConstants readLibraryConstants(const std::vector<std::filesystem::path>& files);

class ShownConstants {
public:
    ShownConstants() = default;
    // Views into vantrelSL are kept: it must outlive this, unchanged.
    explicit ShownConstants(const LineList& vantrelSL);
    ShownConstants(LineList&&) = delete;

    // Shows the libraries in place of the file, or of the libraries shown before.
    void showLibraries(LibraryConstants libraries);
    // Shows the file again; false when it was shown already.
    bool showFile();
    bool showsFile() const noexcept { return libraries_ == nullptr; }

    const LineList& lines() const noexcept { return showsFile() ? *file_ : libraries_->lines(); }
    const ConstantTable& table() const noexcept { return showsFile() ? fileTable_ : libraries_->table(); }
    const std::vector<std::uint32_t>& typeOrder() const noexcept
    {
        return showsFile() ? fileOrder_ : libraries_->typeOrder();
    }
    TextView label() const noexcept { return showsFile() ? TextView() : TextView(libraries_->label()); }

private:
    static const LineList kNoLines;
    const LineList* file_ = &kNoLines;
    ConstantTable fileTable_;
    std::vector<std::uint32_t> fileOrder_;
    std::unique_ptr<const LibraryConstants> libraries_;
};

}  // namespace vantrel
