#pragma once
// The check's table of names: each name once, compared ignoring ASCII case, with its counts.
//
//   NameTable table;
//   const std::uint64_t h = nameHash(u"Car", 3);
//   const std::size_t a = table.find(u"Car", 3, h);      // added: the record of "Car"
//   table.find(u"CAR", 3, nameHash(u"CAR", 3)) == a      // the same record
//   table.text(a) == u"Car"                               // as first written
//
// Records lie one after another in one buffer (a header, then the name), so that a look-up
// reads the header and the name mostly from one cache line; the slots hold the high bits of
// each name's hash beside its record's offset, which rule out almost every other name before
// its record is read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/cpu_features.h"
#include "vantrel/text.h"

namespace vantrel::lisp_detail {

// The check's own hash of a name, alike for names equal ignoring ASCII case (bit 0x20 of
// every unit is left out); eight units a multiply, so that a name of a dozen takes two.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept
{
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#elif defined(_MSC_VER) && defined(_M_X64)
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(a, b, &high);
    return low ^ high;
#else
    // The high half of the 128-bit product from four 32-bit products.
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    const std::uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return (a * b) ^ high;
#endif
}

inline std::uint64_t foldedWord(const char16_t* at) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word & ~std::uint64_t{0x0020002000200020u};
}

[[gnu::always_inline]] inline std::uint64_t checkHash(const char16_t* text, std::size_t n) noexcept
{
    constexpr std::uint64_t k0 = 0xA0761D6478BD642Fu, k1 = 0xE7037ED1A0B428DBu, k2 = 0x8EBC6AF09C88C6E3u;
    std::uint64_t h = n * k2;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = mix(foldedWord(text + i) ^ k0, foldedWord(text + i + 4) ^ k1 ^ h);
    const std::size_t left = n - i;
    std::uint64_t a = 0, b = 0;
    if (left >= 4) {
        a = foldedWord(text + i);
        b = foldedWord(text + n - 4);
    } else if (left != 0) {
        a = (text[i] | std::uint64_t{text[i + left / 2]} << 16 | std::uint64_t{text[n - 1]} << 32) &
            ~std::uint64_t{0x002000200020u};
    }
    h = mix(a ^ k0 ^ left, b ^ k1 ^ h);
    return h == 0 ? 1 : h;
}

// Names equal ignoring ASCII case. Most calls spell a name as its first call did, so the
// units are first compared exactly, four a step, the last four overlapping the others;
// only names of fewer than four units, or that differ, take the unit by unit compare.
inline bool namesEqual(const char16_t* a, const char16_t* b, std::size_t n) noexcept
{
    if (n >= 4) {
        std::uint64_t x = 0, y = 0, differ = 0;
        for (std::size_t i = 0; i + 4 < n; i += 4) {
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            differ |= x ^ y;
        }
        std::memcpy(&x, a + n - 4, sizeof x);
        std::memcpy(&y, b + n - 4, sizeof y);
        differ |= x ^ y;
        if (differ == 0)
            return true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i] && upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// The hash of a name, alike for names equal ignoring ASCII case; never 0. Every table of the
// check hashes through this one function.
[[gnu::always_inline]] inline std::uint64_t nameHash(const char16_t* text, std::size_t n) noexcept
{
    return checkHash(text, n);
}

struct NameHeader {
    std::uint32_t length = 0;
    std::int32_t result = -1;  // index into CheckResult::names once called
    std::uint32_t calls = 0;
    std::uint32_t definitions = 0;
    std::uint32_t bindings = 0;  // as a parameter or local of a function
};

class NameTable {
public:
    NameTable();

    // The record of text[0, length), whose nameHash is hash; added when new.
    std::size_t find(const char16_t* text, std::uint32_t length, std::uint64_t hash);
    // Fetches the slot a look-up of hash starts at, ahead of the look-up.
    void prefetch(std::uint64_t hash) const noexcept;
    // Fetches the record a look-up of hash most likely ends at.
    void prefetchRecord(std::uint64_t hash) const noexcept;

    NameHeader& header(std::size_t record) noexcept
    {
        return *std::launder(reinterpret_cast<NameHeader*>(records_.data() + record));
    }
    const NameHeader& header(std::size_t record) const noexcept
    {
        return *std::launder(reinterpret_cast<const NameHeader*>(records_.data() + record));
    }
    const char16_t* text(std::size_t record) const noexcept
    {
        return std::launder(reinterpret_cast<const char16_t*>(records_.data() + record + sizeof(NameHeader)));
    }
    // Records run from 0 to end(), each to the next by next().
    std::size_t end() const noexcept { return records_.size(); }
    std::size_t next(std::size_t record) const noexcept { return record + recordSize(header(record).length); }

private:
    static constexpr std::size_t recordSize(std::uint32_t length) noexcept
    {
        return (sizeof(NameHeader) + length * sizeof(char16_t) + alignof(NameHeader) - 1) / alignof(NameHeader) *
            alignof(NameHeader);
    }
    void grow();

    std::vector<std::byte> records_;
    std::size_t names_ = 0;
    // The high bits of the name's hash above kRecordBits and its record's offset + 1; 0 when
    // empty. A power of two long, at most half full.
    static constexpr unsigned kRecordBits = 40;
    static constexpr std::uint64_t kTagMask = ~((std::uint64_t{1} << kRecordBits) - 1);
    std::vector<std::uint64_t> slots_;
};

}  // namespace vantrel::lisp_detail
