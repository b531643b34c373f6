#pragma once
// Code: core/typelib/type_library.cpp, msft_reader.cpp, pe_reader.cpp and constants_text.cpp.
// The enumerations of COM type libraries, read from the bytes of a file, and written as a
// constants file (see constants.h) in the shape of a Delphi type-library import.
//
// readTypeLibraries(bytes, fileName): the libraries a file holds, in file order:
//   - a standalone type library (.tlb) in the MSFT format that MIDL, widl and oleaut32 write:
//     one library;
//   - a PE image (.dll, .exe, .ocx, .olb; 32- or 64-bit): one library per TYPELIB resource
//     (each name or id, each language; data reached twice once), in resource-directory order.
// Per library: its name, version, GUID and LCID, and per enumeration (TKIND_ENUM) in
// type-library order its name, whether it is hidden, and its constants with their 32-bit
// values; the aliases (TKIND_ALIAS) whose target is an enumeration. Names are decoded by the
// code page of the library's LCID (the ANSI code page for LCID 0). Values are read as
// VT_I1, VT_UI1, VT_I2, VT_UI2, VT_BOOL, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_ERROR or
// VT_HRESULT, stored inline or in custom data; a constant of any other type is passed over.
// Anything else throws vantrel::Error with one message naming the file, for example
//   "acax.dll: no type library inside (no TYPELIB resource)"
//   "x.tlb: not a type library (no MSFT header)"
//   "x.tlb: bad type library (type info 3: constant 2: record outside its type info's members)"
//   "x.tlb: bad type library (type info 1: more to write than 16 times the file's size)"
// Names and the file's name appear in messages with their control characters escaped
// (escaping.h). Every offset and length is checked against its segment and the file; the
// reader follows no chain and walks the resource tree's three levels only, so no input makes
// it loop. What a file makes (the libraries and the text written from them) is bounded by
// 16 times its size and 1 MB: member data that several type infos name is read once but
// counted for each, and a TYPELIB resource that several paths of the resource tree reach
// (the same data) is read once, its alsoReached counting the other paths.
//
// appendConstantsText(library, path, out): appends the library's text, as
//   // Type library AcadLib 1.0 {5B3245BE-...}, from C:\Program Files\Autodesk\acax24enu.tlb
//   <blank line>
//   // Constants for enum AcActiveSpace
//   type
//     AcActiveSpace = TOleEnum;
//   const
//     acPaperSpace = $00000000;
//     acModelSpace = $00000001;
//   <blank line>
// one block per enumeration (hidden ones too), lines ended by CR LF. Names are written as
// the library holds them, but for control characters (a damaged library's line breaks or
// U+0000), which become U+FFFD so that each line stays one line. path is the file's;
// a library from a TYPELIB resource other than id 1 is named path\resource, as
// LoadTypeLib names it. An enumeration whose name the IDL compiler generated
// ("__MIDL_...", "__WIDL_...") and that an alias names is written under the alias's name.
//
// constantsFileBytes(text): the file's bytes: UTF-8 with a byte-order mark.
//
// A window showing a dropped file:
//   auto libraries = readTypeLibraries(platform::readFileDenyWriters(p), fileName);
//   Text text;  for (auto& l : libraries) appendConstantsText(l, platform::pathText(p), text);
//   LineList lines = splitLinesInPlace(std::move(text));  ConstantTable table(lines);

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/text/text.h"
#include "vantrel/typelib/members.h"

namespace vantrel::typelib {

struct Constant {
    Text name;
    std::int32_t value = 0;  // the 32-bit pattern; VT_UI4 0xFFFFFFFF reads as -1
};

struct Enumeration {
    Text name;
    bool hidden = false;  // TYPEFLAG_FHIDDEN
    std::vector<Constant> constants;
};

struct EnumAlias {
    Text name;
    std::uint32_t enumeration = 0;  // index into TypeLibrary::enumerations
};

struct TypeLibrary {
    Text name;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    Guid guid{};
    std::uint32_t lcid = 0;
    // "" for a standalone file; otherwise the TYPELIB resource's id ("1") or name.
    Text resource;
    // How many more paths of a PE image's resource tree lead to the same data, read once.
    std::uint32_t alsoReached = 0;
    std::vector<Enumeration> enumerations;
    std::vector<EnumAlias> aliases;
    // With Parts::members (members.h): the interfaces and dispinterfaces, the coclasses, and
    // the types they name of other libraries.
    std::vector<Interface> interfaces;
    std::vector<CoClass> coclasses;
    std::vector<ImportedType> imports;
};

// What readTypeLibraries reads: the enumerations only, or the members too.
enum class Parts : std::uint8_t { constants, members };

std::vector<TypeLibrary> readTypeLibraries(std::string_view bytes, TextView fileName);
// The same with the code page for LCID 0 given: a name as platform::ansiCodePage() gives it.
std::vector<TypeLibrary> readTypeLibraries(std::string_view bytes, TextView fileName, std::string_view ansiCodePage);
std::vector<TypeLibrary> readTypeLibraries(std::string_view bytes, TextView fileName, std::string_view ansiCodePage,
                                           Parts parts);

// "{00020430-0000-0000-C000-000000000046}"
Text guidText(const Guid& guid);
// The name a library's enumeration is written under (see above).
TextView writtenName(const TypeLibrary& library, std::uint32_t enumeration);
void appendConstantsText(const TypeLibrary& library, TextView path, Text& out);
std::string constantsFileBytes(TextView text);

// The Windows code page of an LCID's language: 1252 for English, 932 for Japanese,
// 0 for LCID 0 and languages that have none (the ANSI code page then applies).
unsigned codePageOfLcid(std::uint32_t lcid) noexcept;

}  // namespace vantrel::typelib
