#pragma once
// Sort keys for names written in ASCII, made from a table instead of by the collator.
//
// A collator's key of a string at secondary strength is the primary weights of the
// string's collation elements, 01, their secondary weights, 00, with order-preserving
// compression. Where every ASCII character maps to at most one collation element of its
// own, whatever stands next to it, the keys of ASCII names are therefore ordered (and equal)
// exactly as the sequences of their characters' weights, level by level. Each of those
// weights is taken once per collator from the key of the character alone and replaced by
// its rank among the weights of the 127 characters: one byte, made without ICU. A character
// the collator ignores (most control characters) has no weight and adds nothing.
//
//   asciiWeights(root collator at secondary strength)  -> weights, "A" and "a" of one rank
//   asciiWeights(a Czech collator)                     -> nothing ("ch" is one letter there)
//   writeAsciiKey(u"Ab", weights, out) == 3: rank(A) rank(b) 00 (with 01 and the secondary
//                                         ranks before the 00 where the collator needs them)

#include <unicode/ucol.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vantrel/text/text.h"

namespace vantrel::detail {

// True when every code unit of text is below 0x80.
inline bool isAsciiText(TextView text) noexcept
{
    char16_t bits = 0;
    for (const char16_t c : text)
        bits = static_cast<char16_t>(bits | c);
    return bits < 0x80;
}

// Each ASCII character's weights as ranks (from 2 up; 0 where the character has no weight at
// that level), and whether keys need their secondary level.
struct AsciiWeights {
    std::array<std::uint8_t, 128> primary{};
    std::array<std::uint8_t, 128> secondary{};
    // False when every character with a primary weight has the same secondary weight and the
    // others have none: then equal primaries mean equal secondaries, and the secondary level
    // never decides.
    bool secondaryLevel = true;
};

// The ASCII weights of the collator, or nothing where the collator's keys of ASCII names are
// more than their characters' weights in a row: an ASCII character mapped with its
// neighbours or to several collation elements, variable characters shifted, secondary
// weights compared from the end, a case level, numbers compared by value.
std::optional<AsciiWeights> asciiWeights(const UCollator* collator);

// Writes the key of an ASCII name at out: its primary ranks, then 01 and its secondary ranks
// when keys need them, then 00. Returns the key's size.
std::size_t writeAsciiKey(TextView name, const AsciiWeights& weights, std::uint8_t* out) noexcept;

}  // namespace vantrel::detail
