#pragma once
// The check's table of names: each name once, compared ignoring ASCII case, with its counts.
//
//   NameTable table;
//   const std::uint64_t h = nameHash(u"Car", 3);
//   const std::size_t a = table.find(u"Car", 3, h);      // added: the record of "Car"
//   table.find(u"CAR", 3, nameHash(u"CAR", 3)) == a      // the same record
//   table.text(a) == u"Car"                               // as first written
//
// Records lie one after another in one buffer (a header, then the name), so that a look-up
// reads the header and the name mostly from one cache line; the slots hold the high bits of
// each name's hash beside its record's offset, which rule out almost every other name before
// its record is read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "vantrel/platform/cpu_features.h"
#include "vantrel/text/folded_names.h"

namespace vantrel::lisp_detail {

// The run's key, copied once at start: a hash then reads it without a call.
inline const FoldedNameKey kNameKey = runFoldedNameKey();

// The hash of a name, alike for names equal ignoring ASCII case, under this run's key;
// never 0. Every table of the check hashes through this one function.
[[gnu::always_inline]] inline std::uint64_t nameHash(const char16_t* text, std::size_t n) noexcept
{
    return foldedNameHash(text, n, kNameKey);
}

// Names of n units equal ignoring ASCII case.
[[gnu::always_inline]] inline bool namesEqual(const char16_t* a, const char16_t* b, std::size_t n) noexcept
{
    return foldedUnitsEqual(a, b, n);
}

struct NameHeader {
    std::uint32_t length = 0;
    std::int32_t result = -1;  // index into CheckResult::names once called
    std::uint32_t calls = 0;
    std::uint32_t definitions = 0;
    std::uint32_t bindings = 0;  // as a parameter or local of a function
    // Set outside every function, or named by a declaration comment: the program's global,
    // never reported as set without a declaration.
    bool programGlobal = false;
};

class NameTable {
public:
    NameTable();

    // The record of text[0, length), whose nameHash is hash; added when new. Inline, with
    // the fetches below, as the check looks up every call's name.
    std::size_t find(const char16_t* text, std::uint32_t length, std::uint64_t hash)
    {
        const std::uint64_t mask = slots_.size() - 1;
        const std::uint64_t tag = hash & kTagMask;
        std::uint64_t at = hash & mask;
        for (;;) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0)
                return add(text, length, tag, at);
            if ((slot & kTagMask) == tag) {
                const std::size_t record = (slot & ~kTagMask) - 1;
                if (header(record).length == length && namesEqual(this->text(record), text, length))
                    return record;
            }
            at = (at + 1) & mask;
        }
    }
    // Fetches the slot a look-up of hash starts at, ahead of the look-up.
    void prefetch(std::uint64_t hash) const noexcept { VANTREL_PREFETCH(slots_.data() + (hash & (slots_.size() - 1))); }
    // Fetches the record a look-up of hash most likely ends at.
    void prefetchRecord(std::uint64_t hash) const noexcept
    {
        const std::uint64_t slot = slots_[hash & (slots_.size() - 1)];
        if (slot != 0 && (slot & kTagMask) == (hash & kTagMask))
            VANTREL_PREFETCH(records_.data() + (slot & ~kTagMask) - 1);
    }

    NameHeader& header(std::size_t record) noexcept
    {
        return *std::launder(reinterpret_cast<NameHeader*>(records_.data() + record));
    }
    const NameHeader& header(std::size_t record) const noexcept
    {
        return *std::launder(reinterpret_cast<const NameHeader*>(records_.data() + record));
    }
    const char16_t* text(std::size_t record) const noexcept
    {
        return std::launder(reinterpret_cast<const char16_t*>(records_.data() + record + sizeof(NameHeader)));
    }
    // Records run from 0 to end(), each to the next by next().
    std::size_t end() const noexcept { return records_.size(); }
    std::size_t next(std::size_t record) const noexcept { return record + recordSize(header(record).length); }

private:
    static constexpr std::size_t recordSize(std::uint32_t length) noexcept
    {
        return (sizeof(NameHeader) + length * sizeof(char16_t) + alignof(NameHeader) - 1) / alignof(NameHeader) *
            alignof(NameHeader);
    }
    // A new record for text[0, length), in the empty slot at.
    std::size_t add(const char16_t* text, std::uint32_t length, std::uint64_t tag, std::uint64_t at);
    void grow();

    std::vector<std::byte> records_;
    std::size_t names_ = 0;
    // The high bits of the name's hash above kRecordBits and its record's offset + 1; 0 when
    // empty. A power of two long, at most half full.
    static constexpr unsigned kRecordBits = 40;
    static constexpr std::uint64_t kTagMask = ~((std::uint64_t{1} << kRecordBits) - 1);
    std::vector<std::uint64_t> slots_;
};

}  // namespace vantrel::lisp_detail
