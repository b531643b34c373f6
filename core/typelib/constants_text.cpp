// A type library's enumerations as the constants file shows them, in the shape of a Delphi
// import's enumeration part.

#include "vantrel/typelib/type_library.h"

#include <vector>

#include "vantrel/typelib/detail/steps.h"

namespace vantrel::typelib {
namespace {

// Widens each byte to one UTF-16 unit without decoding, so the input must be ASCII.
void appendAscii(Text& out, std::string_view ascii)
{
    // The step through unsigned char matters where char is signed: a byte 0xE9 would otherwise be
    // sign-extended to 0xFFE9.
    for (const char c : ascii)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// Writes exactly that many digits, highest first, and drops any higher bits; digits must stay
// within 1 to 8, or the shift would reach the width of value. For 0x1F and 4 digits the shifts 12,
// 8, 4, 0 give 001F.
void appendHex(Text& out, std::uint32_t value, int digits)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(static_cast<char16_t>(kDigits[(value >> shift) & 0xF]));
}

void appendDecimal(Text& out, unsigned value)
{
    appendAscii(out, std::to_string(value));
}

// A name or path as the file's text holds it: a control character (a line break, U+0000,
// which ends the text for the reader) becomes U+FFFD, so that every line written stays one
// line whatever a damaged library holds.
void appendName(Text& out, TextView name)
{
    // Replacement starts at the old end, so the line breaks already written to out survive.
    const std::size_t at = out.size();
    out += name;
    for (std::size_t i = at; i < out.size(); ++i)
        if (out[i] < u' ')
            out[i] = u'\uFFFD';
}

bool isGeneratedName(TextView name)
{
    return name.substr(0, 7) == u"__MIDL_" || name.substr(0, 7) == u"__WIDL_";
}

}  // namespace

Text guidText(const Guid& g)
{
    // Reads from the highest byte down, as the first three fields are stored little-endian: 78 56
    // 34 12 gives 0x12345678.
    const auto le = [&g](int at, int bytes) {
        std::uint32_t v = 0;
        for (int b = bytes - 1; b >= 0; --b)
            v = v << 8 | g[static_cast<std::size_t>(at + b)];
        return v;
    };
    Text out = u"{";
    appendHex(out, le(0, 4), 8);
    out += u'-';
    appendHex(out, le(4, 2), 4);
    out += u'-';
    appendHex(out, le(6, 2), 4);
    out += u'-';
    // The last eight bytes are written in stored order, with the hyphen after the first two.
    for (std::size_t i = 8; i < 16; ++i) {
        if (i == 10)
            out += u'-';
        appendHex(out, g[i], 2);
    }
    out += u'}';
    return out;
}

// The views point into the library's own strings, so the library must outlive them unchanged.
std::vector<TextView> writtenNames(const TypeLibrary& library)
{
    std::vector<TextView> names(library.enumerations.size());
    std::vector<bool> aliased(names.size(), false);
    for (std::size_t e = 0; e < names.size(); ++e)
        names[e] = library.enumerations[e].name;
    // One pass over the aliases: the first that names a generated enumeration names it.
    detail::countSteps(library.aliases.size());
    // An index past the enumerations is ignored. The aliased flag is needed besides the name test,
    // since an alias may itself have a generated name and a later one would then replace it.
    for (const EnumAlias& alias : library.aliases) {
        if (alias.enumeration < names.size() && !aliased[alias.enumeration] &&
            isGeneratedName(names[alias.enumeration])) {
            names[alias.enumeration] = alias.name;
            aliased[alias.enumeration] = true;
        }
    }
    return names;
}

// Gives one enumeration the name writtenNames would give it; the index is not checked here.
TextView writtenName(const TypeLibrary& library, std::uint32_t enumeration)
{
    const TextView own = library.enumerations[enumeration].name;
    if (isGeneratedName(own)) {
        for (const EnumAlias& alias : library.aliases)
            if (alias.enumeration == enumeration)
                return alias.name;
    }
    return own;
}

void appendConstantsText(const TypeLibrary& library, TextView path, Text& out)
{
    appendConstantsText(library, path, out, {});
}

// heldBefore runs parallel to the enumerations: a non-empty entry is the name to refer to, while
// an empty or absent one has the constants written in full.
void appendConstantsText(const TypeLibrary& library, TextView path, Text& out, std::span<const TextView> heldBefore)
{
    out += u"// Type library ";
    appendName(out, library.name);
    out += u' ';
    appendDecimal(out, library.majorVersion);
    out += u'.';
    appendDecimal(out, library.minorVersion);
    out += u' ';
    out += guidText(library.guid);
    out += u", from ";
    appendName(out, path);
    if (!library.resource.empty() && library.resource != u"1") {
        out += u'\\';
        appendName(out, library.resource);
    }
    out += u"\r\n\r\n";
    const std::vector<TextView> names = writtenNames(library);
    for (std::uint32_t e = 0; e < library.enumerations.size(); ++e) {
        const TextView name = names[e];
        out += u"// Constants for enum ";
        appendName(out, name);
        if (e < heldBefore.size() && !heldBefore[e].empty()) {
            out += u": as in ";
            appendName(out, heldBefore[e]);
            out += u" above\r\n\r\n";
            continue;
        }
        // The comment line is still open here, so the line break must come before "type".
        out += u"\r\ntype\r\n  ";
        appendName(out, name);
        out += u" = TOleEnum;\r\nconst\r\n";
        for (const Constant& c : library.enumerations[e].constants) {
            out += u"  ";
            appendName(out, c.name);
            out += u" = $";
            // The cast writes a negative value in two's complement: -1 becomes $FFFFFFFF.
            appendHex(out, static_cast<std::uint32_t>(c.value), 8);
            out += u";\r\n";
        }
        out += u"\r\n";
    }
}

std::string constantsFileBytes(TextView text)
{
    return "\xEF\xBB\xBF" + toUtf8(text);
}

}  // namespace vantrel::typelib
