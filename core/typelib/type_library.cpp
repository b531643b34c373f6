// readTypeLibraries: which format a file is in, and the file's name on every failure; the
// LCID's code page.

#include "readers.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"
#include "vantrel/text/escaping.h"

namespace vantrel::typelib {

std::vector<TypeLibrary> readTypeLibraries(std::string_view bytes, TextView fileName)
{
    return readTypeLibraries(bytes, fileName, platform::ansiCodePage());
}

std::vector<TypeLibrary> readTypeLibraries(std::string_view bytes, TextView fileName, std::string_view ansiCodePage)
{
    return readTypeLibraries(bytes, fileName, ansiCodePage, Parts::constants);
}

std::vector<TypeLibrary> readTypeLibraries(std::string_view bytes, TextView fileName, std::string_view ansiCodePage,
                                           Parts parts)
{
    std::vector<TypeLibrary> libraries;
    detail::Budget budget(bytes.size());
    std::vector<detail::Resource> resources;
    const Text* resource = nullptr;
    try {
        if (detail::startsWith(bytes, "MZ")) {
            resources = detail::typeLibraryResources(bytes, budget);
            for (const detail::Resource& r : resources) {
                resource = &r.name;
                libraries.push_back(detail::readMsft(r.bytes, ansiCodePage, budget, parts));
                libraries.back().resource = r.name;
                libraries.back().alsoReached = r.alsoReached;
            }
        } else {
            libraries.push_back(detail::readMsft(bytes, ansiCodePage, budget, parts));
        }
    } catch (const detail::Bad& bad) {
        Text message = escapedControls(fileName);
        message += u": ";
        if (resource != nullptr)
            message += u"TYPELIB resource " + escapedControls(*resource) + u": ";
        message += fromUtf8(bad.what);
        throw Error(std::move(message));
    }
    return libraries;
}

unsigned codePageOfLcid(std::uint32_t lcid) noexcept
{
    const unsigned language = lcid & 0x3FF;
    const unsigned sublanguage = (lcid >> 10) & 0x3F;
    switch (language) {
    case 0x00:  // neutral: LCID 0 and the default locales
        return 0;
    case 0x04:  // Chinese: traditional for Taiwan, Hong Kong and Macao
        return sublanguage == 0x01 || sublanguage == 0x03 || sublanguage == 0x05 ? 950 : 936;
    case 0x11:
        return 932;  // Japanese
    case 0x12:
        return 949;  // Korean
    case 0x1E:
        return 874;  // Thai
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1B:
    case 0x1C:
    case 0x24:
        return 1250;  // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
    case 0x1A:        // Croatian, Bosnian and Serbian: Cyrillic for the Cyrillic sublanguages
        return sublanguage == 0x03 || sublanguage == 0x07 || sublanguage == 0x0C ? 1251 : 1250;
    case 0x02:
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x2F:
    case 0x3F:
    case 0x40:
    case 0x44:
    case 0x50:
        return 1251;  // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Kyrgyz, Tatar, Mongolian
    case 0x08:
        return 1253;  // Greek
    case 0x1F:
    case 0x2C:
    case 0x43:
        return 1254;  // Turkish, Azerbaijani, Uzbek
    case 0x0D:
        return 1255;  // Hebrew
    case 0x01:
    case 0x20:
    case 0x29:
        return 1256;  // Arabic, Urdu, Persian
    case 0x25:
    case 0x26:
    case 0x27:
        return 1257;  // Estonian, Latvian, Lithuanian
    case 0x2A:
        return 1258;  // Vietnamese
    default:
        return 1252;  // Western European languages and the rest
    }
}

}  // namespace vantrel::typelib
