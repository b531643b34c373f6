#pragma once
// The two readers behind readTypeLibraries: the MSFT format and the resources of PE images.
// Both throw detail::Bad; readTypeLibraries adds the file's name.

#include <functional>
#include <optional>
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
TypeLibrary readMsft(std::string_view bytes, std::string_view ansiCodePage, Budget& budget,
                     Parts parts = Parts::constants);

// The integer of a value of the given VARTYPE, from its stored bits; nothing for a type that
// holds no integer. width is how many bytes the type stores.
inline std::optional<std::int32_t> integerValue(std::uint16_t type, std::uint32_t bits) noexcept
{
    switch (type) {
    case 2:   // VT_I2
    case 11:  // VT_BOOL
        return static_cast<std::int16_t>(bits & 0xFFFF);
    case 16:  // VT_I1
        return static_cast<std::int8_t>(bits & 0xFF);
    case 17:  // VT_UI1
        return static_cast<std::int32_t>(bits & 0xFF);
    case 18:  // VT_UI2
        return static_cast<std::int32_t>(bits & 0xFFFF);
    case 3:   // VT_I4
    case 10:  // VT_ERROR
    case 19:  // VT_UI4
    case 22:  // VT_INT
    case 23:  // VT_UINT
    case 25:  // VT_HRESULT
        return static_cast<std::int32_t>(bits);
    default:
        return std::nullopt;
    }
}

inline std::int64_t storedWidth(std::uint16_t type) noexcept
{
    switch (type) {
    case 16:
    case 17:
        return 1;
    case 2:
    case 11:
    case 18:
        return 2;
    default:
        return 4;
    }
}

// What the member reader takes from the MSFT reader: the library's bytes and segments, its
// names and strings decoded, and the budget, charged through spend (a name's length in
// code units, and a fixed part in bytes).
struct MsftView {
    Cursor file;
    const Cursor* segments;  // layout::segment::kCount of them
    std::int32_t typeInfoCount;
    Where& where;
    std::function<Text(std::int32_t offset, const char* outside)> name;
    std::function<Text(std::string_view bytes)> decode;
    std::function<void(std::size_t nameLength, std::size_t fixed)> spend;
};

// The interfaces, dispinterfaces and coclasses, into library (member_reader.cpp).
void readMembers(const MsftView& view, TypeLibrary& library);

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
