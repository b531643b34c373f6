#include "lisp_names.h"

namespace vantrel {

namespace lisp_detail {

NameTable::NameTable()
{
    records_.reserve(256 << 10);
    slots_.assign(1024, 0);
}

std::size_t NameTable::add(const char16_t* text, std::uint32_t length, std::uint64_t tag, std::uint64_t at)
{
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
