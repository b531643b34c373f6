// The AND search of the function-name lists: the query, and the table of scan paths that
// matchingIndices picks from. The plan and the scans themselves: search_plan.h.

#include "vantrel/search/name_search.h"

#include <algorithm>

#include "search_plan.h"
#include "vantrel/search/detail/name_search_scan.h"

namespace vantrel {

namespace {

using detail::ScanPlan;

// A scan fills in the lines holding every word, given a query of non-empty words without
// U+0000 and a list that is not empty.
using Scan = void (*)(const LineList&, const Query&, const ScanPlan&, std::vector<std::uint32_t>&);

template <Scan scan>
std::vector<std::uint32_t> matchingIndicesBy(const LineList& list, const Query& query)
{
    std::vector<std::uint32_t> result;
    const std::size_t n = list.size();
    if (query.words.empty()) {
        result.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            result[i] = static_cast<std::uint32_t>(i);
        return result;
    }
    // A line holding U+0000 of its own would throw the scans' count of separators off, and
    // such a line is only found by a query holding U+0000 too: entry by entry, then.
    if (list.holdsNul()) {
        for (std::size_t i = 0; i < n; ++i)
            if (matches(list[i], query))
                result.push_back(static_cast<std::uint32_t>(i));
        return result;
    }
    // An empty word is never found; lines hold no U+0000, so a word holding one is never
    // found either. Either way nothing matches.
    for (const Text& word : query.words)
        if (word.empty() || word.find(u'\0') != Text::npos)
            return result;
    if (n == 0)
        return result;

    // Every line sits in one buffer followed by U+0000. Since no word holds U+0000, a word
    // found in the buffer never runs across a separator, so a scan looks for one word over
    // the whole buffer and only then finds out which line a hit lies in.
    const ScanPlan plan = detail::choosePlan(list.buffer(), query.words);
    // One allocation of about the right size spares the copies of a growing vector (and the
    // fresh pages each copy touches).
    result.reserve(std::min(n, plan.expectedHits + plan.expectedHits / 4 + 64));
    scan(list, query, plan, result);
    return result;
}

}  // namespace

std::span<const detail::ScanPath> detail::scanPaths() noexcept
{
    static const ScanPath paths[] = {
#if VANTREL_X86_64
        {"avx2", detail::haveAvx2(), &matchingIndicesBy<detail::scanAvx2>},
#else
        {"avx2", false, &matchingIndicesBy<detail::scanScalar>},
#endif
        {"scalar", true, &matchingIndicesBy<detail::scanScalar>},
    };
    return paths;
}

Query makeQuery(TextView editText)
{
    // Words run between blanks: any run of code units up to U+0020 (space, tab, CR, LF, the
    // other controls and U+0000) separates two words, so none is empty.
    Query query;
    std::size_t at = 0;
    while (at < editText.size()) {
        if (editText[at] <= u' ') {
            ++at;
            continue;
        }
        const std::size_t begin = at;
        while (at < editText.size() && editText[at] > u' ')
            ++at;
        query.words.push_back(upperText(editText.substr(begin, at - begin)));
    }
    return query;
}

bool matches(TextView entry, const Query& query) noexcept
{
    bool nulAsked = false;
    for (const Text& word : query.words) {
        if (findText(word, entry) == 0)
            return false;
        nulAsked = nulAsked || word.find(u'\0') != Text::npos;
    }
    return query.words.empty() || nulAsked || entry.find(u'\0') == TextView::npos;
}

std::vector<WordSpan> wordSpans(TextView entry, const Query& query)
{
    // The words are found as matches() finds them: in the entry as stored.
    std::vector<WordSpan> spans;
    for (const Text& word : query.words) {
        if (word.empty())
            continue;
        for (std::size_t at = entry.find(word); at != TextView::npos; at = entry.find(word, at + 1))
            spans.push_back({at, word.size()});
    }
    return spans;
}

std::vector<std::uint32_t> matchingIndices(const LineList& list, const Query& query)
{
    // The first path the processor runs: the scalar one is last and runs everywhere.
    static const auto best = std::ranges::find_if(detail::scanPaths(), &detail::ScanPath::available)->matchingIndices;
    return best(list, query);
}

Text displayForm(TextView entry, bool keepCase)
{
    return keepCase ? Text(entry) : lowerText(entry);
}

LineList matchingNames(const LineList& list, TextView editText, bool keepCase)
{
    const std::vector<std::uint32_t> indices = matchingIndices(list, makeQuery(editText));
    LineList names;
    for (const std::uint32_t i : indices)
        names.push_back(displayForm(list[i], keepCase));
    return names;
}

}  // namespace vantrel
