#pragma once
// The checks the typelib and pe targets share (and checkMembers, below, for the members):
// readTypeLibraries either gives libraries or
// throws a vantrel::Error whose message starts with the file's name; the text written from
// each library reads back through ConstantTable with one listed type per enumeration and
// every constant with its value, plain names as they are.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "vantrel/constants/constants.h"
#include "vantrel/files/decoding.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/model_text.h"
#include "vantrel/typelib/object_model.h"
#include "vantrel/typelib/type_library.h"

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

// The members read: every function and property has a name and every parameter a type;
// the IDL and the vla- functions are written, and the model compared with itself differs in
// nothing (or meets a cycle of bases across libraries, said as an Error).
inline void checkMembers(std::string_view bytes, TextView fileName)
{
    std::vector<typelib::TypeLibrary> libraries;
    try {
        libraries = typelib::readTypeLibraries(bytes, fileName, "windows-1252", typelib::Parts::members);
    } catch (const Error& e) {
        const Text prefix = Text(fileName) + u": ";
        check(e.message().substr(0, prefix.size()) == prefix, "member error names the file", escaped(e.message()));
        return;
    }
    for (const typelib::TypeLibrary& lib : libraries)
        for (const typelib::Interface& face : lib.interfaces) {
            for (const typelib::Function& f : face.functions) {
                check(!f.name.empty(), "every function has a name", escaped(face.name));
                for (const typelib::Parameter& p : f.parameters)
                    check(!typelib::typeText(lib, p.type).empty(), "every parameter has a type", escaped(f.name));
            }
            for (const typelib::Property& p : face.properties)
                check(!p.name.empty() && !typelib::typeText(lib, p.type).empty(), "every property has a name and type",
                      escaped(face.name));
        }
    const typelib::ObjectModel model = typelib::objectModel(std::move(libraries));
    (void)typelib::idlText(model);
    const typelib::VlaCatalogue catalogue = typelib::vlaCatalogue(model);
    for (const typelib::VlaFunction& f : catalogue.functions)
        check(catalogue.find(f.name) == &f && !f.counts().empty(), "each vla- function found by its name",
              escaped(f.name));
    try {
        const typelib::ModelComparison c = typelib::compareModels(model, model);
        check(c.lines.empty(), "a model compared with itself differs in nothing", escaped(c.lines));
    } catch (const Error& e) {
        check(e.message().find(u"a cycle of base interfaces") != Text::npos, "the comparison's one error",
              escaped(e.message()));
    }
}

inline void checkTypeLibraries(std::string_view bytes, TextView fileName)
{
    checkMembers(bytes, fileName);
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

    // What a file makes is bounded by its size: the text of all its libraries stays within
    // 16 times the file and 1 MB (counted as UTF-16, as the reader's budget counts it).
    std::uint64_t written = 0;
    for (const typelib::TypeLibrary& lib : libraries) {
        Text text;
        typelib::appendConstantsText(lib, u"fuzz", text);
        written += 2 * text.size();
        check(written <= 16 * std::uint64_t{bytes.size()} + (1u << 20), "text within 16 times the file",
              std::to_string(written) + " bytes from " + std::to_string(bytes.size()));
        const LineList lines = splitLines(decodeText(typelib::constantsFileBytes(text), "UTF-8"));
        const ConstantTable table(lines);
        // Whatever the names hold, each enumeration is one listed type and each constant one
        // constant of the table.
        std::size_t constants = 0;
        for (const auto& e : lib.enumerations)
            constants += e.constants.size();
        check(table.typeNames().size() == lib.enumerations.size(), "one listed type per enumeration",
              std::to_string(table.typeNames().size()) + " for " + std::to_string(lib.enumerations.size()));
        check(table.constantCount() == constants, "one constant of the table per constant",
              std::to_string(table.constantCount()) + " for " + std::to_string(constants));
        // Plain names read back as they are, and every value.
        std::uint32_t c = 0;
        for (std::uint32_t e = 0; e < lib.enumerations.size(); ++e) {
            const TextView name = typelib::writtenName(lib, e);
            check(!plainName(name) || table.typeNames()[e] == name, "type name read back",
                  escaped(table.typeNames()[e]));
            for (const auto& constant : lib.enumerations[e].constants) {
                check(!plainName(constant.name) || table.name(c) == constant.name, "constant name read back",
                      escaped(constant.name));
                check(!plainName(constant.name) || table.value(c) == constant.value, "constant value read back",
                      escaped(constant.name));
                ++c;
            }
        }
    }
}

}  // namespace vantrel::fuzz
