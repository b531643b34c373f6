#include "vantrel/collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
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

// One name to sort: eight bytes of its sort key from the current depth on (big-endian,
// so that comparing the numbers compares the bytes; zeros past the key's end), where the
// key lies, and the name's index.
struct SortEntry {
    std::uint64_t prefix;
    std::uint32_t keyOffset;
    std::uint32_t index;
};

// Eight key bytes from key on, stopping at the key's terminating 0.
std::uint64_t keyBytes(const std::uint8_t* key) noexcept
{
    std::uint64_t bytes = 0;
    bool ended = false;
    for (int i = 0; i < 8; ++i) {
        ended = ended || key[i] == 0;
        bytes = bytes << 8 | (ended ? 0U : key[i]);
    }
    return bytes;
}

// A stable sort of [first, last) by prefix: least significant byte first, one counting pass
// for all eight bytes, and no pass for a byte that is the same in every entry.
void radixSortByPrefix(SortEntry* first, SortEntry* last, SortEntry* scratch)
{
    const std::size_t n = static_cast<std::size_t>(last - first);
    std::vector<std::array<std::size_t, 256>> counts(8);
    for (auto& c : counts)
        c.fill(0);
    for (const SortEntry* e = first; e != last; ++e)
        for (int b = 0; b < 8; ++b)
            ++counts[static_cast<std::size_t>(b)][(e->prefix >> (8 * b)) & 0xFFU];
    SortEntry* from = first;
    SortEntry* to = scratch;
    for (int b = 0; b < 8; ++b) {
        auto& count = counts[static_cast<std::size_t>(b)];
        if (count[(first->prefix >> (8 * b)) & 0xFFU] == n)
            continue;  // every entry has this byte
        std::size_t sum = 0;
        for (std::size_t& c : count) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        for (const SortEntry* e = from; e != from + n; ++e)
            to[count[(e->prefix >> (8 * b)) & 0xFFU]++] = *e;
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + n, first);
}

// Sorts the entries by their whole keys, ties by index, given entries whose ties are
// already in index order: by the eight bytes at hand, then each run that shares them (and
// whose keys go on) by the next eight. Each step reads the keys once, not at every
// comparison.
void sortByKeys(SortEntry* first, SortEntry* last, std::size_t depth, const std::uint8_t* keys, SortEntry* scratch)
{
    if (last - first >= 2048) {
        // Sorts a first so that the scan below sees equal prefixes together: stable.
        radixSortByPrefix(first, last, scratch);
    } else {
        std::sort(first, last, [](const SortEntry& a, const SortEntry& b) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : a.index < b.index;
        });
    }
    for (SortEntry* begin = first; begin != last;) {
        SortEntry* end = begin + 1;
        while (end != last && end->prefix == begin->prefix)
            ++end;
        // A last byte of 0 means the keys ended within these bytes: they are equal.
        if (end - begin > 1 && (begin->prefix & 0xFFU) != 0) {
            for (SortEntry* e = begin; e != end; ++e)
                e->prefix = keyBytes(keys + e->keyOffset + depth + 8);
            sortByKeys(begin, end, depth + 8, keys, scratch);
        }
        begin = end;
    }
}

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
                entries[i] = {keyBytes(keys.data() + used), static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(i)};
                used += static_cast<std::size_t>(needed);
                break;
            }
            keys.resize(keys.size() * 2 + static_cast<std::size_t>(needed > 0 ? needed : 64));
        }
    }

    std::vector<SortEntry> scratch(count);
    sortByKeys(entries.data(), entries.data() + entries.size(), 0, keys.data(), scratch.data());
    scratch = {};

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
