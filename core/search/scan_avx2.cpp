// The AVX2 scan path, for x86-64 processors that have AVX2, BMI1 and POPCNT; compiled for
// them whatever the rest of the build targets, and run only where detail::haveAvx2() says so.

#include <algorithm>
#include <bit>
#include <cstring>

#include "search_plan.h"

#if VANTREL_X86_64
namespace vantrel::detail {

namespace {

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
            return _mm256_and_si256(_mm256_cmpeq_epi16(load(at + first), c1),
                                    _mm256_cmpeq_epi16(load(at + second), c2));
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
                    separators = _mm256_sub_epi16(separators,
                                                  _mm256_add_epi16(_mm256_add_epi16(z0, z1), _mm256_add_epi16(z2, z3)));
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
    VANTREL_TARGET_AVX2 __m256i load(std::size_t at) const
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text_ + at));
    }
    VANTREL_TARGET_AVX2 static std::uint32_t mask(__m256i v)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
    }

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

}  // namespace

void scanAvx2(const LineList& list, const Query& query, const ScanPlan& plan, std::vector<std::uint32_t>& result)
{
    PairScanAvx2(list, query, plan, result).run();
}

}  // namespace vantrel::detail
#endif
