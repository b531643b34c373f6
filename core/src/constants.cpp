#include "vantrel/constants.h"

#include <string>

#include "vantrel/error.h"

namespace vantrel {

namespace {

// A type header line: "type" at its very first position, whatever follows.
bool isTypeHeader(TextView line) noexcept
{
    return line.starts_with(u"type");
}

int hexDigitValue(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

Text decimalText(std::int32_t value)
{
    const std::string ascii = std::to_string(value);
    return Text(ascii.begin(), ascii.end());
}

}  // namespace

LineList typeNames(const LineList& vantrelSL, TextView filter)
{
    // Blanks typed into the filter are part of it, so it is upper-cased but not trimmed.
    const Text upperFilter = upperText(filter);
    LineList names;
    const std::size_t count = vantrelSL.size();
    if (count < 3)
        return names;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!isTypeHeader(vantrelSL[i]))
            continue;
        const TextView nameLine = vantrelSL[i + 1];
        const std::size_t b = findText(u"=", nameLine);
        if (b == 0)
            continue;
        const TextView rawName = nameLine.substr(0, b - 1);
        if (!upperFilter.empty() && findText(upperFilter, upperText(rawName)) == 0)
            continue;
        names.push_back(trimText(rawName));
    }
    return names;
}

void constantListing(const LineList& vantrelSL, TextView typeName, LineList& out)
{
    const std::size_t count = vantrelSL.size();
    if (count <= 2)
        return;
    // The name must be followed by a space on the type name line: "AcColor = TOleEnum;".
    const Text key = Text(typeName) + u" ";
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!isTypeHeader(vantrelSL[i]))
            continue;
        if (findText(key, vantrelSL[i + 1]) == 0)
            continue;
        // Member lines run to the first blank line or the end of the file; a block not
        // closed by a blank line runs on into whatever follows.
        for (std::size_t j = i + 2; j < count; ++j) {
            const TextView member = vantrelSL[j];
            if (trimText(member).empty())
                break;
            if (findText(u"=", member) == 0)
                continue;  // a keyword line such as "const"
            Text r = trimText(member);
            if (r.back() == u';')
                r.pop_back();
            const std::size_t h = findText(u"=", r);
            const TextView rView = r;
            const Text name = trimText(rView.substr(0, h - 1));
            const Text valueText = trimText(rView.substr(h));
            const std::int32_t value = parseInteger(valueText);
            out.push_back(name + u" = " + decimalText(value));
        }
    }
}

std::int32_t parseInteger(TextView text)
{
    const auto fail = [text]() { return notAnIntegerError(text); };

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
        throw fail();

    std::size_t hexPrefix = 0;
    if (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')
        hexPrefix = 1;
    else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X'))
        hexPrefix = 2;

    if (hexPrefix != 0) {
        const TextView digits = rest.substr(hexPrefix);
        if (digits.empty())
            throw fail();
        std::uint32_t pattern = 0;
        for (const char16_t c : digits) {
            const int d = hexDigitValue(c);
            // Leading zeros keep the pattern at 0, so only significant digits count
            // towards the limit of eight.
            if (d < 0 || pattern > 0x0FFFFFFFu)
                throw fail();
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
            throw fail();
        magnitude = magnitude * 10u + static_cast<std::uint64_t>(c - u'0');
        if (magnitude > limit)
            throw fail();
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

}  // namespace vantrel
