#pragma once
// Text helpers over UTF-16 code units. Positions are 1-based; 0 means "not found".
// Lives in core/src/text/: text.cpp, and utf8.cpp for toUtf8 and fromUtf8, which need no
// platform code.
//
//   findText(u"AB", u"XXABAB")   == 3      first occurrence, exact code units
//   findText(u"", u"ABC")        == 0      an empty searched-for text is never found
//   trimText(u"\t CAR \r")       == u"CAR" drops units <= U+0020 at both ends only
//   trimView(u"\t CAR \r")       == u"CAR" the same, as a view into its argument
//   upperText(u"vla-get-é")      == u"VLA-GET-é"   ASCII letters only, length kept
//   lowerText(u"VLA-GET-É")      == u"vla-get-É"
//   splitWords(u"A  B")          == {u"A", u"", u"B"}   cut at U+0020 only, n spaces give n+1 words

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

using Text = std::u16string;
using TextView = std::u16string_view;

// One code unit upper-cased as upperText does: a..z to A..Z, every other unit kept.
constexpr char16_t upperAscii(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// A hash that names equal ignoring ASCII case share, never 0: folding only clears bit 0x20
// of a code unit, so hashing every unit with that bit cleared is enough (the few other
// texts that meet this way are told apart by the comparison). Four code units a step, as
// one word; inline, as the missing-name marks hash every name of both lists.
inline std::uint64_t foldedNameHash(TextView text) noexcept
{
    constexpr std::uint64_t kCaseBits = 0x0020002000200020u;
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    const char16_t* at = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = left * 0xC2B2AE3D27D4EB4Fu;
    std::uint64_t word = 0;
    for (; left >= 4; left -= 4, at += 4) {
        std::memcpy(&word, at, sizeof word);
        hash = (hash ^ (word & ~kCaseBits)) * kMultiplier;
        hash ^= hash >> 32;
    }
    if (left != 0) {
        // The last one to three units, in loads of fixed size that a compiler does inline.
        std::uint32_t pair = 0;
        std::uint16_t unit = 0;
        if (left >= 2)
            std::memcpy(&pair, at, sizeof pair);
        if (left != 2)
            std::memcpy(&unit, at + left - 1, sizeof unit);
        word = pair | std::uint64_t{unit} << 32;
        hash = (hash ^ (word & ~kCaseBits)) * kMultiplier;
    }
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9u;
    hash ^= hash >> 32;
    return hash == 0 ? 1 : hash;
}

std::size_t findText(TextView subText, TextView text) noexcept;
TextView trimView(TextView text) noexcept;
Text trimText(TextView text);
Text upperText(TextView text);
Text lowerText(TextView text);
std::vector<Text> splitWords(TextView text);

// Conversions for messages, paths and tests. Invalid input (a lone surrogate, a bad
// UTF-8 byte) becomes U+FFFD; these never throw.
std::string toUtf8(TextView text);
Text fromUtf8(std::string_view utf8);

}  // namespace vantrel
