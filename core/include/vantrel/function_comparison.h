#pragma once
// The LISP Function tab without its window: the two function lists side by side, the names
// each lacks, and which entries of each a set of filters keeps, with the counts under each
// list. Lives in core/src/functions/ with the search and the marks.
//
// FunctionComparison views both lists in the order they are shown and holds the marks of
// findMissingNames. show(side, filters) applies the filters in turn, each narrowing what the
// one before kept: the search (the query's words, matchingIndices), then "Missing only" (the
// names the other list lacks). A list shown whole makes no index at all, so an empty query
// over a million names costs nothing; every other result holds ascending indices.
//
//   LineList ncad{u"ABS", u"CAR", u"VL-LOAD"}, bcad{u"CAR", u"VLA-GET-X"};
//   FunctionComparison c(ncad, bcad);              // marks: ncad {1, 0, 1}, bcad {0, 1}
//   c.show(FunctionSide::nanoCad, {makeQuery(u"l"), false})
//       -> indices {2}, shown 1, held 3, missing 1
//   c.show(FunctionSide::nanoCad, {makeQuery(u""), true})
//       -> indices {0, 2}, shown 2, held 3, missing 2
//   c.show(FunctionSide::bricsCad, {makeQuery(u"zz"), false}).empty == EmptyReason::noMatch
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
#include <vector>

#include "vantrel/function_search.h"
#include "vantrel/line_list.h"
#include "vantrel/missing_names.h"
#include "vantrel/reference_data.h"

namespace vantrel {

enum class FunctionSide { nanoCad, bricsCad };

// What narrows the lists, in the order it is applied.
struct FunctionFilters {
    Query query;               // the search box's words; none keeps every entry
    bool missingOnly = false;  // keeps only the names the other list lacks
};

// Why a list that holds names shows none.
enum class EmptyReason { none, noMatch, noMissingNames };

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

private:
    struct Side {
        const LineList* list = nullptr;
        std::vector<bool> marks;
        std::vector<std::uint32_t> marked;  // the marked entries' indices, ascending
    };
    const Side& side(FunctionSide which) const noexcept { return which == FunctionSide::nanoCad ? nanoCad_ : bricsCad_; }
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
