#pragma once
// Code: core/functions/function_comparison.cpp.
// The LISP Function tab without its window: the two function lists side by side, the names
// each lacks, and which entries of each a set of filters keeps, with the counts under each
// list.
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
// calledNames places the names that LISP files call (readLispFiles, lisp_file.h) in both
// lists; the program's own names (defined in the files) are left out.
//   LispFiles files = readLispFiles({"/src/go.lsp"});   // (defun c:go () (car (vle-x)) (lm:y))
//   CalledNames called = c.calledNames(files);
//       -> files {"go.lsp"}, nanoCad {1}, bricsCad {0}, notInNanoCad {}, notInBricsCad {},
//          inNeither {"vle-x", "lm:y"}
//   c.show(FunctionSide::nanoCad, {makeQuery(u""), false, &called}) -> indices {1}

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vantrel/lisp/lisp_file.h"
#include "vantrel/search/missing_names.h"
#include "vantrel/search/name_search.h"
#include "vantrel/text/line_list.h"

namespace vantrel {

enum class FunctionSide { nanoCad, bricsCad };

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

}  // namespace vantrel
