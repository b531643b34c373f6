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

// A name in the first sorting pass: the first twelve bytes of its sort key (big-endian in
// `prefix`, then `next`; zeros past the key's end) and its index. The whole keys are made
// again only for the names that share all twelve bytes with another.
struct PrefixEntry {
    std::uint64_t prefix;
    std::uint32_t next;
    std::uint32_t index;
};

// A stable radix sort of [first, last) by the four bytes of `next`, then by the eight of
// `prefix`: least significant byte first, one counting pass for all twelve bytes, and no
// pass for a byte that is the same in every entry.
void radixSortByPrefix(PrefixEntry* first, PrefixEntry* last, PrefixEntry* scratch)
{
    const std::size_t n = static_cast<std::size_t>(last - first);
    const auto byteOf = [](const PrefixEntry& e, int b) -> std::size_t {
        return b < 4 ? (e.next >> (8 * b)) & 0xFFU : (e.prefix >> (8 * (b - 4))) & 0xFFU;
    };
    std::vector<std::array<std::size_t, 256>> counts(12);
    for (auto& c : counts)
        c.fill(0);
    for (const PrefixEntry* e = first; e != last; ++e)
        for (int b = 0; b < 12; ++b)
            ++counts[static_cast<std::size_t>(b)][byteOf(*e, b)];
    PrefixEntry* from = first;
    PrefixEntry* to = scratch;
    for (int b = 0; b < 12; ++b) {
        auto& count = counts[static_cast<std::size_t>(b)];
        if (count[byteOf(*first, b)] == n)
            continue;  // every entry has this byte
        std::size_t sum = 0;
        for (std::size_t& c : count) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        for (const PrefixEntry* e = from; e != from + n; ++e)
            to[count[byteOf(*e, b)]++] = *e;
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + n, first);
}

// Sort keys made one name at a time into a reusable buffer.
class KeyMaker {
public:
    explicit KeyMaker(const UCollator* collator) : collator_(collator), key_(256) {}

    // The key of name, ending in its 0 byte (a key holds no other 0 byte), valid until the
    // next call.
    const std::uint8_t* make(TextView name)
    {
        const auto length = static_cast<int32_t>(name.size());
        const auto* source = reinterpret_cast<const UChar*>(name.data());
        for (;;) {
            const int32_t room = key_.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(key_.size());
            const int32_t needed = ucol_getSortKey(collator_, source, length, key_.data(), room);
            if (needed > 0 && needed <= room) {
                size_ = static_cast<std::size_t>(needed);
                return key_.data();
            }
            key_.resize(key_.size() * 2 + static_cast<std::size_t>(needed > 0 ? needed : 64));
        }
    }
    std::size_t size() const noexcept { return size_; }  // of the last key, its 0 included

private:
    const UCollator* collator_;
    std::vector<std::uint8_t> key_;
    std::size_t size_ = 0;
};

// The order of the names: their indices sorted by the collator's keys, ties in index order.
std::vector<std::uint32_t> sortedOrder(const LineList& names, const UCollator* collator)
{
    const std::size_t count = names.size();
    KeyMaker maker(collator);
    std::vector<PrefixEntry> entries;
    entries.reserve(count);
    platform::adviseLargeBuffer(entries.data(), count * sizeof(PrefixEntry));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* key = maker.make(names[i]);
        const std::uint64_t head = keyBytes(key);
        // Bytes 8 to 11 exist only when the key did not end within the first eight.
        const std::uint64_t tail = (head & 0xFFU) != 0 ? keyBytes(key + 8) : 0;
        entries.push_back({head, static_cast<std::uint32_t>(tail >> 32), static_cast<std::uint32_t>(i)});
    }

    if (count >= 2048) {
        std::vector<PrefixEntry> scratch(count);
        radixSortByPrefix(entries.data(), entries.data() + count, scratch.data());
    } else {
        std::sort(entries.begin(), entries.end(), [](const PrefixEntry& a, const PrefixEntry& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            return a.next != b.next ? a.next < b.next : a.index < b.index;
        });
    }

    // Runs that share twelve key bytes, with keys going on past them, are sorted by their
    // whole keys, made again for those names only.
    std::vector<std::uint8_t> runKeys;
    std::vector<SortEntry> run;
    std::vector<SortEntry> runScratch;
    for (std::size_t begin = 0; begin != count;) {
        std::size_t end = begin + 1;
        while (end != count && entries[end].prefix == entries[begin].prefix && entries[end].next == entries[begin].next)
            ++end;
        if (end - begin > 1 && (entries[begin].next & 0xFFU) != 0) {
            runKeys.clear();
            run.clear();
            for (std::size_t e = begin; e != end; ++e) {
                const std::uint8_t* key = maker.make(names[entries[e].index]);
                run.push_back({0, static_cast<std::uint32_t>(runKeys.size()), entries[e].index});
                runKeys.insert(runKeys.end(), key, key + maker.size());
            }
            // Twelve bytes are known equal: compare from there on (every key goes on past
            // them, so reading eight more bytes stays within it or stops at its 0).
            for (SortEntry& r : run)
                r.prefix = keyBytes(runKeys.data() + r.keyOffset + 12);
            runScratch.resize(run.size());
            sortByKeys(run.data(), run.data() + run.size(), 12, runKeys.data(), runScratch.data());
            for (std::size_t e = begin; e != end; ++e)
                entries[e].index = run[e - begin].index;
        }
        begin = end;
    }

    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = entries[i].index;
    return order;
}

}  // namespace

LineList sortedNames(const LineList& names, const std::string& locale)
{
    const std::size_t count = names.size();
    if (count < 2)
        return names;
    const Collator collator = openCollator(locale);
    if (!collator)
        return names;
    const std::vector<std::uint32_t> order = sortedOrder(names, collator.get());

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
    return LineList::fromStorage(std::move(buffer), std::move(offsets));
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
