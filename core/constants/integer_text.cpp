// The constants' integers: reading a value as the constants file writes it, and writing it
// in decimal and in hexadecimal.

#include <array>
#include <cstdint>
#include <string>

#include "vantrel/constants/constants.h"
#include "vantrel/text/error.h"

namespace vantrel {

namespace {

// The value of each ASCII hexadecimal digit, -1 for every other ASCII character.
constexpr auto kHexDigits = [] {
    std::array<signed char, 128> digits{};
    digits.fill(-1);
    for (int d = 0; d < 10; ++d)
        digits[static_cast<std::size_t>('0' + d)] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        digits[static_cast<std::size_t>('A' + d)] = static_cast<signed char>(10 + d);
        digits[static_cast<std::size_t>('a' + d)] = static_cast<signed char>(10 + d);
    }
    return digits;
}();

int hexDigitValue(char16_t c) noexcept
{
    return c < kHexDigits.size() ? kHexDigits[c] : -1;
}

}  // namespace

Text decimalText(std::int32_t value)
{
    const std::string ascii = std::to_string(value);
    return Text(ascii.begin(), ascii.end());
}

Text hexText(std::int32_t value)
{
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    Text out(9, u'$');
    auto pattern = static_cast<std::uint32_t>(value);
    for (std::size_t i = 8; i > 0; --i, pattern >>= 4)
        out[i] = kDigits[pattern & 0xFu];
    return out;
}

Text constantLine(TextView name, std::int32_t value)
{
    return Text(name) + u" = " + decimalText(value);
}

std::int32_t parseInteger(TextView text)
{
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        throw notAnIntegerError(text);
    return *value;
}

std::optional<std::int32_t> readInteger(TextView text) noexcept
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const TextView rest = text.substr(pos);
    if (rest.empty())
        return std::nullopt;

    std::size_t hexPrefix = 0;
    if (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')
        hexPrefix = 1;
    else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X'))
        hexPrefix = 2;

    if (hexPrefix != 0) {
        const TextView digits = rest.substr(hexPrefix);
        if (digits.empty())
            return std::nullopt;
        std::uint32_t pattern = 0;
        for (const char16_t c : digits) {
            const int d = hexDigitValue(c);
            // Leading zeros keep the pattern at 0, so only significant digits count
            // towards the limit of eight.
            if (d < 0 || pattern > 0x0FFFFFFFu)
                return std::nullopt;
            pattern = pattern * 16u + static_cast<std::uint32_t>(d);
        }
        // The pattern is a 32-bit value; "-" negates it in two's complement with no
        // range check, so "-$FFFFFFFF" is 1 and "-$80000000" stays the lowest value.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    // Decimal: the magnitude may reach 2147483648 only for a negative value.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (const char16_t c : rest) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10u + static_cast<std::uint64_t>(c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

}  // namespace vantrel
