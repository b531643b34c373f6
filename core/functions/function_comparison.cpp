/*
 * Answers which entries of two function lists to show under a set of filters, and why none are
 * left. Construction prepares one Side for each list, holding a pointer to it, its marks and the
 * indices of the marked entries. show() passes the filters one after another through narrow(),
 * then counts what remains. calledNames() places the names from LISP files in both lists, and its
 * result can go back into show() as a filter.
 */
#include "vantrel/functions/function_comparison.h"

#include <algorithm>
#include <utility>

#include "vantrel/text/folded_names.h"

namespace vantrel {

namespace {

// list() and missingMarks() return references, so a default-constructed comparison, whose list
// pointers are null, needs empty objects that outlive the call.
const LineList kNoNames;
const std::vector<bool> kNoMarks;

// Narrows what shown holds to the entries keep() keeps. The first filter that applies has
// no indices to narrow yet: it picks its entries from the whole list at once (pick()).
template <typename Keep, typename Pick>
void narrow(ShownNames& shown, Keep keep, Pick pick)
{
    if (shown.whole) {
        shown.whole = false;
        shown.indices = pick();
    } else {
        // Erasing keeps the remaining indices in their order, so an ascending selection stays
        // ascending through every later filter.
        std::erase_if(shown.indices, [&](std::uint32_t i) { return !keep(i); });
    }
}

}  // namespace

FunctionComparison::FunctionComparison(const LineList& nanoCad, const LineList& bricsCad, MissingNames missing)
    : nanoCad_(makeSide(nanoCad, std::move(missing.first))), bricsCad_(makeSide(bricsCad, std::move(missing.second)))
{
}

FunctionComparison::FunctionComparison(const LineList& nanoCad, const LineList& bricsCad)
    : FunctionComparison(nanoCad, bricsCad, findMissingNames(nanoCad, bricsCad))
{
}

FunctionComparison::Side FunctionComparison::makeSide(const LineList& list, std::vector<bool> marks)
{
    Side side{&list, std::move(marks), {}};
    // Collects the marked positions once, so that "missing only" as the first filter can copy
    // them: marks {1, 0, 1} give {0, 2}. Indices have 32 bits, which bounds the length of a list.
    for (std::size_t i = 0; i < side.marks.size(); ++i)
        if (side.marks[i])
            side.marked.push_back(static_cast<std::uint32_t>(i));
    return side;
}

const LineList& FunctionComparison::list(FunctionSide which) const noexcept
{
    const Side& s = side(which);
    return s.list != nullptr ? *s.list : kNoNames;
}

const std::vector<bool>& FunctionComparison::missingMarks(FunctionSide which) const noexcept
{
    const Side& s = side(which);
    return s.list != nullptr ? s.marks : kNoMarks;
}

ShownNames FunctionComparison::show(FunctionSide which, const FunctionFilters& filters) const
{
    const Side& s = side(which);
    const LineList& names = list(which);
    ShownNames shown;
    shown.held = names.size();
    if (filters.called != nullptr)
        narrow(
            shown,
            [&](std::uint32_t i) {
                // The binary search needs ascending entries, which calledNames() provides by
                // walking each list from its start. The indices fit only the lists they were made
                // from.
                const std::vector<std::uint32_t>& called = filters.called->entries(which);
                return std::binary_search(called.begin(), called.end(), i);
            },
            [&] { return filters.called->entries(which); });
    // matches() and matchingIndices() must accept the same entries, or the result would depend on
    // whether the called filter ran before.
    if (!filters.query.words.empty())
        narrow(
            shown, [&](std::uint32_t i) { return matches(names[i], filters.query); },
            [&] { return matchingIndices(names, filters.query); });
    if (filters.missingOnly)
        narrow(
            shown, [&](std::uint32_t i) { return static_cast<bool>(s.marks[i]); }, [&] { return s.marked; });

    // No filter applied, so both counts come from stored sizes without a walk over the list.
    if (shown.whole) {
        shown.shown = shown.held;
        shown.missing = s.marked.size();
    } else {
        shown.shown = shown.indices.size();
        // After the missing filter every entry left is marked, so the count is already known;
        // otherwise the marks of the remaining entries are counted.
        shown.missing = filters.missingOnly
            ? shown.shown
            : static_cast<std::size_t>(std::count_if(shown.indices.begin(), shown.indices.end(),
                                                     [&](std::uint32_t i) { return static_cast<bool>(s.marks[i]); }));
    }
    // A search is named as the reason first, even when another filter had already removed
    // everything. In the last branch there is no query and the called filter kept something or was
    // not set, so only missingOnly can have emptied the list. A list without entries keeps the
    // reason none.
    if (shown.shown == 0 && shown.held != 0) {
        if (!filters.query.words.empty())
            shown.empty = EmptyReason::noMatch;
        else if (filters.called != nullptr && filters.called->entries(which).empty())
            shown.empty = EmptyReason::noCalledNames;
        else
            shown.empty = EmptyReason::noMissingNames;
    }
    return shown;
}

CalledNames FunctionComparison::calledNames(const LispFiles& files) const
{
    CalledNames called;
    called.files = files.names;
    called.globals = files.check.globals.size();
    called.arity = files.check.arity.size();
    called.redefinitions = files.check.redefinitions.size();
    called.unused = files.check.unused.size();
    const std::vector<CalledName>& names = files.check.names;
    const std::vector<NameGroup> groups =
        groupCalledNames(names, list(FunctionSide::nanoCad), list(FunctionSide::bricsCad));
    LineList listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Own and Neither go on to the next name; the other three groups fall out of the switch
        // and reach listed, since at least one list holds them.
        switch (groups[i]) {
        case NameGroup::Own:
            continue;
        case NameGroup::Neither:
            called.inNeither.push_back(names[i].name);
            continue;
        case NameGroup::NanoCadOnly:
            called.notInBricsCad.push_back(names[i].name);
            break;
        case NameGroup::BricsCadOnly:
            called.notInNanoCad.push_back(names[i].name);
            break;
        case NameGroup::Both:
            break;
        }
        listed.push_back(names[i].name);
    }
    // Every entry a called name matches: a list may hold one name in more than one case.
    const FoldedNameSet wanted(listed);
    for (const FunctionSide which : {FunctionSide::nanoCad, FunctionSide::bricsCad}) {
        const LineList& entries = list(which);
        std::vector<std::uint32_t>& picked = which == FunctionSide::nanoCad ? called.nanoCad : called.bricsCad;
        // Walking the list rather than the called names gives ascending indices without
        // duplicates, and finds every spelling: car called against {ABS, CAR, car} picks {1, 2}.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (wanted.contains(entries[i]))
                picked.push_back(static_cast<std::uint32_t>(i));
    }
    return called;
}

}  // namespace vantrel
