#pragma once
// The checks the typelib and pe targets share: readTypeLibraries either gives libraries or
// throws a vantrel::Error whose message starts with the file's name; the text written from
// the libraries reads back through ConstantTable with every plain enumeration listed under
// its written name and every constant of it with its value.

#include <exception>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "vantrel/constants.h"
#include "vantrel/decoding.h"
#include "vantrel/error.h"
#include "vantrel/type_library.h"

namespace vantrel::fuzz {

// A name that the constants file's lines hold as they are: not empty, no control
// character or "=", no blank at either end, nothing that UTF-8 cannot carry.
inline bool plainName(TextView name)
{
    if (name.empty() || name.front() <= u' ' || name.back() <= u' ')
        return false;
    for (const char16_t c : name)
        if (c < u' ' || c == u'=' || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    return true;
}

inline void checkTypeLibraries(std::string_view bytes, TextView fileName)
{
    std::vector<typelib::TypeLibrary> libraries;
    try {
        libraries = typelib::readTypeLibraries(bytes, fileName, "windows-1252");
    } catch (const Error& e) {
        const Text prefix = Text(fileName) + u": ";
        check(e.message().substr(0, prefix.size()) == prefix, "error message names the file", escaped(e.message()));
        return;
    } catch (const std::exception& e) {
        fail("an exception other than vantrel::Error", e.what());
    }
    check(!libraries.empty(), "a read gives at least one library");

    for (const typelib::TypeLibrary& lib : libraries) {
        bool plain = true;
        for (std::uint32_t e = 0; e < lib.enumerations.size(); ++e) {
            plain = plain && plainName(typelib::writtenName(lib, e));
            for (const auto& c : lib.enumerations[e].constants)
                plain = plain && plainName(c.name);
        }
        plain = plain && plainName(lib.name) && lib.resource.find_first_of(u"\r\n") == Text::npos;
        Text text;
        typelib::appendConstantsText(lib, u"fuzz", text);
        if (!plain)
            continue;  // a name that would change the file's lines: written, not read back
        const LineList lines = splitLines(decodeText(typelib::constantsFileBytes(text), "UTF-8"));
        const ConstantTable table(lines);
        check(table.typeNames().size() == lib.enumerations.size(), "one listed type per enumeration",
              std::to_string(table.typeNames().size()) + " for " + std::to_string(lib.enumerations.size()));
        std::size_t constants = 0;
        for (std::uint32_t e = 0; e < lib.enumerations.size(); ++e) {
            check(table.typeNames()[e] == typelib::writtenName(lib, e), "type name read back", escaped(table.typeNames()[e]));
            for (const auto& c : lib.enumerations[e].constants) {
                check(table.name(static_cast<std::uint32_t>(constants)) == c.name, "constant name read back", escaped(c.name));
                check(table.value(static_cast<std::uint32_t>(constants)) == c.value, "constant value read back", escaped(c.name));
                ++constants;
            }
        }
        check(table.constantCount() == constants, "every constant read back");
    }
}

}  // namespace vantrel::fuzz
