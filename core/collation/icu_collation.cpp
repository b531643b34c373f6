// Sorting by ICU's collation: the order of the names by their sort keys, made from a table of
// the ASCII characters' weights where the collator allows it (ascii_weights.h), else by ICU.

#include "vantrel/collation/collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ascii_weights.h"
#include "vantrel/platform/platform.h"

namespace vantrel {
namespace {

using detail::AsciiWeights;
using detail::asciiWeights;
using detail::isAsciiText;
using detail::writeAsciiKey;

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
    int i = 0;
    for (; i < 8 && key[i] != 0; ++i)
        bytes = bytes << 8 | key[i];
    return i == 0 ? 0 : bytes << (8 * (8 - i));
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

// Entries for count names, left unset: each is written before it is read.
class Entries {
public:
    explicit Entries(std::size_t count) : entries_(new SortEntry[count]), count_(count) {}
    SortEntry& operator[](std::size_t i) noexcept { return entries_[i]; }

    // Sorts the entries by the keys they point into (with scratch space freed on return)
    // and gives the names' indices in that order.
    std::vector<std::uint32_t> sortedIndices(const std::uint8_t* keys)
    {
        {
            const std::unique_ptr<SortEntry[]> scratch(new SortEntry[count_]);
            sortByKeys(entries_.get(), entries_.get() + count_, 0, keys, scratch.get());
        }
        std::vector<std::uint32_t> order(count_);
        for (std::size_t i = 0; i < count_; ++i)
            order[i] = entries_[i].index;
        return order;
    }

private:
    std::unique_ptr<SortEntry[]> entries_;
    std::size_t count_;
};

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

// The order of the names by the collator's own keys, all made once into one buffer.
std::vector<std::uint32_t> sortedOrderByCollatorKeys(const LineList& names, const UCollator* collator)
{
    const std::size_t count = names.size();
    Entries entries(count);
    std::vector<std::uint8_t> keys;
    {
        KeyMaker maker(collator);
        keys.reserve(names.buffer().size() + names.buffer().size() / 2 + 64);
        platform::adviseLargeBuffer(keys.data(), keys.capacity());
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* key = maker.make(names[i]);
            entries[i] = {keyBytes(key), static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(i)};
            keys.insert(keys.end(), key, key + maker.size());
        }
    }
    return entries.sortedIndices(keys.data());
}

// The order of ASCII names by keys made from the weights.
std::vector<std::uint32_t> sortedOrderByAsciiKeys(const LineList& names, const AsciiWeights& weights)
{
    const std::size_t count = names.size();
    Entries entries(count);
    // A name and its 0 separator take one unit of the buffer: at most one key byte for each
    // level, and 01 or 00.
    const std::size_t room = names.buffer().size() * (weights.secondaryLevel ? 2 : 1);
    const std::unique_ptr<std::uint8_t[]> keys(new std::uint8_t[room]);
    platform::adviseLargeBuffer(keys.get(), room);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = writeAsciiKey(names[i], weights, keys.get() + at);
        entries[i] = {keyBytes(keys.get() + at), static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i)};
        at += size;
    }
    return entries.sortedIndices(keys.get());
}

// The order of the names, stable, by the collator's keys.
std::vector<std::uint32_t> sortedOrder(const LineList& names, const UCollator* collator)
{
    // Key offsets are 32-bit. The weights' table is only taken for lines without U+0000,
    // which ICU ignores and the table has no weight for.
    if (!names.holdsNul() && isAsciiText(names.buffer()) && names.buffer().size() <= UINT32_MAX / 2)
        if (const std::optional<AsciiWeights> weights = asciiWeights(collator))
            return sortedOrderByAsciiKeys(names, *weights);
    return sortedOrderByCollatorKeys(names, collator);
}

}  // namespace

std::vector<std::uint32_t> sortedIndices(const LineList& names, const std::string& locale)
{
    const Collator collator = names.size() < 2 ? Collator() : openCollator(locale);
    if (!collator) {
        std::vector<std::uint32_t> asTheyAre(names.size());
        std::iota(asTheyAre.begin(), asTheyAre.end(), 0u);
        return asTheyAre;
    }
    return sortedOrder(names, collator.get());
}

}  // namespace vantrel
