#include "vantrel/collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/memory.h"
#include "vantrel/platform.h"

namespace vantrel {
namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const noexcept { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

Collator openCollator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale.c_str(), &status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(ucol_open("", &status));  // the root collation
    }
    if (U_FAILURE(status) || !collator)
        return nullptr;
    // Secondary strength: accents count, case does not.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// One name to sort: the first eight bytes of its sort key (big-endian, so that comparing
// the numbers compares the bytes), where the key lies, and the name's index.
struct SortEntry {
    std::uint64_t prefix;
    std::uint32_t keyOffset;
    std::uint32_t index;
};

}  // namespace

void sortNames(LineList& names, const std::string& locale)
{
    const std::size_t count = names.size();
    if (count < 2)
        return;
    const Collator collator = openCollator(locale);
    if (!collator)
        return;

    // All sort keys, each ending in its 0 byte (a key holds no other 0 byte), in one buffer.
    std::vector<std::uint8_t> keys;
    keys.reserve(names.buffer().size() * 2 + 64);
    platform::adviseLargeBuffer(keys.data(), keys.capacity());
    keys.resize(keys.capacity());
    std::vector<SortEntry> entries;
    entries.reserve(count);
    platform::adviseLargeBuffer(entries.data(), count * sizeof(SortEntry));
    entries.resize(count);
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TextView name = names[i];
        const auto nameLength = static_cast<int32_t>(name.size());
        const auto* source = reinterpret_cast<const UChar*>(name.data());
        for (;;) {
            const std::size_t room = keys.size() - used;
            const int32_t roomLength = room > INT32_MAX ? INT32_MAX : static_cast<int32_t>(room);
            const int32_t needed = ucol_getSortKey(collator.get(), source, nameLength, keys.data() + used, roomLength);
            if (needed > 0 && static_cast<std::size_t>(needed) <= room) {
                std::uint64_t prefix = 0;
                const auto keyLength = static_cast<std::size_t>(needed);
                for (std::size_t b = 0; b < 8; ++b)
                    prefix = prefix << 8 | (b < keyLength ? keys[used + b] : 0U);
                entries[i] = {prefix, static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(i)};
                used += keyLength;
                break;
            }
            keys.resize(keys.size() * 2 + static_cast<std::size_t>(needed > 0 ? needed : 64));
        }
    }

    const std::uint8_t* const keyData = keys.data();
    // Ties go by index, which keeps equal names in their order.
    std::sort(entries.begin(), entries.end(), [keyData](const SortEntry& a, const SortEntry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        // Equal prefixes whose last byte is 0 hold both keys whole: they are equal.
        if ((a.prefix & 0xFFU) != 0) {
            const int order = std::strcmp(reinterpret_cast<const char*>(keyData + a.keyOffset + 8),
                                          reinterpret_cast<const char*>(keyData + b.keyOffset + 8));
            if (order != 0)
                return order < 0;
        }
        return a.index < b.index;
    });

    // The sorted list is the same storage with its lines in the new order.
    const TextView storage = names.buffer();
    Text buffer;
    buffer.reserve(storage.size());
    platform::adviseLargeBuffer(buffer.data(), storage.size() * sizeof(char16_t));
    buffer.resize(storage.size());
    std::vector<std::uint32_t> offsets;
    offsets.reserve(count);
    std::size_t at = 0;
    for (const SortEntry& entry : entries) {
        const std::size_t begin = names.offset(entry.index);
        const std::size_t end = entry.index + 1 < count ? names.offset(entry.index + 1) : storage.size();
        offsets.push_back(static_cast<std::uint32_t>(at));
        std::memcpy(buffer.data() + at, storage.data() + begin, (end - begin) * sizeof(char16_t));
        at += end - begin;
    }
    LineList sorted = LineList::fromStorage(std::move(buffer), std::move(offsets));
    names = std::move(sorted);
}

void sortNames(LineList& names)
{
    sortNames(names, platform::collationLocale());
}

}  // namespace vantrel
