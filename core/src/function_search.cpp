#include "vantrel/function_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel {

namespace {

// The first position in [p, end) holding the code unit c, or end.
const char16_t* findUnit(const char16_t* p, const char16_t* end, char16_t c) noexcept
{
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    const auto load = [](const char16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    // Each matching code unit sets two adjacent bits of the byte mask.
    const auto firstHit = [](int mask) { return std::countr_zero(static_cast<unsigned>(mask)) / 2; };
    while (end - p >= 32) {
        const __m128i e0 = _mm_cmpeq_epi16(load(p), needle);
        const __m128i e1 = _mm_cmpeq_epi16(load(p + 8), needle);
        const __m128i e2 = _mm_cmpeq_epi16(load(p + 16), needle);
        const __m128i e3 = _mm_cmpeq_epi16(load(p + 24), needle);
        const __m128i any = _mm_or_si128(_mm_or_si128(e0, e1), _mm_or_si128(e2, e3));
        if (_mm_movemask_epi8(any) != 0) {
            if (const int m = _mm_movemask_epi8(e0); m != 0)
                return p + firstHit(m);
            if (const int m = _mm_movemask_epi8(e1); m != 0)
                return p + 8 + firstHit(m);
            if (const int m = _mm_movemask_epi8(e2); m != 0)
                return p + 16 + firstHit(m);
            return p + 24 + firstHit(_mm_movemask_epi8(e3));
        }
        p += 32;
    }
    while (end - p >= 8) {
        if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi16(load(p), needle)); m != 0)
            return p + firstHit(m);
        p += 8;
    }
#endif
    for (; p < end; ++p)
        if (*p == c)
            return p;
    return end;
}

// Where the scan looks first: one code unit of one word, chosen as the unit that is rarest
// in a sample of the buffer, so that few positions need verifying.
struct Anchor {
    std::size_t word = 0;  // index into the query's words
    std::size_t unit = 0;  // index of the code unit inside that word
};

Anchor chooseAnchor(TextView buffer, const std::vector<Text>& words)
{
    // Counts for U+0000..U+00FF one by one, every other unit in the last slot.
    std::array<std::uint32_t, 257> counts{};
    const auto countRange = [&counts](TextView part) {
        for (const char16_t c : part)
            ++counts[c < 256 ? c : 256];
    };
    constexpr std::size_t chunks = 16;
    constexpr std::size_t chunkSize = 512;
    if (buffer.size() <= chunks * chunkSize) {
        countRange(buffer);
    } else {
        const std::size_t stride = buffer.size() / chunks;
        for (std::size_t k = 0; k < chunks; ++k)
            countRange(buffer.substr(k * stride, chunkSize));
    }

    Anchor best;
    std::uint32_t bestCount = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (std::size_t u = 0; u < words[w].size(); ++u) {
            const char16_t c = words[w][u];
            const std::uint32_t n = counts[c < 256 ? c : 256];
            // On a tie the longer word wins: its check rejects more false starts.
            if (n < bestCount || (n == bestCount && words[w].size() > words[best.word].size())) {
                best = {w, u};
                bestCount = n;
            }
        }
    }
    return best;
}

// The line holding buffer position pos, searching forward from line `from` (whose start
// is at or before pos): a galloping search, cheap when hits lie close together.
std::size_t lineAt(const LineList& list, std::size_t from, std::size_t pos) noexcept
{
    const std::size_t n = list.size();
    std::size_t lo = from;  // list.offset(lo) <= pos
    std::size_t step = 1;
    std::size_t hi = from + 1;  // past the answer once list.offset(hi) > pos, or n
    while (hi < n && list.offset(hi) <= pos) {
        lo = hi;
        step *= 2;
        hi = lo + step;
    }
    hi = std::min(hi, n);
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (list.offset(mid) <= pos)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

Query makeQuery(TextView editText)
{
    const Text query = upperText(trimText(editText));
    if (query.empty())
        return {};
    return Query{splitWords(query)};
}

bool matches(TextView entry, const Query& query) noexcept
{
    for (const Text& word : query.words)
        if (findText(word, entry) == 0)
            return false;
    return true;
}

std::vector<std::uint32_t> matchingIndices(const LineList& list, const Query& query)
{
    std::vector<std::uint32_t> result;
    const std::size_t n = list.size();
    if (query.words.empty()) {
        result.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            result[i] = static_cast<std::uint32_t>(i);
        return result;
    }
    // An empty word is never found; lines hold no U+0000, so a word holding one is never
    // found either. Either way nothing matches.
    for (const Text& word : query.words)
        if (word.empty() || word.find(u'\0') != Text::npos)
            return result;
    if (n == 0)
        return result;

    // Every line sits in one buffer followed by U+0000. Since no word holds U+0000, a
    // word found in the buffer never runs across a separator, so the scan can look for
    // one word over the whole buffer and only then find out which line a hit lies in.
    const TextView buffer = list.buffer();
    const Anchor anchor = chooseAnchor(buffer, query.words);
    const TextView word = query.words[anchor.word];
    const char16_t unit = word[anchor.unit];
    const char16_t* const begin = buffer.data();
    const char16_t* const end = begin + buffer.size();

    // pos is where the scan for the anchor unit resumes; a hit at pos puts the word's
    // start anchor.unit code units before it.
    std::size_t line = 0;
    std::size_t pos = anchor.unit;
    while (pos < buffer.size()) {
        const char16_t* const hit = findUnit(begin + pos, end, unit);
        if (hit == end)
            break;
        pos = static_cast<std::size_t>(hit - begin);
        const std::size_t start = pos - anchor.unit;
        if (start + word.size() > buffer.size() || buffer.compare(start, word.size(), word) != 0) {
            ++pos;
            continue;
        }
        line = lineAt(list, line, start);
        const TextView entry = list[line];
        bool all = true;
        for (std::size_t w = 0; w < query.words.size() && all; ++w)
            if (w != anchor.word && findText(query.words[w], entry) == 0)
                all = false;
        if (all)
            result.push_back(static_cast<std::uint32_t>(line));
        // The rest of this line cannot add anything: go on at the next line's start.
        if (line + 1 >= n)
            break;
        ++line;
        pos = list.offset(line) + anchor.unit;
    }
    return result;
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
