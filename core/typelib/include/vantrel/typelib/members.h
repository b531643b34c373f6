#pragma once
// Code: core/typelib/member_reader.cpp (reading), object_model.cpp (typeText, the model).
// The members of a type library's interfaces, dispinterfaces and coclasses, as
// readTypeLibraries(bytes, name, ansiCodePage, Parts::members) reads them into
// TypeLibrary::interfaces and TypeLibrary::coclasses.
//
// For the IDL
//   [uuid(...), dual] interface IShape : IDispatch {
//       [id(5), propget, hidden, helpstring("The colour")]
//       HRESULT Color([in, optional, defaultvalue(1)] long Index, [out, retval] enum AcColor* c);
//   };
// the library's interfaces hold one Interface{name "IShape", kind dual, base "IDispatch"}
// with one Function{name "Color", id 5, invoke propget, flags FUNCFLAG_FHIDDEN, help
// "The colour", result "HRESULT"} whose parameters are
//   {name "Index", type "long", flags in|optional|hasDefault, defaultValue "1"}
//   {name "c", type "enum AcColor*", flags out|retval}.
// Types are spelled as IDL spells them: "long", "BSTR*", "SAFEARRAY(double)",
// "VARIANT*", "IShape**", "enum AcColor", an alias by its own name ("ACAD_COLOR"). A type
// of another library (an importlib) is named once the object model knows that library
// (object_model.h); stdole2's (IDispatch, IUnknown, OLE_COLOR, ...) are known to the reader.
// A name the library leaves out (propput's value, often) is empty.

#include <array>
#include <cstdint>
#include <vector>

#include "vantrel/text/text.h"

namespace vantrel::typelib {

using Guid = std::array<std::uint8_t, 16>;  // as stored: Data1..3 little-endian, then Data4

// INVOKEKIND's values.
enum class InvokeKind : std::uint8_t { method = 1, propget = 2, propput = 4, propputref = 8 };

// PARAMFLAG_*.
namespace param {
constexpr std::uint16_t kIn = 0x01;
constexpr std::uint16_t kOut = 0x02;
constexpr std::uint16_t kLcid = 0x04;
constexpr std::uint16_t kRetval = 0x08;
constexpr std::uint16_t kOptional = 0x10;
constexpr std::uint16_t kHasDefault = 0x20;
}  // namespace param

// FUNCFLAG_* and VARFLAG_* that the model uses.
namespace funcflag {
constexpr std::uint16_t kRestricted = 0x01;
constexpr std::uint16_t kSource = 0x02;
constexpr std::uint16_t kHidden = 0x40;
}  // namespace funcflag
namespace varflag {
constexpr std::uint16_t kReadonly = 0x01;
constexpr std::uint16_t kHidden = 0x40;
constexpr std::uint16_t kRestricted = 0x80;
}  // namespace varflag

// TYPEFLAG_* that the model and the IDL use.
namespace typeflag {
constexpr std::uint16_t kAppObject = 0x01;
constexpr std::uint16_t kCanCreate = 0x02;
constexpr std::uint16_t kHidden = 0x10;
constexpr std::uint16_t kDual = 0x40;
constexpr std::uint16_t kNonExtensible = 0x80;
constexpr std::uint16_t kOleAutomation = 0x100;
constexpr std::uint16_t kRestricted = 0x200;
}  // namespace typeflag

// IMPLTYPEFLAG_*.
namespace impltype {
constexpr std::uint16_t kDefault = 0x01;
constexpr std::uint16_t kSource = 0x02;
constexpr std::uint16_t kRestricted = 0x04;
}  // namespace impltype

// A type as IDL spells it. One of another library holds the index of its ImportedType, whose
// name belongs at `at` in text ("" + "*" at 0: "IDispatch*" once the name is known).
struct Type {
    Text text;
    std::int32_t imported = -1;  // index into TypeLibrary::imports
    std::uint32_t at = 0;
};

// A type of another library, as this one names it: by GUID (as MIDL and widl write it) or
// by its index in that library.
struct ImportedType {
    Text file;  // the imported library's file name, as importlib gives it: "stdole2.tlb"
    Guid guid{};
    bool byGuid = true;
    std::uint32_t index = 0;
    Text name;  // empty until someone knows it
};

struct Parameter {
    Text name;
    Type type;
    std::uint16_t flags = 0;  // param::
    Text defaultValue;        // with param::kHasDefault: "1", "-1.5", "\"x\"" (IDL spelling)
};

struct Function {
    Text name;
    std::int32_t id = 0;  // MEMBERID
    InvokeKind invoke = InvokeKind::method;
    std::uint16_t flags = 0;  // FUNCFLAG_*
    bool dispatch = false;    // FUNC_DISPATCH, not a vtable slot
    Type result;
    Text help;
    std::vector<Parameter> parameters;
};

// A dispinterface's property (a VAR_DISPATCH variable): read and, unless readonly, written.
struct Property {
    Text name;
    std::int32_t id = 0;
    std::uint16_t flags = 0;  // VARFLAG_*
    Type type;
    Text help;
};

enum class InterfaceKind : std::uint8_t { vtable, dual, dispinterface };

// A reference to an interface: its name, and its GUID when the library tells it.
struct InterfaceRef {
    Type name;
    Guid guid{};
    bool hasGuid = false;
    std::int32_t typeInfo = -1;  // the type info of this library it names, or -1
};

struct Interface {
    Text name;
    Guid guid{};
    bool hasGuid = false;
    InterfaceKind kind = InterfaceKind::vtable;
    std::uint16_t flags = 0;  // TYPEFLAG_*
    std::int32_t typeInfo = 0;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    bool hasBase = false;
    InterfaceRef base;
    Text help;
    std::vector<Function> functions;
    std::vector<Property> properties;
};

struct CoClassMember {
    InterfaceRef ref;
    std::uint16_t flags = 0;  // impltype::
};

struct CoClass {
    Text name;
    Guid guid{};
    bool hasGuid = false;
    std::uint16_t flags = 0;  // TYPEFLAG_*
    Text help;
    std::vector<CoClassMember> interfaces;
};

}  // namespace vantrel::typelib
