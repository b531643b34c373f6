#pragma once
// Code: core/text/folded_names.cpp.
// Names compared ignoring ASCII case: the one rule by which LISP names meet, in the check,
// the missing-name marks, the comparison of called names and the type-library reader. Only
// a..z and A..Z fold into each other; every other code unit, '@' and '`' or 'É' and 'é'
// included, stands for itself.
//
//   foldedNamesEqual(u"vla-Get-Name", u"VLA-GET-NAME") == true
//   foldedNamesEqual(u"A@B", u"a`b")                  == false   '@' and '`' are not letters
//   foldedNamesEqual(u"\u00c9", u"\u00e9")            == false   only ASCII letters fold
//   foldedNamesEqual(u"", u"")                        == true
//
// The hash is keyed: each run draws its own key (runFoldedNameKey()), so that names built
// to share one hash under one key do not under the next, and a table of crafted names keeps
// short probes. Equal names give equal hashes under one key; the hash is never 0, so 0 can
// mark a hash not yet computed.
//
//   const FoldedNameKey& key = runFoldedNameKey();
//   foldedNameHash(u"car", key) == foldedNameHash(u"CAR", key)
//   foldedNameHash(u"CAR", foldedNameKey(1)) != foldedNameHash(u"CAR", foldedNameKey(2))   (as a rule)
//
//   LineList list{u"VLA-GET-NAME", u"\u00c9"};
//   FoldedNameSet set(list);
//   set.contains(u"vla-get-name") == true;  set.contains(u"\u00e9") == false
//
// Hash and equality are inline, as the check hashes every call's name and the marks every
// name of both lists: the hash takes eight units a multiply, folding four at a time in one
// word; the equality compares four units a step exactly first, as most names meet in the
// same spelling, and folds only where they differ.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel {

// The secret constants of the hash, drawn from one seed.
struct FoldedNameKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
    std::uint64_t k2 = 0;
};

// The key of a given seed (tests and benchmarks that must repeat), and the run's own key,
// drawn from the system's random source once per process.
FoldedNameKey foldedNameKey(std::uint64_t seed) noexcept;
const FoldedNameKey& runFoldedNameKey() noexcept;

namespace folded_detail {

// The 128-bit product of a and b, its two halves xored.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept
{
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    const std::uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return (a * b) ^ high;
#endif
}

// Four code units in one word, each a..z made A..Z as upperAscii does. Per 16-bit lane: the
// low 15 bits plus 0x8000 - c carry into the lane's top bit exactly when they are >= c,
// and never beyond the lane; a unit whose own top bit is set is no letter.
constexpr std::uint64_t upperAsciiWord(std::uint64_t word) noexcept
{
    constexpr std::uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFu;
    constexpr std::uint64_t kTop = 0x8000800080008000u;
    const std::uint64_t low = word & kLow15;
    const std::uint64_t fromA = low + 0x7F9F7F9F7F9F7F9Fu;  // >= u'a'
    const std::uint64_t pastZ = low + 0x7F857F857F857F85u;  // >= u'z' + 1
    const std::uint64_t lower = fromA & ~pastZ & ~word & kTop;
    return word - (lower >> 10);  // 0x8000 >> 10 == 0x20 in each lower-case lane
}

inline std::uint64_t upperWordAt(const char16_t* at) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return upperAsciiWord(word);
}

}  // namespace folded_detail

// The hash of text[0, n) under key; equal for names equal ignoring ASCII case, never 0.
[[gnu::always_inline]] inline std::uint64_t foldedNameHash(const char16_t* text, std::size_t n,
                                                           const FoldedNameKey& key) noexcept
{
    using folded_detail::mix;
    using folded_detail::upperWordAt;
    std::uint64_t h = n * key.k2;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = mix(upperWordAt(text + i) ^ key.k0, upperWordAt(text + i + 4) ^ key.k1 ^ h);
    const std::size_t left = n - i;
    std::uint64_t a = 0, b = 0;
    if (left >= 4) {
        a = upperWordAt(text + i);
        b = upperWordAt(text + n - 4);
    } else if (left != 0) {
        a = folded_detail::upperAsciiWord(text[i] | std::uint64_t{text[i + left / 2]} << 16 |
                                          std::uint64_t{text[n - 1]} << 32);
    }
    h = mix(a ^ key.k0 ^ left, b ^ key.k1 ^ h);
    return h == 0 ? 1 : h;
}

inline std::uint64_t foldedNameHash(TextView text, const FoldedNameKey& key) noexcept
{
    return foldedNameHash(text.data(), text.size(), key);
}

// Whether a[0, n) and b[0, n) are equal ignoring ASCII case.
[[gnu::always_inline]] inline bool foldedUnitsEqual(const char16_t* a, const char16_t* b, std::size_t n) noexcept
{
    if (n >= 4) {
        // Exactly equal, four units a step, the last four overlapping the others.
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

inline bool foldedNamesEqual(TextView a, TextView b) noexcept
{
    return a.size() == b.size() && foldedUnitsEqual(a.data(), b.data(), a.size());
}

// The same equality for two texts that each end at their first U+0000, as the lines of a
// line list without holdsNul() do in its buffer: the walk needs no length.
inline bool foldedZeroEndedEqual(const char16_t* a, const char16_t* b) noexcept
{
    for (;; ++a, ++b) {
        if (*a != *b && upperAscii(*a) != upperAscii(*b))
            return false;
        if (*a == u'\0')
            return true;
    }
}

// The distinct names of a line list, compared ignoring ASCII case; the list must outlive
// the set and stay unchanged. Open addressing, at most half full.
class FoldedNameSet {
public:
    explicit FoldedNameSet(const LineList& names, const FoldedNameKey& key = runFoldedNameKey());
    bool contains(TextView name) const noexcept;
    // The most slots one name of the list met before its own or an empty one, 1 for a name
    // found at once: how far crafted names pushed the table from its best.
    std::size_t longestProbe() const noexcept { return longestProbe_; }

private:
    const LineList& names_;
    FoldedNameKey key_;
    std::vector<std::uint32_t> slots_;  // line index + 1, 0 for an empty slot
    std::uint64_t mask_ = 0;
    std::size_t longestProbe_ = 0;
};

}  // namespace vantrel
