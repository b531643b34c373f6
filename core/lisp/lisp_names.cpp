#include "lisp_names.h"

namespace vantrel {

namespace lisp_detail {

NameTable::NameTable()
{
    records_.reserve(256 << 10);
    slots_.assign(1024, 0);
}

void NameTable::prefetch(std::uint64_t hash) const noexcept
{
    VANTREL_PREFETCH(slots_.data() + (hash & (slots_.size() - 1)));
}

void NameTable::prefetchRecord(std::uint64_t hash) const noexcept
{
    const std::uint64_t slot = slots_[hash & (slots_.size() - 1)];
    if (slot != 0 && (slot & kTagMask) == (hash & kTagMask))
        VANTREL_PREFETCH(records_.data() + (slot & ~kTagMask) - 1);
}

std::size_t NameTable::find(const char16_t* text, std::uint32_t length, std::uint64_t hash)
{
    const std::uint64_t mask = slots_.size() - 1;
    const std::uint64_t tag = hash & kTagMask;
    std::uint64_t at = hash & mask;
    for (;;) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0)
            break;
        if ((slot & kTagMask) == tag) {
            const std::size_t record = (slot & ~kTagMask) - 1;
            if (header(record).length == length && namesEqual(this->text(record), text, length))
                return record;
        }
        at = (at + 1) & mask;
    }
    // A copy, kept beside the other names: comparing with the name where it was first
    // written would fetch a far part of the source for every call.
    const std::size_t record = records_.size();
    records_.resize(record + recordSize(length));
    NameHeader entry;
    entry.length = length;
    new (records_.data() + record) NameHeader(entry);
    std::memcpy(records_.data() + record + sizeof(NameHeader), text, length * sizeof(char16_t));
    slots_[at] = tag | (record + 1);
    if (++names_ * 2 > slots_.size())
        grow();
    return record;
}

void NameTable::grow()
{
    slots_.assign(slots_.size() * 2, 0);
    const std::uint64_t mask = slots_.size() - 1;
    for (std::size_t record = 0; record < records_.size(); record = next(record)) {
        const std::uint64_t hash = nameHash(text(record), header(record).length);
        std::uint64_t at = hash & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = (hash & kTagMask) | (record + 1);
    }
}

}  // namespace lisp_detail

}  // namespace vantrel
