// The search plan: which word of the query a scan looks for, and which two of its code
// units it tests first, chosen from a sample of the list's buffer.

#include <algorithm>
#include <array>
#include <limits>

#include "search_plan.h"

namespace vantrel::detail {

ScanPlan choosePlan(TextView buffer, const std::vector<Text>& words)
{
    // Sixteen chunks of up to 512 units; a smaller list gets smaller chunks, so that the
    // sample stays a small part of the work.
    constexpr std::size_t chunks = 16;
    const std::size_t chunkSize = std::clamp<std::size_t>(buffer.size() / 1024, 64, 512);
    std::vector<TextView> sample;
    if (buffer.size() <= chunks * chunkSize) {
        sample.push_back(buffer);
    } else {
        const std::size_t stride = buffer.size() / chunks;
        for (std::size_t k = 0; k < chunks; ++k)
            sample.push_back(buffer.substr(k * stride, chunkSize));
    }
    std::size_t sampled = 0;
    std::array<std::uint32_t, 257> counts{};  // U+0000..U+00FF one by one, the rest together
    for (const TextView part : sample) {
        sampled += part.size();
        for (const char16_t c : part)
            ++counts[c < 256 ? c : 256];
    }
    const auto count = [&counts](char16_t c) { return counts[c < 256 ? c : 256]; };
    const auto occurrences = [&sample](TextView what) {
        std::size_t n = 0;
        for (const TextView part : sample)
            for (std::size_t at = part.find(what); at != TextView::npos; at = part.find(what, at + 1))
                ++n;
        return n;
    };

    ScanPlan plan;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::size_t n = occurrences(words[w]);
        // On a tie the longer word wins: its check rejects more false starts.
        if (n < best || (n == best && words[w].size() > words[plan.word].size())) {
            best = n;
            plan.word = w;
        }
    }
    if (sampled != 0)
        plan.expectedHits = static_cast<std::size_t>(static_cast<double>(best) * static_cast<double>(buffer.size()) /
                                                     static_cast<double>(sampled));
    const Text& word = words[plan.word];

    // Candidates in the sample for a pair of unit positions: starts where both units stand.
    const auto candidatesFor = [&sample, &word](std::size_t first, std::size_t second) {
        std::size_t n = 0;
        const std::size_t reach = std::max(first, second);
        for (const TextView part : sample)
            for (std::size_t at = 0; at + reach < part.size(); ++at)
                n += part[at + first] == word[first] && part[at + second] == word[second];
        return n;
    };
    // The pair is chosen among the word's four rarest units, by the candidates it leaves in
    // the sample (two rare units may still often stand at that distance from each other).
    std::vector<std::size_t> rarest(word.size());
    for (std::size_t u = 0; u < word.size(); ++u)
        rarest[u] = u;
    std::stable_sort(rarest.begin(), rarest.end(),
                     [&](std::size_t a, std::size_t b) { return count(word[a]) < count(word[b]); });
    rarest.resize(std::min<std::size_t>(rarest.size(), 4));
    plan.first = plan.second = rarest.front();
    std::size_t candidates = candidatesFor(plan.first, plan.second);
    bool paired = false;
    for (std::size_t a = 0; a < rarest.size(); ++a)
        for (std::size_t b = a + 1; b < rarest.size(); ++b)
            if (const std::size_t n = candidatesFor(rarest[a], rarest[b]); !paired || n < candidates) {
                paired = true;
                candidates = n;
                plan.first = rarest[a];
                plan.second = rarest[b];
            }

    // A round of 64 units with a candidate in it is then no longer the exception: the
    // scan stops testing for it (the test would be mispredicted too often).
    plan.dense = sampled != 0 && candidates * 64 * 8 > sampled;
    return plan;
}

}  // namespace vantrel::detail
