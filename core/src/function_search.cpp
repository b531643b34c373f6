#include "vantrel/function_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "vantrel/detail/function_search_scan.h"

#include "cpu_features.h"

namespace vantrel {

namespace {

// What a scan looks for: the word of the query that is rarest in a sample of the buffer, and
// two of its code units (the rarest two, at different positions when it has more than one),
// so that comparing those two units rejects nearly every false start. The vector scan tests
// both units at every position; the scalar scan looks for the first and compares the word.
struct ScanPlan {
    std::size_t word = 0;
    std::size_t first = 0;   // unit indices inside the word
    std::size_t second = 0;
    bool dense = false;      // candidates expected in most vector rounds of 64 code units
    std::size_t expectedHits = 0;  // occurrences of the word in the buffer, estimated
};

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

// Whether the line holds every word of the query but the plan's word, which a hit in it
// has already found. Most queries have one word: the line is then not even looked up.
bool holdsOtherWords(const LineList& list, std::size_t line, const Query& query, std::size_t found) noexcept
{
    if (query.words.size() == 1)
        return true;
    const TextView entry = list[line];
    for (std::size_t w = 0; w < query.words.size(); ++w)
        if (w != found && findText(query.words[w], entry) == 0)
            return false;
    return true;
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

// The first position in [pos, size) where text holds c, or one >= size. Without vector
// instructions it still compares four code units at a time, in 64-bit words: the lowest lane
// that the zero test flags is the first that equals c (a flag above it may be a borrow).
std::size_t findUnit(const char16_t* text, std::size_t pos, std::size_t size, char16_t c) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0001000100010001u;
        constexpr std::uint64_t highs = 0x8000800080008000u;
        const std::uint64_t pattern = ones * c;
        const auto equalLanes = [&](std::size_t at) {
            std::uint64_t v;
            std::memcpy(&v, text + at, sizeof v);
            v ^= pattern;
            return (v - ones) & ~v & highs;
        };
        for (; pos + 16 <= size; pos += 16) {
            const std::uint64_t e[4] = {equalLanes(pos), equalLanes(pos + 4), equalLanes(pos + 8), equalLanes(pos + 12)};
            if ((e[0] | e[1] | e[2] | e[3]) == 0)
                continue;
            for (std::size_t k = 0;; ++k)
                if (e[k] != 0)
                    return pos + 4 * k + static_cast<std::size_t>(std::countr_zero(e[k])) / 16;
        }
    }
    while (pos < size && text[pos] != c)
        ++pos;
    return pos;
}

// The scalar scan: each hit of the plan's first unit is a possible start of the plan's word;
// once the word is found, the line holding it is decided and the scan goes on at the next
// line's start.
void scanScalar(const LineList& list, const Query& query, const ScanPlan& plan, std::vector<std::uint32_t>& result)
{
    const TextView buffer = list.buffer();
    const TextView word = query.words[plan.word];
    const std::size_t n = list.size();
    std::size_t line = 0;  // a line that starts at or before every hit still to come
    for (std::size_t pos = plan.first;;) {
        pos = findUnit(buffer.data(), pos, buffer.size(), word[plan.first]);
        if (pos >= buffer.size())  // the next line's start may put pos past the end
            break;
        const std::size_t start = pos - plan.first;
        if (buffer.substr(start, word.size()) != word) {
            ++pos;
            continue;
        }
        line = lineAt(list, line, start);
        if (holdsOtherWords(list, line, query, plan.word))
            result.push_back(static_cast<std::uint32_t>(line));
        if (++line == n)
            break;
        pos = list.offset(line) + plan.first;
    }
}

#if VANTREL_X86_64
// The AVX2 scan of the whole buffer. A start position s is a candidate when the plan's two
// units stand at s + first and s + second. Rounds of 64 start positions without a candidate
// only count the U+0000 separators, in vector lanes (in a sparse scan); otherwise each block
// of 16 walks its candidate bits, and the separators counted so far give each candidate's
// line at once, without a search. The scan never restarts at a hit.
class PairScanAvx2 {
public:
    VANTREL_TARGET_AVX2 PairScanAvx2(const LineList& list, const Query& query, const ScanPlan& plan,
        std::vector<std::uint32_t>& result)
        : list_(list), query_(query), text_(list.buffer().data()), size_(list.buffer().size()),
          word_(query.words[plan.word]), plan_(plan), result_(result)
    {
        if (word_.size() <= 16) {
            alignas(32) char16_t padded[16] = {};
            std::copy(word_.begin(), word_.end(), padded);
            wordVec_ = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded));
            wordMask_ = word_.size() == 16 ? 0xFFFFFFFFu : (1u << (2 * word_.size())) - 1;
        }
    }

    VANTREL_TARGET_AVX2 void run()
    {
        const std::size_t length = word_.size();
        const std::size_t first = plan_.first;
        const std::size_t second = plan_.second;
        const std::size_t reach = std::max(first, second);
        const __m256i zero = _mm256_setzero_si256();
        const __m256i c1 = _mm256_set1_epi16(static_cast<short>(word_[first]));
        const __m256i c2 = _mm256_set1_epi16(static_cast<short>(word_[second]));
        // Each lane of `separators` gains at most 4 a round; laneSum reads the lanes as signed
        // 16-bit numbers, so they are flushed before one could pass 32767.
        constexpr int flushEvery = 4096;
        __m256i separators = zero;
        int rounds = 0;
        std::size_t s = 0;
        const auto candidates = [&](std::size_t at) VANTREL_TARGET_AVX2 {
            return _mm256_and_si256(_mm256_cmpeq_epi16(load(at + first), c1), _mm256_cmpeq_epi16(load(at + second), c2));
        };
        while (s + reach + 64 <= size_) {
            const __m256i m0 = candidates(s);
            const __m256i m1 = candidates(s + 16);
            const __m256i m2 = candidates(s + 32);
            const __m256i m3 = candidates(s + 48);
            const __m256i z0 = _mm256_cmpeq_epi16(load(s), zero);
            const __m256i z1 = _mm256_cmpeq_epi16(load(s + 16), zero);
            const __m256i z2 = _mm256_cmpeq_epi16(load(s + 32), zero);
            const __m256i z3 = _mm256_cmpeq_epi16(load(s + 48), zero);
            if (!plan_.dense) {
                const __m256i any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
                if (_mm256_testz_si256(any, any)) {
                    // Each equal lane is -1: subtracting counts it.
                    separators = _mm256_sub_epi16(separators, _mm256_add_epi16(_mm256_add_epi16(z0, z1), _mm256_add_epi16(z2, z3)));
                    if (++rounds == flushEvery) {
                        line_ += laneSum(separators);
                        separators = zero;
                        rounds = 0;
                    }
                    s += 64;
                    continue;
                }
                line_ += laneSum(separators);
                separators = zero;
                rounds = 0;
            }
            block(s, mask(m0), mask(z0));
            block(s + 16, mask(m1), mask(z1));
            block(s + 32, mask(m2), mask(z2));
            block(s + 48, mask(m3), mask(z3));
            s += 64;
        }
        line_ += laneSum(separators);
        for (; s + reach + 16 <= size_; s += 16)
            block(s, mask(candidates(s)), mask(_mm256_cmpeq_epi16(load(s), zero)));
        for (; s + length <= size_; ++s) {
            if (text_[s + first] == word_[first] && text_[s + second] == word_[second] && line_ != done_ && found(s))
                decide(line_);
            if (text_[s] == u'\0')
                ++line_;
        }
    }

