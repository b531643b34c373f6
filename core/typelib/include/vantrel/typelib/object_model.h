#pragma once
// Code: core/typelib/object_model.cpp and vla_catalogue.cpp.
// The object model of type libraries given together, and the vla- functions it gives.
//
// objectModel(libraries): the libraries (read with Parts::members) as one model. An
// interface whose GUID an earlier one has is left out of interfaces (AutoCAD's acax##ENU.tlb
// copies axdb##enu.tlb's); the types one library imports from another of the model are
// named by it (by GUID); an imported type that no library of the model defines and the
// reader does not know keeps the file and GUID: "acax24enu.tlb:{...}". An interface that
// coclasses name only as [source] is an event sink, dispinterface or not.
//
//   ObjectModel m = objectModel(readLibraries("acax24enu.tlb", "axdb24enu.tlb"));
//   m.interfaces[0]: {library 0, interface 0, eventSink false}
//   typeText(m.libraries[0], param.type) == u"IAcadEntity*"
//
// vlaCatalogue(model): the vla- functions, as AutoLISP derives them from the members:
//   - a method gives vla-Name; a property gives vla-get-Name and, where some interface can
//     write it (propput, propputref, or a dispinterface property that is not readonly),
//     vla-put-Name;
//   - the object is the first argument; every parameter that is not [retval] is one more,
//     an optional or defaultvalue one lowers the least count;
//   - restricted members and event sinks give none; hidden members do;
//   - names are global: one function per name ignoring ASCII case, in the first spelling
//     met, its forms the distinct signatures of the interfaces that give it;
//   - an [out] parameter that is not [retval] is passed as a quoted symbol.
// The functions are sorted by name with a..z and A..Z folded to lower case, then by code
// unit: the same order everywhere.
//
//   const VlaFunction* f = catalogue.find(u"VLA-GETBOUNDINGBOX");
//   f->name == u"vla-GetBoundingBox";  f->counts() == u"3";  f->accepts(3) == true
//   f->forms[0].signature == u"(vla-GetBoundingBox Object 'MinPoint 'MaxPoint)"
//   f->forms[0].outArguments == {1, 2}   (argument positions, the object is 0)
//   catalogue.find(u"vla-Select")->counts() == u"2-6,9"

#include <cstdint>
#include <vector>

#include "vantrel/text/text.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::typelib {

struct ModelInterface {
    std::uint32_t library = 0;    // index into ObjectModel::libraries
    std::uint32_t interface = 0;  // index into that library's interfaces
    bool eventSink = false;
};

struct ObjectModel {
    std::vector<TypeLibrary> libraries;
    std::vector<ModelInterface> interfaces;  // each GUID once, in the order given

    const Interface& at(const ModelInterface& i) const { return libraries[i.library].interfaces[i.interface]; }
};

ObjectModel objectModel(std::vector<TypeLibrary> libraries);

// The type's text with its imported name in place.
Text typeText(const TypeLibrary& library, const Type& type);

struct VlaForm {
    std::uint32_t least = 1;  // arguments, the object included
    std::uint32_t most = 1;
    std::vector<std::uint32_t> outArguments;  // positions of the quoted-symbol arguments
    Text signature;                           // "(vla-Close Object [SaveChanges] [FileName])"
};

struct VlaFunction {
    Text name;
    std::vector<VlaForm> forms;

    bool accepts(std::uint32_t arguments) const noexcept;
    // Every count some form accepts: "3", "1-3", "2-6,9".
    Text counts() const;
};

struct VlaCatalogue {
    std::vector<VlaFunction> functions;  // sorted as above

    // The function of that name, ASCII case ignored; nullptr when the model gives none.
    const VlaFunction* find(TextView name) const noexcept;
};

VlaCatalogue vlaCatalogue(const ObjectModel& model);

// Names ordered with a..z and A..Z folded to lower case, then by code unit.
bool foldedNameLess(TextView a, TextView b) noexcept;

}  // namespace vantrel::typelib
