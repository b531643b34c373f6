#pragma once
// The enumerations of a file's type libraries as oleaut32 gives them (Windows only): each
// TYPELIB resource (EnumResourceNamesW) loaded with LoadTypeLibEx as "file\N", or the file
// itself when it is no PE image, then ITypeLib, ITypeInfo::GetTypeAttr and GetVarDesc. The
// result is in the core's own shape, so that both go through the same text writer.
//
//   oleaut32Libraries(L"Z:\\...\\stdole2.tlb")  == the libraries, or throws std::runtime_error
//                                                naming what failed

#include <string>
#include <vector>

#include "vantrel/typelib/type_library.h"

namespace vantrel::test {

std::vector<typelib::TypeLibrary> oleaut32Libraries(const std::wstring& path);

}  // namespace vantrel::test
