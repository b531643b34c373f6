#pragma once
// Turning fuzzer bytes into text for the targets that take text rather than file bytes.
//
// Every byte becomes one UTF-16 code unit. ASCII bytes stay as they are (the grammars
// under test are ASCII), and the upper half is spread over code units that matter to the
// code under test: Latin-1 letters (ASCII-only case mapping must leave them alone), C1
// controls and U+00A0 (not blanks), hiragana and CJK punctuation (outside the byte-sized
// counting table of the search), and a lone surrogate.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/text/text.h"

namespace vantrel::fuzz {

// The byte 0x00 becomes U+3000 unless keepNul is set, for inputs that hold no U+0000 (a
// filter typed into an edit box); decoded lines may hold one.
inline char16_t unitFromByte(std::uint8_t b, bool keepNul = false) noexcept
{
    if (b == 0)
        return keepNul ? u'\0' : u'\u3000';
    if (b < 0x80)
        return static_cast<char16_t>(b);
    if (b < 0xC0)
        return static_cast<char16_t>(0x0080 + (b - 0x80));  // C1 controls, U+00A0.., Latin-1 letters
    if (b == 0xFF)
        return static_cast<char16_t>(0xD800);           // a lone high surrogate
    return static_cast<char16_t>(0x3040 + (b - 0xC0));  // hiragana
}

inline Text textFromBytes(std::string_view bytes, bool keepNul = false)
{
    Text out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        out.push_back(unitFromByte(static_cast<std::uint8_t>(c), keepNul));
    return out;
}

// The bytes cut at every '\n' (the byte 0x0A): n breaks give n + 1 parts.
inline std::vector<std::string_view> splitAtNewlines(std::string_view bytes)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string_view::npos) {
            parts.push_back(bytes.substr(start));
            return parts;
        }
        parts.push_back(bytes.substr(start, nl - start));
        start = nl + 1;
    }
}

// A text written for a failure report: printable ASCII as it is, everything else as \uXXXX.
inline std::string escaped(TextView text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// An oracle that disagrees is a finding: report it and stop, so libFuzzer saves the input.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "ORACLE MISMATCH: %s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok)
        fail(what, detail);
}

}  // namespace vantrel::fuzz
