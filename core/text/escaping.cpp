/*
 * Copies a text and replaces its control units with backslash escapes. The two public overloads
 * pick the string type, and one shared loop walks the units and hands just the controls to
 * appendEscape.
 */
#include "vantrel/text/escaping.h"

#include <type_traits>

namespace vantrel {
namespace {

constexpr bool isControl(char32_t c) noexcept
{
    return c < 0x20 || c == 0x7F;
}

// Appends the escape of one control unit to out, whose units are ASCII-compatible.
template <typename String>
void appendEscape(String& out, unsigned unit)
{
    using Unit = typename String::value_type;
    out += Unit('\\');
    switch (unit) {
    case 0:
        out += Unit('0');
        return;
    case '\t':
        out += Unit('t');
        return;
    case '\n':
        out += Unit('n');
        return;
    case '\r':
        out += Unit('r');
        return;
    default:
        break;
    }
    // Two digits are enough, as a unit here is below 0x20 or is 0x7F: 0x1B gives 1 and B.
    constexpr char kHex[] = "0123456789ABCDEF";
    out += Unit('x');
    out += Unit(kHex[unit >> 4]);
    out += Unit(kHex[unit & 0xF]);
}

template <typename String, typename View>
String escaped(View text)
{
    String out;
    out.reserve(text.size());
    for (const auto c : text) {
        // Where char is signed, the UTF-8 byte 0xE3 would be negative; unsigned, it stays 0xE3.
        const auto unit = static_cast<std::make_unsigned_t<decltype(c)>>(c);
        if (isControl(unit))
            appendEscape(out, unit);
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string escapedControls(std::string_view text)
{
    return escaped<std::string>(text);
}

Text escapedControls(TextView text)
{
    return escaped<Text>(text);
}

}  // namespace vantrel
