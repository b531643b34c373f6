/*
 * Draws the hash key and builds and searches the set of folded names. A seed is stretched into
 * three constants, which then decide where each name starts in the table. Lookups must use the key
 * the table was built with, so the set keeps its own copy.
 */
#include "vantrel/text/folded_names.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

namespace vantrel {

namespace {

// splitmix64's step: spreads one seed over the three constants.
std::uint64_t nextRandom(std::uint64_t& state) noexcept
{
    // Advances state through the reference, so successive calls give different values.
    std::uint64_t z = state += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

FoldedNameKey drawRunKey() noexcept
{
    // The clock and an address that varies with each start, should the system's random
    // source fail.
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&seed));
    try {
        std::random_device device;
        // Two 32-bit draws fill the 64 bits. A throw leaves the seed from above in use and must
        // not leave this noexcept function.
        seed ^= std::uint64_t{device()} << 32 ^ std::uint64_t{device()};
    } catch (...) {
    }
    return foldedNameKey(seed);
}

}  // namespace

FoldedNameKey foldedNameKey(std::uint64_t seed) noexcept
{
    FoldedNameKey key;
    key.k0 = nextRandom(seed);
    key.k1 = nextRandom(seed);
    key.k2 = nextRandom(seed) | 1;  // odd, so that every length gives its own start
    return key;
}

const FoldedNameKey& runFoldedNameKey() noexcept
{
    static const FoldedNameKey key = drawRunKey();
    return key;
}

FoldedNameSet::FoldedNameSet(const LineList& names, const FoldedNameKey& key) : names_(names), key_(key)
{
    // A power of two lets mask_ replace a division: 100 names give 256 slots. At least half stay
    // empty, so every probe walk ends.
    std::size_t size = 16;
    while (size < names.size() * 2)
        size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TextView name = names[i];
        std::uint64_t at = foldedNameHash(name, key_) & mask_;
        std::size_t probes = 1;
        bool present = false;
        for (; slots_[at] != 0; ++probes, at = (at + 1) & mask_) {
            if (foldedNamesEqual(names[slots_[at] - 1], name)) {
                present = true;
                break;
            }
        }
        longestProbe_ = std::max(longestProbe_, probes);
        // at is now the empty slot that ended the walk. A repeated name is not stored; its first
        // line stays.
        if (!present)
            slots_[at] = static_cast<std::uint32_t>(i + 1);
    }
}

bool FoldedNameSet::contains(TextView name) const noexcept
{
    std::uint64_t at = foldedNameHash(name, key_) & mask_;
    // Nothing is ever removed, so an empty slot proves the name absent.
    while (slots_[at] != 0) {
        if (foldedNamesEqual(names_[slots_[at] - 1], name))
            return true;
        at = (at + 1) & mask_;
    }
    return false;
}

}  // namespace vantrel
