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

// Calls onHit(pos) for the positions pos in [from, size) where text holds the code unit c,
// in ascending order. onHit returns where the scan goes on: pos + 1 for the next hit, or
// further on to skip the hits in between (a value >= size ends the scan).
template <typename OnHit>
void forEachUnit(const char16_t* text, std::size_t from, std::size_t size, char16_t c, OnHit onHit)
{
    std::size_t pos = from;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    const auto equal = [needle](const char16_t* at) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), needle);
    };
    // 32 code units a round. A hit's unit sets two adjacent bits of its block's byte mask;
    // the four masks make one 64-bit mask that holds the low bit of each pair.
    constexpr std::size_t block = 32;
    while (pos + block <= size) {
        const char16_t* const p = text + pos;
        const __m128i e0 = equal(p);
        const __m128i e1 = equal(p + 8);
        const __m128i e2 = equal(p + 16);
        const __m128i e3 = equal(p + 24);
        const __m128i any = _mm_or_si128(_mm_or_si128(e0, e1), _mm_or_si128(e2, e3));
        if (_mm_movemask_epi8(any) == 0) {
            pos += block;
            continue;
        }
        const auto bits = [](__m128i e) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(e))); };
        std::uint64_t mask = (bits(e0) | bits(e1) << 16 | bits(e2) << 32 | bits(e3) << 48) & 0x5555555555555555u;
        std::size_t next = pos + block;
        while (mask != 0) {
            const std::size_t resume = onHit(pos + std::countr_zero(mask) / 2);
            if (resume >= pos + block) {
                next = resume;
                break;
            }
            mask &= ~std::uint64_t{0} << (2 * (resume - pos));
        }
        pos = next;
    }
#endif
    while (pos < size)
        pos = text[pos] == c ? onHit(pos) : pos + 1;
}

// Where the scan looks first: one code unit of one word, chosen as the unit that is rarest
// in a sample of the buffer, so that few positions need verifying.
struct Anchor {
    std::size_t word = 0;  // index into the query's words
    std::size_t unit = 0;  // index of the code unit inside that word
    std::size_t expectedHits = 0;  // occurrences of that unit in the buffer, estimated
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
    std::size_t sampled = buffer.size();
    if (buffer.size() <= chunks * chunkSize) {
        countRange(buffer);
    } else {
        sampled = chunks * chunkSize;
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
                best = {w, u, 0};
                bestCount = n;
            }
        }
    }
    if (sampled != 0)
        best.expectedHits = static_cast<std::size_t>(static_cast<double>(bestCount) * static_cast<double>(buffer.size()) /
                                                     static_cast<double>(sampled));
    return best;
}

// The line holding buffer position pos, searching forward from line `from` (whose start
// is at or before pos). Hits usually lie a few lines apart: a gallop forward brackets the
// line, then a binary search without data-dependent branches finds it within the bracket.
std::size_t lineAt(const LineList& list, std::size_t from, std::size_t pos) noexcept
{
    const std::size_t n = list.size();
    std::size_t base = from;  // list.offset(base) <= pos
    std::size_t step = 1;
    while (base + step < n && list.offset(base + step) <= pos) {
        base += step;
        step *= 2;
    }
    // The line lies in [base, base + step) and within the list.
    std::size_t length = std::min(step, n - base);
    while (length > 1) {
        const std::size_t half = length / 2;
        base = list.offset(base + half) <= pos ? base + half : base;
        length -= half;
    }
    return base;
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

    // One allocation of about the right size spares the copies of a growing vector (and
    // the fresh pages each copy touches).
    result.reserve(std::min(n, anchor.expectedHits + anchor.expectedHits / 4 + 64));

    // A hit of the anchor unit at pos puts the word's start anchor.unit code units before
    // it. `line` is a line that starts at or before every hit still to come.
    std::size_t line = 0;
    forEachUnit(begin, anchor.unit, buffer.size(), unit, [&](std::size_t pos) -> std::size_t {
        const std::size_t start = pos - anchor.unit;
        if (start + word.size() > buffer.size() || buffer.compare(start, word.size(), word) != 0)
            return pos + 1;
        line = lineAt(list, line, start);
        const TextView entry = list[line];
        bool all = true;
        for (std::size_t w = 0; w < query.words.size() && all; ++w)
            if (w != anchor.word && findText(query.words[w], entry) == 0)
                all = false;
        if (all)
            result.push_back(static_cast<std::uint32_t>(line));
        // The rest of this line cannot add anything: go on at the next line's start.
        if (++line >= n)
            return buffer.size();
        return list.offset(line) + anchor.unit;
    });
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
