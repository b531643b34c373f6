#include "vantrel/missing_names.h"

#include <bit>
#include <cstdint>

namespace vantrel {

namespace {

constexpr char16_t foldAscii(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// FNV-1a over the folded code units, so that names equal ignoring ASCII case hash alike.
std::uint64_t foldedHash(TextView text) noexcept
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char16_t c : text) {
        hash ^= foldAscii(c);
        hash *= 0x100000001b3u;
    }
    return hash;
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

// An open-addressing set of the entries of one list, keyed by their folded text. A slot
// holds the entry's index + 1 (0: empty) and the upper half of its hash, which rules out
// almost every unequal entry before its text is compared.
class FoldedSet {
public:
    explicit FoldedSet(const LineList& list) : list_(list)
    {
        const std::size_t slots = std::bit_ceil(list.size() * 2 + 2);
        mask_ = slots - 1;
        slots_.assign(slots, Slot{});
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TextView entry = list[i];
            const std::uint64_t hash = foldedHash(entry);
            std::size_t at = hash & mask_;
            while (slots_[at].index != 0) {
                if (slots_[at].tag == tagOf(hash) && foldedEqual(list_[slots_[at].index - 1], entry))
                    break;  // a duplicate: the first copy answers for it
                at = (at + 1) & mask_;
            }
            if (slots_[at].index == 0)
                slots_[at] = Slot{static_cast<std::uint32_t>(i + 1), tagOf(hash)};
        }
    }

    bool contains(TextView text) const noexcept
    {
        const std::uint64_t hash = foldedHash(text);
        for (std::size_t at = hash & mask_; slots_[at].index != 0; at = (at + 1) & mask_)
            if (slots_[at].tag == tagOf(hash) && foldedEqual(list_[slots_[at].index - 1], text))
                return true;
        return false;
    }

private:
    struct Slot {
        std::uint32_t index = 0;
        std::uint32_t tag = 0;
    };
    static std::uint32_t tagOf(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32); }

    const LineList& list_;
    std::size_t mask_ = 0;
    std::vector<Slot> slots_;
};

}  // namespace

std::vector<bool> missingNames(const LineList& names, const LineList& other)
{
    std::vector<bool> missing(names.size(), true);
    if (other.empty())
        return missing;
    const FoldedSet present(other);
    for (std::size_t i = 0; i < names.size(); ++i)
        missing[i] = !present.contains(names[i]);
    return missing;
}

}  // namespace vantrel
