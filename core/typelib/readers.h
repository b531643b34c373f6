#pragma once
// The two readers behind readTypeLibraries: the MSFT format and the resources of PE images.
// Both throw detail::Bad; readTypeLibraries adds the file's name.

#include <string_view>
#include <vector>

#include "bytes.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::typelib::detail {

// The magic numbers at the start of the formats.
inline bool startsWith(std::string_view bytes, std::string_view magic) noexcept
{
    return bytes.substr(0, magic.size()) == magic;
}

// A standalone MSFT type library, or one resource's bytes; what it makes is taken from budget.
TypeLibrary readMsft(std::string_view bytes, std::string_view ansiCodePage, Budget& budget);

struct Resource {
    Text name;  // "1", or the resource's own name
    std::string_view bytes;
    std::uint32_t alsoReached = 0;  // further paths of the resource tree to the same data
};
// Every TYPELIB resource of a PE image, in resource-directory order, each distinct data once
// (a tree may reach one data entry, or one range of the image, by several paths); the names
// are taken from budget.
std::vector<Resource> typeLibraryResources(std::string_view image, Budget& budget);

}  // namespace vantrel::typelib::detail
