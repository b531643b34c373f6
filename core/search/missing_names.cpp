#include "vantrel/search/missing_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_set>

#include "vantrel/platform/cpu_features.h"
#include "vantrel/text/folded_names.h"

namespace vantrel {

namespace {

// An open-addressing table of the distinct folded texts of the first list, at most two
// thirds full. A slot points at the text of the first entry that brought it (where it starts
// in the first list's buffer), says whether the second list holds the text too, and keeps 30
// bits of the text's hash, which rule out almost every other text before it is compared.
// Eight bytes a slot; the second list is only looked up, never added. At a million names a
// side waiting for memory is most of the cost, so both lists go in batches: the hashes
// first, then the home slots fetched ahead, then the texts those slots hold when their tags
// match, and only then the probes, so that the waits of one batch overlap.
class FoldedTable {
public:
    explicit FoldedTable(const LineList& first) : first_(first)
    {
        size_ = first.size() + first.size() / 2 + 1;
        // Zeroed pages straight from the system: no pass that writes the zeros first.
        slots_.reset(static_cast<Slot*>(std::calloc(size_, sizeof(Slot))));
        if (slots_ == nullptr)
            throw std::bad_alloc();
    }

    // Adds every entry of the first list; slotOf[i] is where entry i's text sits.
    void addFirst(std::vector<std::uint32_t>& slotOf)
    {
        slotOf.resize(first_.size());
        inBatches(first_, [&](std::size_t i, std::uint64_t hash) {
            const std::uint32_t start = first_.offset(i);
            std::size_t at = probe(first_.buffer().data() + start, hash);
            if (slots_[at].bits == 0)
                slots_[at] = Slot{start, kOccupied | tagOf(hash)};
            slotOf[i] = static_cast<std::uint32_t>(at);
        });
    }

    // Looks up every entry of the second list, marks the texts it finds as held by the
    // second list too, and sets missing[j] (false before) for each entry it does not find.
    void lookUpSecond(const LineList& second, std::vector<bool>& missing)
    {
        inBatches(second, [&](std::size_t j, std::uint64_t hash) {
            Slot& slot = slots_[probe(second.buffer().data() + second.offset(j), hash)];
            if (slot.bits == 0)
                missing[j] = true;
            else
                slot.bits |= kInSecond;
        });
    }

    bool inSecond(std::uint32_t slot) const noexcept { return (slots_[slot].bits & kInSecond) != 0; }

private:
    // bits: 0 for an empty slot; else kOccupied, kInSecond when the second list holds the
    // text, and 30 bits of the hash below.
    static constexpr std::uint32_t kInSecond = 1u << 31;
    static constexpr std::uint32_t kOccupied = 1u << 30;
    static constexpr std::uint32_t kTagMask = kOccupied - 1;
    struct Slot {
        std::uint32_t start;
        std::uint32_t bits;
    };

    template <typename Visit>
    void inBatches(const LineList& entries, Visit visit)
    {
        constexpr std::size_t kBatch = 16;
        std::array<std::uint64_t, kBatch> hashes{};
        for (std::size_t start = 0; start < entries.size(); start += kBatch) {
            const std::size_t count = std::min(kBatch, entries.size() - start);
            for (std::size_t k = 0; k < count; ++k) {
                hashes[k] = foldedNameHash(entries[start + k], key_);
                VANTREL_PREFETCH(&slots_[home(hashes[k])]);
            }
            for (std::size_t k = 0; k < count; ++k) {
                const Slot& slot = slots_[home(hashes[k])];
                if (slot.bits != 0 && (slot.bits & kTagMask) == tagOf(hashes[k]))
                    VANTREL_PREFETCH(first_.buffer().data() + slot.start);
            }
            for (std::size_t k = 0; k < count; ++k)
                visit(start + k, hashes[k]);
        }
    }

    // The slot that holds text, or the empty slot where it would go.
    std::size_t probe(const char16_t* text, std::uint64_t hash) const noexcept
    {
        const std::uint32_t tag = tagOf(hash);
        std::size_t at = home(hash);
        while (slots_[at].bits != 0 &&
               !((slots_[at].bits & kTagMask) == tag &&
                 foldedZeroEndedEqual(first_.buffer().data() + slots_[at].start, text)))
            at = at + 1 == size_ ? 0 : at + 1;
        return at;
    }

    static std::uint32_t tagOf(std::uint64_t hash) noexcept
    {
        return static_cast<std::uint32_t>(hash >> 32) & kTagMask;
    }

    // The slot a hash starts at: its low half scaled onto the table, which need not be a
    // power of two.
    std::size_t home(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>((hash & 0xFFFFFFFFu) * size_ >> 32);
    }

    struct Free {
        void operator()(Slot* slots) const noexcept { std::free(slots); }
    };
    const LineList& first_;
    const FoldedNameKey key_ = runFoldedNameKey();
    std::size_t size_ = 0;
    std::unique_ptr<Slot[], Free> slots_;
};

// The same marks by a set of folded copies, for lists with a line that holds U+0000: the
// table's comparison stops at the first U+0000, taking it for the end of the line.
MissingNames findMissingByCopies(const LineList& first, const LineList& second)
{
    const auto folded = [](TextView line) {
        Text text(line);
        for (char16_t& c : text)
            c = upperAscii(c);
        return text;
    };
    const auto marks = [&](const LineList& list, const LineList& other) {
        std::unordered_set<Text> held;
        for (const TextView line : other)
            held.insert(folded(line));
        std::vector<bool> missing(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            missing[i] = !held.contains(folded(list[i]));
        return missing;
    };
    return MissingNames{marks(first, second), marks(second, first)};
}

}  // namespace

MissingNames findMissingNames(const LineList& first, const LineList& second)
{
    if (first.empty() || second.empty())
        return MissingNames{std::vector<bool>(first.size(), true), std::vector<bool>(second.size(), true)};
    if (first.holdsNul() || second.holdsNul())
        return findMissingByCopies(first, second);
    MissingNames missing{std::vector<bool>(first.size()), std::vector<bool>(second.size())};
    FoldedTable table(first);
    std::vector<std::uint32_t> firstSlots;
    table.addFirst(firstSlots);
    table.lookUpSecond(second, missing.second);
    for (std::size_t i = 0; i < first.size(); ++i)
        missing.first[i] = !table.inSecond(firstSlots[i]);
    return missing;
}

}  // namespace vantrel
