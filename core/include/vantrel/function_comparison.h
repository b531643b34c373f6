#pragma once
// The LISP Function tab without its window: the two function lists side by side, the names
// each lacks, and which entries of each a set of filters keeps, with the counts under each
// list. Lives in core/src/functions/ with the search and the marks.
//
// FunctionComparison views both lists in the order they are shown and holds the marks of
// findMissingNames. show(side, filters) applies the filters in turn, each narrowing what the
// one before kept: the names that dropped LISP files call (CalledNames, when there are any),
// the search (the query's words, matchingIndices), then "Missing only" (the names the other
// list lacks). A list shown whole makes no index at all, so an empty query over a million
// names costs nothing; every other result holds ascending indices.
//
//   LineList ncad{u"ABS", u"CAR", u"VL-LOAD"}, bcad{u"CAR", u"VLA-GET-X"};
//   FunctionComparison c(ncad, bcad);              // marks: ncad {1, 0, 1}, bcad {0, 1}
//   c.show(FunctionSide::nanoCad, {makeQuery(u"l"), false})
//       -> indices {2}, shown 1, held 3, missing 1
//   c.show(FunctionSide::nanoCad, {makeQuery(u""), true})
//       -> indices {0, 2}, shown 2, held 3, missing 2
//   c.show(FunctionSide::bricsCad, {makeQuery(u"zz"), false}).empty == EmptyReason::noMatch
//
// The LISP files dropped on the tab: isLispFile tells them by their extension, .lsp (ASCII
// case ignored: "GO.LSP" is one, "go.lsp.txt" and "lsp" are not); readLispFiles reads and
// checks them (a file that cannot be read, and each file's faults, become messages), and
// calledNames places the names they call in both lists. The program's own names (defined in the files) are left out.
//   LispFiles files = readLispFiles({"/src/go.lsp"});   // (defun c:go () (car (vle-x)) (lm:y))
//   CalledNames called = c.calledNames(files);
//       -> files {"go.lsp"}, nanoCad {1}, bricsCad {0}, notInNanoCad {}, notInBricsCad {},
//          inNeither {"vle-x", "lm:y"}
//   c.show(FunctionSide::nanoCad, {makeQuery(u""), false, &called}) -> indices {1}
//
// prepareReferenceData: what the window needs from the reference files before it fills its
// lists, made on a thread of its own while the toolkit starts:
//   auto prepared = std::async(std::launch::async, [dir] { return prepareReferenceData(dir); });
// The files are read (loadReferenceData, which sorts the BricsCAD list) and the nanoCAD names
// are sorted with the same collation locale, then marked against the BricsCAD list. An error
// in sorting or marking is kept in `failure`, so that the load messages are still shown first.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <vector>

#include "vantrel/function_search.h"
#include "vantrel/line_list.h"
#include "vantrel/lisp_check.h"
#include "vantrel/missing_names.h"
#include "vantrel/reference_data.h"

namespace vantrel {

enum class FunctionSide { nanoCad, bricsCad };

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

class FunctionComparison;

// The names that LISP files call, placed in both lists: made by FunctionComparison::calledNames,
// for that comparison only.
struct CalledNames {
    std::vector<Text> files;             // LispFiles::names
    std::vector<std::uint32_t> nanoCad;  // the entries of each list that are called, ascending
    std::vector<std::uint32_t> bricsCad;
    std::vector<Text> notInNanoCad;   // called names nanoCAD's list lacks and BricsCAD's holds,
    std::vector<Text> notInBricsCad;  //   and the mirror image; as first written
    std::vector<Text> inNeither;      // in neither list and not defined in the files
    // What the check of the files found beside the names: global assignments, calls with a
    // wrong argument count, redefinitions, unused locals.
    std::size_t globals = 0;
    std::size_t arity = 0;
    std::size_t redefinitions = 0;
    std::size_t unused = 0;

    const std::vector<std::uint32_t>& entries(FunctionSide side) const noexcept
    {
        return side == FunctionSide::nanoCad ? nanoCad : bricsCad;
    }
    // The called names the list of side lacks that the other list holds.
    const std::vector<Text>& lacking(FunctionSide side) const noexcept
    {
        return side == FunctionSide::nanoCad ? notInNanoCad : notInBricsCad;
    }
};

// What narrows the lists. Applied in the order: called, query, missingOnly.
struct FunctionFilters {
    Query query;                          // the search box's words; none keeps every entry
    bool missingOnly = false;             // keeps only the names the other list lacks
    const CalledNames* called = nullptr;  // keeps only the names called; nothing keeps every entry
};

// Why a list that holds names shows none.
enum class EmptyReason { none, noMatch, noMissingNames, noCalledNames };

struct ShownNames {
    bool whole = true;                   // every entry in list order; indices is then empty
    std::vector<std::uint32_t> indices;  // otherwise the entries shown, ascending
    std::size_t shown = 0;               // entries shown
    std::size_t held = 0;                // entries in the list
    std::size_t missing = 0;             // entries shown that the other list lacks
    EmptyReason empty = EmptyReason::none;
};

class FunctionComparison {
public:
    FunctionComparison() = default;
    // Views both lists as they are shown; they must outlive the comparison, unchanged.
    // missing is findMissingNames(nanoCad, bricsCad), made here by the second form.
    FunctionComparison(const LineList& nanoCad, const LineList& bricsCad, MissingNames missing);
    FunctionComparison(const LineList& nanoCad, const LineList& bricsCad);

    const LineList& list(FunctionSide side) const noexcept;
    // One mark an entry of list(side): true where the other list lacks the name.
    const std::vector<bool>& missingMarks(FunctionSide side) const noexcept;
    ShownNames show(FunctionSide side, const FunctionFilters& filters) const;
    // The names files.check calls, not defined there, placed in both lists (ASCII case ignored).
    CalledNames calledNames(const LispFiles& files) const;

private:
    struct Side {
        const LineList* list = nullptr;
        std::vector<bool> marks;
        std::vector<std::uint32_t> marked;  // the marked entries' indices, ascending
    };
    const Side& side(FunctionSide which) const noexcept
    {
        return which == FunctionSide::nanoCad ? nanoCad_ : bricsCad_;
    }
    static Side makeSide(const LineList& list, std::vector<bool> marks);

    Side nanoCad_;
    Side bricsCad_;
};

struct PreparedReferenceData {
    ReferenceData loaded;  // bcadtxtSL sorted, ncadtxtSL and vantrelSL in file order
    LineList ncadSorted;   // ncadtxtSL sorted as the BricsCAD list is
    MissingNames missing;  // findMissingNames(ncadSorted, loaded.bcadtxtSL)
    std::exception_ptr failure;
};
PreparedReferenceData prepareReferenceData(const std::filesystem::path& directory, const LoadSettings& settings);
PreparedReferenceData prepareReferenceData(const std::filesystem::path& directory);  // systemLoadSettings()

}  // namespace vantrel
