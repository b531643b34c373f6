#include "vantrel/missing_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace vantrel {

namespace {

constexpr char16_t foldAscii(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// A hash of the folded code units, so that names equal ignoring ASCII case hash alike. Four
// independent lanes keep the multiplications from waiting on one another.
std::uint64_t foldedHash(TextView text) noexcept
{
    std::array<std::uint64_t, 4> lanes{0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
                                       0x27D4EB2F165667C5u};
    for (std::size_t i = 0; i < text.size(); ++i)
        lanes[i % 4] = (lanes[i % 4] + foldAscii(text[i])) * 0x100000001B3u;
    std::uint64_t hash = text.size();
    for (const std::uint64_t lane : lanes)
        hash = (hash ^ (lane >> 29)) * 0xBF58476D1CE4E5B9u ^ lane;
    return hash ^ (hash >> 31);
}

bool foldedEqual(TextView a, TextView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// An open-addressing table of the distinct folded texts of both lists, at most two thirds
// full. A slot names the first entry that brought its text (its list and index), says which
// lists hold the text, and keeps the upper half of the text's hash, which rules out almost
// every other text before it is compared. Eight bytes a slot: at a million names a side the
// table's first touch of each page is a large share of the cost.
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
            for (std::size_t k = 0; k < count; ++k)
                slotOf[start + k] = insert(list, static_cast<std::uint32_t>(start + k), hashes[k]);
        }
    }

    // The lists (kFirst, kSecond) that hold the text of slot.
    std::uint32_t holders(std::uint32_t slot) const noexcept { return slots_[slot].entry >> kHoldersShift; }

private:
    // entry: 0 for an empty slot; else the holders in bits 30-31, the list of the entry
    // that brought the text in bit 29 (set: the second) and that entry's index + 1 below.
    static constexpr int kHoldersShift = 30;
    static constexpr std::uint32_t kSecondEntry = 1u << 29;
    static constexpr std::uint32_t kIndexMask = kSecondEntry - 1;
    struct Slot {
        std::uint32_t entry = 0;
        std::uint32_t tag = 0;
    };

    TextView textOf(std::uint32_t entry) const noexcept
    {
        return (*lists_[(entry & kSecondEntry) != 0 ? 1 : 0])[(entry & kIndexMask) - 1];
    }

    std::uint32_t insert(std::uint32_t list, std::uint32_t index, std::uint64_t hash) noexcept
    {
        const TextView text = (*lists_[list - 1])[index];
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::size_t at = home(hash);
        while (slots_[at].entry != 0 && !(slots_[at].tag == tag && foldedEqual(textOf(slots_[at].entry), text)))
            at = at + 1 == size_ ? 0 : at + 1;
        if (slots_[at].entry == 0)
            slots_[at] = Slot{(list == kSecond ? kSecondEntry : 0u) | (index + 1), tag};
        slots_[at].entry |= list << kHoldersShift;
        return static_cast<std::uint32_t>(at);
    }

    std::array<const LineList*, 2> lists_;
    // The slot a hash starts at: its low half scaled onto the table, which need not be a
    // power of two.
    std::size_t home(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>((hash & 0xFFFFFFFFu) * size_ >> 32);
    }

    struct Free {
        void operator()(Slot* slots) const noexcept { std::free(slots); }
    };
    std::size_t size_ = 0;
    std::unique_ptr<Slot[], Free> slots_;
};

}  // namespace

MissingNames findMissingNames(const LineList& first, const LineList& second)
{
    // A slot keeps an entry's index in 29 bits: 536 million entries a list, far beyond any
    // reference file.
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