private:
    VANTREL_TARGET_AVX2 __m256i load(std::size_t at) const { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text_ + at)); }
    VANTREL_TARGET_AVX2 static std::uint32_t mask(__m256i v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }

    // The sum of the sixteen 16-bit lanes.
    VANTREL_TARGET_AVX2 static std::size_t laneSum(__m256i lanes)
    {
        const __m256i pairs = _mm256_madd_epi16(lanes, _mm256_set1_epi16(1));
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sum));
    }

    // Whether the word starts at start. Words of one or two units are wholly checked by the
    // two compared units; one of up to 16 units takes one vector compare.
    VANTREL_TARGET_AVX2 bool found(std::size_t start) const
    {
        const std::size_t length = word_.size();
        if (length <= 2)
            return true;
        if (length <= 16 && start + 16 <= size_)
            return (mask(_mm256_cmpeq_epi16(load(start), wordVec_)) & wordMask_) == wordMask_;
        return start + length <= size_ && std::memcmp(text_ + start, word_.data(), length * sizeof(char16_t)) == 0;
    }

    // A hit of the word in hitLine decides that line: the other words are looked for in it,
    // and every later hit in it is passed over. Lines hold no U+0000 and neither do the
    // words, so a hit never runs across a separator.
    VANTREL_TARGET_AVX2 void decide(std::size_t hitLine)
    {
        done_ = hitLine;
        if (holdsOtherWords(list_, hitLine, query_, plan_.word))
            result_.push_back(static_cast<std::uint32_t>(hitLine));
    }

    // The 16 start positions from at: candidate bits `hits` and separator bits `ends`, two
    // bits per code unit as the byte masks give them.
    VANTREL_ALWAYS_INLINE VANTREL_TARGET_AVX2 void block(std::size_t at, std::uint32_t hits, std::uint32_t ends)
    {
        constexpr std::uint32_t lowBits = 0x55555555u;
        hits &= lowBits;
        ends &= lowBits;
        while (hits != 0) {
            const int bit = std::countr_zero(hits);
            hits &= hits - 1;
            const std::size_t hitLine = line_ + static_cast<std::size_t>(std::popcount(ends & ((1u << bit) - 1)));
            if (hitLine != done_ && found(at + static_cast<std::size_t>(bit / 2)))
                decide(hitLine);
        }
        line_ += static_cast<std::size_t>(std::popcount(ends));
    }

    const LineList& list_;
    const Query& query_;
    const char16_t* text_;
    std::size_t size_;
    const Text& word_;
    ScanPlan plan_;
    std::vector<std::uint32_t>& result_;
    __m256i wordVec_{};
    std::uint32_t wordMask_ = 0;
    std::size_t line_ = 0;                             // separators before the scan position
    std::size_t done_ = static_cast<std::size_t>(-1);  // the last line already decided
};

void scanAvx2(const LineList& list, const Query& query, const ScanPlan& plan, std::vector<std::uint32_t>& result)
{
    PairScanAvx2(list, query, plan, result).run();
}
#endif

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
    const ScanPlan plan = choosePlan(list.buffer(), query.words);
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
        {"avx2", detail::haveAvx2(), &matchingIndicesBy<scanAvx2>},
#else
        {"avx2", false, &matchingIndicesBy<scanScalar>},
#endif
        {"scalar", true, &matchingIndicesBy<scanScalar>},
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
