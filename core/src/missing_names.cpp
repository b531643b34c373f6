#include "vantrel/missing_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace vantrel {

namespace {

constexpr char16_t foldAscii(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// A hash that names equal ignoring ASCII case share: folding only clears bit 0x20 of a code
// unit, so hashing every unit with that bit cleared is enough (the few other texts that
// meet this way are told apart by the comparison). Four code units a step, as one word.
std::uint64_t foldedHash(TextView text) noexcept
{
    constexpr std::uint64_t kCaseBits = 0x0020002000200020u;
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    const char16_t* at = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = left * 0xC2B2AE3D27D4EB4Fu;
    std::uint64_t word = 0;
    for (; left >= 4; left -= 4, at += 4) {
        std::memcpy(&word, at, sizeof word);
        hash = (hash ^ (word & ~kCaseBits)) * kMultiplier;
        hash ^= hash >> 32;
    }
    if (left != 0) {
        // The last one to three units, in loads of fixed size that a compiler does inline.
        std::uint32_t pair = 0;
        std::uint16_t unit = 0;
        if (left >= 2)
            std::memcpy(&pair, at, sizeof pair);
        if (left != 2)
            std::memcpy(&unit, at + left - 1, sizeof unit);
        word = pair | std::uint64_t{unit} << 32;
        hash = (hash ^ (word & ~kCaseBits)) * kMultiplier;
    }
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9u;
    return hash ^ (hash >> 32);
}

// Whether the lines at a and b (each ended by the U+0000 that follows every line of a line
// list) are equal ignoring ASCII case: the separator ends the walk, so no length is needed.
bool foldedLinesEqual(const char16_t* a, const char16_t* b) noexcept
{
    for (;; ++a, ++b) {
        if (foldAscii(*a) != foldAscii(*b))
            return false;
        if (*a == u'\0')
            return true;
    }
}

// An open-addressing table of the distinct folded texts of both lists, at most two thirds
// full. A slot points at the text of the first entry that brought it (where it starts in
// its list's buffer), says which list that was and which lists hold the text, and keeps 29
// bits of the text's hash, which rule out almost every other text before it is compared.
// Eight bytes a slot, and one memory access to compare a text: at a million names a side,
// waiting for memory is most of the cost.
class FoldedTable {
public:
    static constexpr std::uint32_t kFirst = 1;
    static constexpr std::uint32_t kSecond = 2;

    FoldedTable(const LineList& first, const LineList& second) : lists_{&first, &second}
    {
        const std::size_t entries = first.size() + second.size();
        size_ = entries + entries / 2 + 1;
        // Zeroed pages straight from the system: no pass that writes the zeros first.
        slots_.reset(static_cast<Slot*>(std::calloc(size_, sizeof(Slot))));
        if (slots_ == nullptr)
            throw std::bad_alloc();
    }

    // Adds every entry of one list; slotOf[i] is where entry i's text sits.
    void add(std::uint32_t list, std::vector<std::uint32_t>& slotOf)
    {
        const LineList& entries = *lists_[list - 1];
        slotOf.resize(entries.size());
        // In batches: the hashes first and the slots they lead to fetched ahead, so that the
        // probes of one batch wait for memory together rather than one after the other.
        constexpr std::size_t kBatch = 16;
        std::array<std::uint64_t, kBatch> hashes{};
        for (std::size_t start = 0; start < entries.size(); start += kBatch) {
            const std::size_t count = std::min(kBatch, entries.size() - start);
            for (std::size_t k = 0; k < count; ++k) {
                hashes[k] = foldedHash(entries[start + k]);
                __builtin_prefetch(&slots_[home(hashes[k])]);
            }
            // Then the text each home slot holds when its tag matches: names repeat, and the
            // comparison with an earlier entry's text would otherwise wait on its own.
            for (std::size_t k = 0; k < count; ++k) {
                const Slot& slot = slots_[home(hashes[k])];
                if (slot.bits != 0 && (slot.bits & kTagMask) == tagOf(hashes[k]))
                    __builtin_prefetch(textAt(slot));
            }
            for (std::size_t k = 0; k < count; ++k)
                slotOf[start + k] = insert(list, entries.offset(start + k), hashes[k]);
        }
    }

    // The lists (kFirst, kSecond) that hold the text of slot.
    std::uint32_t holders(std::uint32_t slot) const noexcept { return slots_[slot].bits >> kHoldersShift & 3u; }

private:
    // bits: 0 for an empty slot; else the holders in bits 30-31, the list whose buffer start
    // points into in bit 29 (set: the second) and 29 bits of the hash below.
    static constexpr int kHoldersShift = 30;
    static constexpr std::uint32_t kInSecond = 1u << 29;
    static constexpr std::uint32_t kTagMask = kInSecond - 1;
    struct Slot {
        std::uint32_t start;
        std::uint32_t bits;
    };

    const char16_t* textAt(const Slot& slot) const noexcept
    {
        return lists_[(slot.bits & kInSecond) != 0 ? 1 : 0]->buffer().data() + slot.start;
    }

    std::uint32_t insert(std::uint32_t list, std::uint32_t start, std::uint64_t hash) noexcept
    {
        const char16_t* text = lists_[list - 1]->buffer().data() + start;
        const std::uint32_t tag = tagOf(hash);
        std::size_t at = home(hash);
        while (slots_[at].bits != 0
               && !((slots_[at].bits & kTagMask) == tag && foldedLinesEqual(textAt(slots_[at]), text)))
            at = at + 1 == size_ ? 0 : at + 1;
        if (slots_[at].bits == 0)
            slots_[at] = Slot{start, (list == kSecond ? kInSecond : 0u) | tag};
        slots_[at].bits |= list << kHoldersShift;
        return static_cast<std::uint32_t>(at);
    }

    static std::uint32_t tagOf(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32) & kTagMask; }

    // The slot a hash starts at: its low half scaled onto the table, which need not be a
    // power of two.
    std::size_t home(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>((hash & 0xFFFFFFFFu) * size_ >> 32);
    }

    struct Free {
        void operator()(Slot* slots) const noexcept { std::free(slots); }
    };
    std::array<const LineList*, 2> lists_;
    std::size_t size_ = 0;
    std::unique_ptr<Slot[], Free> slots_;
};

}  // namespace

MissingNames findMissingNames(const LineList& first, const LineList& second)
{
    MissingNames missing{std::vector<bool>(first.size(), true), std::vector<bool>(second.size(), true)};
    if (first.empty() || second.empty())
        return missing;
    FoldedTable table(first, second);
    std::vector<std::uint32_t> firstSlots;
    std::vector<std::uint32_t> secondSlots;
    table.add(FoldedTable::kFirst, firstSlots);
    table.add(FoldedTable::kSecond, secondSlots);
    for (std::size_t i = 0; i < first.size(); ++i)
        missing.first[i] = (table.holders(firstSlots[i]) & FoldedTable::kSecond) == 0;
    for (std::size_t j = 0; j < second.size(); ++j)
        missing.second[j] = (table.holders(secondSlots[j]) & FoldedTable::kFirst) == 0;
    return missing;
}

}  // namespace vantrel
