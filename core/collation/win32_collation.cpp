// Sorting names on Windows: the system's own order, ignoring case, in the user's locale, as
// CompareStringEx(NORM_IGNORECASE) gives it, as indices (collation.cpp builds the sorted
// list from them). Each name's LCMapStringEx sort key is made once and the keys are
// compared as byte strings, which orders them as CompareStringEx would; a stable sort keeps
// names that compare equal in their order.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "vantrel/collation/collation.h"
#include "vantrel/platform/platform.h"

namespace vantrel {
namespace {

constexpr DWORD kSortFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

// Every key, one after another, each ending in its 0 byte.
struct SortKeys {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> offsets;

    const char* key(std::uint32_t index) const noexcept
    {
        return reinterpret_cast<const char*>(bytes.data() + offsets[index]);
    }
};

SortKeys makeSortKeys(const LineList& names, const wchar_t* locale)
{
    SortKeys keys;
    keys.offsets.reserve(names.size());
    keys.bytes.reserve(names.buffer().size() * 4 + 64);
    for (const TextView name : names) {
        keys.offsets.push_back(keys.bytes.size());
        const auto* source = reinterpret_cast<const wchar_t*>(name.data());
        const int length = static_cast<int>(name.size());
        int size =
            length == 0 ? 0 : ::LCMapStringEx(locale, kSortFlags, source, length, nullptr, 0, nullptr, nullptr, 0);
        if (size > 0) {
            const std::size_t at = keys.bytes.size();
            keys.bytes.resize(at + static_cast<std::size_t>(size));
            size = ::LCMapStringEx(locale, kSortFlags, source, length,
                                   reinterpret_cast<wchar_t*>(keys.bytes.data() + at), size, nullptr, nullptr, 0);
            keys.bytes.resize(at + static_cast<std::size_t>(std::max(size, 0)));
        }
        // The key ends in a 0 byte; an empty name (or one the system cannot key) has only that.
        if (keys.bytes.size() == keys.offsets.back() || keys.bytes.back() != 0)
            keys.bytes.push_back(0);
    }
    return keys;
}

}  // namespace

// The order of the names as indices: entry k is the index of the k-th name once sorted.
std::vector<std::uint32_t> sortedIndices(const LineList& names, const std::string& locale)
{
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    if (names.size() < 2)
        return order;
    const std::wstring localeName(locale.begin(), locale.end());
    const SortKeys keys = makeSortKeys(names, locale.empty() ? LOCALE_NAME_USER_DEFAULT : localeName.c_str());
    // strcmp compares bytes as unsigned char, as the keys are meant to be compared.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::uint32_t a, std::uint32_t b) { return std::strcmp(keys.key(a), keys.key(b)) < 0; });
    return order;
}

}  // namespace vantrel
