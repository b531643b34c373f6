// parseInteger against a plain reference on 64-bit integers.
//
// Input: the value text (see fuzz_input.h). The reference recognises the accepted shapes
// itself: leading spaces, an optional sign, then a hexadecimal prefix and hex digits, or
// decimal digits, and nothing else. Both must accept the same texts with the same value,
// and parseInteger must refuse the rest with "'<text>' は整数ではありません".

#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "vantrel/constants/constants.h"
#include "vantrel/text/error.h"

namespace {

using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::check;
using vantrel::fuzz::escaped;

std::optional<std::int64_t> referenceParse(TextView t)
{
    std::size_t p = 0;
    while (p < t.size() && t[p] == u' ')
        ++p;
    bool minus = false;
    if (p < t.size() && (t[p] == u'+' || t[p] == u'-')) {
        minus = t[p] == u'-';
        ++p;
    }
    const TextView body = t.substr(p);
    const auto startsWith = [body](TextView prefix) { return body.substr(0, prefix.size()) == prefix; };
    std::size_t prefix = 0;
    if (startsWith(u"0x") || startsWith(u"0X"))
        prefix = 2;
    else if (startsWith(u"$") || startsWith(u"x") || startsWith(u"X"))
        prefix = 1;

    if (prefix != 0) {
        const TextView digits = body.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        std::int64_t value = 0;
        int significant = 0;
        for (const char16_t c : digits) {
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0)
                return std::nullopt;
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            value = value * 16 + d;
        }
        // Eight digits give a 32-bit pattern read as a signed number.
        if (value >= 0x80000000LL)
            value -= 0x100000000LL;
        if (minus) {
            value = -value;
            if (value == 0x80000000LL)  // -(-2^31) wraps to itself
                value = -0x80000000LL;
        }
        return value;
    }

    if (body.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t c : body) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 100000000000LL)
            value = 100000000000LL;  // far out of range already; keep it from overflowing
    }
    if (minus)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text text = vantrel::fuzz::textFromBytes({reinterpret_cast<const char*>(data), size}, true);
    const std::optional<std::int64_t> expected = referenceParse(text);
    try {
        const std::int32_t value = vantrel::parseInteger(text);
        check(expected.has_value(), "accepted what the reference refuses",
              escaped(text) + " -> " + std::to_string(value));
        check(value == *expected, "value differs",
              escaped(text) + " -> " + std::to_string(value) + ", want " + std::to_string(*expected));
    } catch (const vantrel::Error& e) {
        check(!expected.has_value(), "refused what the reference accepts",
              escaped(text) + ", want " + std::to_string(expected.value_or(0)));
        check(e.message() == u"'" + text + u"' は整数ではありません", "error message", escaped(e.message()));
    }
    return 0;
}
