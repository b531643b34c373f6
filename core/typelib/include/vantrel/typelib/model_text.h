#pragma once
// Code: core/typelib/idl_text.cpp and model_comparison.cpp.
// An object model written out: as IDL, as the list of its vla- functions, and compared with
// another CAD's. Lines end with LF; names are written as the libraries hold them, but for
// control characters, which become U+FFFD so that each line stays one line.
//
// idlText(model): per library, its attributes and "library NAME {", its importlib lines,
// then its enumerations, interfaces and dispinterfaces, and coclasses, each with its
// attributes, in library order:
//   [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789A0), version(1.0), dual, oleautomation]
//   interface IShape : IDispatch
//   {
//       [id(0x00000001), propget, helpstring("The colour")]
//       HRESULT Color([out, retval] enum AcColor* c);
//   };
// A parameter the library leaves unnamed is written rhs (a put's value) or argN. An
// interface that an earlier library of the model holds (its GUID) is a comment line.
//
// vlaText(catalogue): one line per function, NAME TAB COUNTS TAB SIGNATURE, the forms'
// signatures joined by " | ":
//   vla-Close<TAB>1-3<TAB>(vla-Close Object [SaveChanges] [FileName])
//
// compareModels(first, second): what one model lacks of the other. Interfaces meet by name,
// members by interface, name and invoke kind (ASCII case ignored); an interface's members
// include its bases'. A member's signature is its parameters' types with [out] and
// [out, retval] marked; a dispinterface's property reads as a propget of
// ([out, retval] T*) and a propput of (T), a method's non-HRESULT result as an
// [out, retval] parameter. Lines, sorted by interface and member within each group:
//   only in the first: IAcadDocument.PostCommand (method)
//   only in the second: IAcadEntity.EntityTransparency (propget)
//   other signature: IAcadTable.SetAutoScale (method): ([out] VARIANT_BOOL*) / (VARIANT_BOOL)
// A cycle of base interfaces (across libraries, where the reader cannot see it) throws
// vantrel::Error "a cycle of base interfaces: IA : IB : IA".

#include <cstddef>

#include "vantrel/text/text.h"
#include "vantrel/typelib/object_model.h"

namespace vantrel::typelib {

Text idlText(const ObjectModel& model);
Text vlaText(const VlaCatalogue& catalogue);

struct ModelComparison {
    Text lines;
    std::size_t onlyInFirst = 0;
    std::size_t onlyInSecond = 0;
    std::size_t otherSignature = 0;
};
ModelComparison compareModels(const ObjectModel& first, const ObjectModel& second);

}  // namespace vantrel::typelib
