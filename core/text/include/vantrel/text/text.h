#pragma once
// Code: core/text/text.cpp, and utf8.cpp for toUtf8 and fromUtf8, which need no platform code.
// Text helpers over UTF-16 code units. Positions are 1-based; 0 means "not found".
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

// The two halves of a surrogate pair: a high unit (D800..DBFF) then a low one (DC00..DFFF).
constexpr bool isHighSurrogate(char16_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool isLowSurrogate(char16_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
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
