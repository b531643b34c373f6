#pragma once
// The plan of one search and the scans that carry it out. name_search.cpp holds the
// search's interface and its table of scan paths; each path has a source of its own:
// scan_scalar.cpp (every processor) and scan_avx2.cpp (x86-64 processors with AVX2).
//
//   const ScanPlan plan = choosePlan(list.buffer(), query.words);
//   scanScalar(list, query, plan, result);   // the indices of the lines holding every word

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vantrel/platform/cpu_features.h"
#include "vantrel/search/name_search.h"
#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel::detail {

// What a scan looks for: the word of the query that is rarest in a sample of the buffer, and
// two of its code units (the rarest two, at different positions when it has more than one),
// so that comparing those two units rejects nearly every false start. The vector scan tests
// both units at every position; the scalar scan looks for the first and compares the word.
struct ScanPlan {
    std::size_t word = 0;
    std::size_t first = 0;  // unit indices inside the word
    std::size_t second = 0;
    bool dense = false;            // candidates expected in most vector rounds of 64 code units
    std::size_t expectedHits = 0;  // occurrences of the word in the buffer, estimated
};

ScanPlan choosePlan(TextView buffer, const std::vector<Text>& words);

// Whether the line holds every word of the query but the plan's word, which a hit in it
// has already found. Most queries have one word: the line is then not even looked up.
inline bool holdsOtherWords(const LineList& list, std::size_t line, const Query& query, std::size_t found) noexcept
{
    if (query.words.size() == 1)
        return true;
    const TextView entry = list[line];
    for (std::size_t w = 0; w < query.words.size(); ++w)
        if (w != found && findText(query.words[w], entry) == 0)
            return false;
    return true;
}

// A scan appends to result the lines holding every word, ascending, given a query of
// non-empty words without U+0000 and a list that is not empty.
void scanScalar(const LineList& list, const Query& query, const ScanPlan& plan, std::vector<std::uint32_t>& result);
#if VANTREL_X86_64
void scanAvx2(const LineList& list, const Query& query, const ScanPlan& plan, std::vector<std::uint32_t>& result);
#endif

}  // namespace vantrel::detail
