// The scalar scan path, which every processor runs: 64-bit words of four code units find
// the plan's first unit, and each hit is checked against the whole word.

#include <algorithm>
#include <bit>
#include <cstring>

#include "search_plan.h"

namespace vantrel::detail {

namespace {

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
            const std::uint64_t e[4] = {equalLanes(pos), equalLanes(pos + 4), equalLanes(pos + 8),
                                        equalLanes(pos + 12)};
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

}  // namespace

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

}  // namespace vantrel::detail
