// What every platform's sort shares: the sorted list built from the order that the
// platform's sortedIndices gives (icu_collation.cpp, win32_collation.cpp), and the calls
// that take the user's locale.

#include "vantrel/collation/collation.h"

#include <cstring>
#include <utility>

#include "vantrel/platform/platform.h"

namespace vantrel {

std::vector<std::uint32_t> sortedIndices(const LineList& names)
{
    return sortedIndices(names, platform::collationLocale());
}

LineList sortedNames(const LineList& names, const std::string& locale)
{
    const std::size_t count = names.size();
    if (count < 2)
        return names;
    const std::vector<std::uint32_t> order = sortedIndices(names, locale);

    // The sorted list is the same storage with its lines in the new order, built from the
    // order alone (the sort's working buffers are gone by now).
    const TextView storage = names.buffer();
    Text buffer;
    buffer.reserve(storage.size());
    platform::adviseLargeBuffer(buffer.data(), storage.size() * sizeof(char16_t));
    buffer.resize(storage.size());
    std::vector<std::uint32_t> offsets;
    offsets.reserve(count);
    std::size_t at = 0;
    for (const std::uint32_t index : order) {
        const std::size_t begin = names.offset(index);
        const std::size_t end = index + 1 < count ? names.offset(index + 1) : storage.size();
        offsets.push_back(static_cast<std::uint32_t>(at));
        std::memcpy(buffer.data() + at, storage.data() + begin, (end - begin) * sizeof(char16_t));
        at += end - begin;
    }
    return LineList::fromStorage(std::move(buffer), std::move(offsets), names.holdsNul());
}

LineList sortedNames(const LineList& names)
{
    return sortedNames(names, platform::collationLocale());
}

void sortNames(LineList& names, const std::string& locale)
{
    if (names.size() < 2)
        return;
    LineList sorted = sortedNames(names, locale);
    names = std::move(sorted);
}

void sortNames(LineList& names)
{
    sortNames(names, platform::collationLocale());
}

}  // namespace vantrel
