// The TYPELIB resources of a PE image: the DOS header leads to the PE header, whose optional
// header (PE32 or PE32+) gives the resource directory's RVA; the section table maps RVAs to
// file offsets, sorted once by address so that each RVA is found by search. The resource tree has three levels (type,
// name or id, language); its offsets are relative to the tree's start, its data entries hold RVAs.

#include <algorithm>
#include <unordered_map>

#include "readers.h"
#include "vantrel/text/escaping.h"
#include "vantrel/typelib/detail/steps.h"
#include "vantrel/typelib/detail/type_library_layout.h"

namespace vantrel::typelib::detail {
namespace {

using namespace layout::pe;

// Resource directory entries a tree may make the reader visit, counted over all levels: far
// more than any real image holds, few enough that a tree whose directories share their
// subdirectories many times over is refused quickly.
constexpr std::int64_t kEntryBudget = 1 << 20;

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

[[noreturn]] void noTypeLibrary()
{
    fail("no type library inside (no TYPELIB resource)");
}

class PeReader {
public:
    PeReader(std::string_view image, Budget& budget) : file_(image, where_, "truncated DOS header"), budget_(budget) {}

    std::vector<Resource> read()
    {
        const std::int64_t pe = file_.range(0, kDosHeaderSize).u32(kPeHeaderOffset);
        const Cursor image = file_.saying("no PE header");
        if (image.range(pe, kCoffHeader + kCoffSize).u32(0) != kSignature)
            where_.fail("no PE header");
        const Cursor coff = image.range(pe + kCoffHeader, kCoffSize);
        const std::int64_t sectionCount = coff.u16(kCoffSectionCount);
        const std::int64_t optionalSize = coff.u16(kCoffOptionalSize);
        const std::int64_t optionalAt = pe + kCoffHeader + kCoffSize;
        if (optionalSize < 2)
            where_.fail("truncated optional header");
        const Cursor optional = file_.saying("truncated optional header").range(optionalAt, optionalSize);
        std::int64_t directoryCount = 0;
        switch (optional.u16(0)) {
        case kPe32:
            directoryCount = kPe32DirectoryCount;
            break;
        case kPe32Plus:
            directoryCount = kPe32PlusDirectoryCount;
            break;
        default:
            where_.fail("unknown optional header");
        }
        const Cursor table =
            file_.saying("truncated section table").range(optionalAt + optionalSize, sectionCount * kSectionSize);
        for (std::int64_t s = 0; s < sectionCount; ++s) {
            const Cursor section = table.range(s * kSectionSize, kSectionSize);
            const Section read{section.u32(kSectionVirtualAddress), section.u32(kSectionVirtualSize),
                               section.u32(kSectionRawSize), section.u32(kSectionRawOffset)};
            // A section that maps no byte of the file can hold nothing.
            if (mappedLength(read) != 0 && file_.holds(read.rawOffset, 0))
                sections_.push_back(read);
        }
        // By address; of sections at one address the first in the table. Sections that
        // overlap (which no loader accepts) map an address by the last that starts at or
        // before it.
        std::stable_sort(sections_.begin(), sections_.end(),
                         [](const Section& a, const Section& b) { return a.virtualAddress < b.virtualAddress; });
        sections_.erase(
            std::unique(sections_.begin(), sections_.end(),
                        [](const Section& a, const Section& b) { return a.virtualAddress == b.virtualAddress; }),
            sections_.end());
        const std::int64_t resources = directoryCount + 4 + kResourceDirectory;
        if (!optional.holds(resources, 8) || optional.u32(directoryCount) < 3)
            noTypeLibrary();
        const std::uint32_t treeRva = optional.u32(resources);
        if (treeRva == 0)
            noTypeLibrary();
        tree_ = Cursor(mapped(treeRva), where_, "resource directory outside the resource section");
        if (tree_.size() < kDirectoryHead)
            where_.fail("resource directory outside every section");
        return typeLibraries();
    }

private:
    struct Entry {
        bool named;
        bool directory;
        std::uint32_t name;  // an id, or the name's offset in the tree
        std::int64_t target;
    };

    std::vector<Resource> typeLibraries()
    {
        std::vector<Resource> resources;
        // The data already reached, by RVA and size, and the resource that holds it.
        std::unordered_map<std::uint64_t, std::size_t> reached;
        const Cursor dataEntries = tree_.saying("resource data entry outside the resource section");
        for (const Entry& type : entries(0)) {
            if (!type.named || !isTypeLib(type.name))
                continue;
            if (!type.directory)
                where_.fail("resource tree: the TYPELIB entry is no directory");
            for (const Entry& id : entries(type.target)) {
                if (!id.directory)
                    where_.fail("resource tree: a TYPELIB name entry is no directory");
                for (const Entry& language : entries(id.target)) {
                    if (language.directory)
                        where_.fail("resource tree deeper than three levels");
                    const Cursor data = dataEntries.range(language.target, kDataEntrySize);
                    const std::uint32_t rva = data.u32(0);
                    const std::uint32_t size = data.u32(4);
                    const auto [earlier, first] =
                        reached.try_emplace(std::uint64_t{rva} << 32 | size, resources.size());
                    if (!first) {
                        ++resources[earlier->second].alsoReached;
                        continue;
                    }
                    Text name = id.named ? resourceName(id.name) : decimal(id.name);
                    if (!budget_.take(4 * name.size() + 64))
                        where_.fail("more to write than 16 times the file's size");
                    const std::string_view bytes = mapped(rva);
                    if (bytes.size() < size)
                        fail("bad PE file (TYPELIB resource " + toUtf8(escapedControls(name)) + " outside the file)");
                    resources.push_back({std::move(name), bytes.substr(0, size)});
                }
            }
        }
        if (resources.empty())
            noTypeLibrary();
        return resources;
    }

    // The part of a section's raw data that the image maps.
    static std::int64_t mappedLength(const Section& s) noexcept
    {
        return s.virtualSize != 0 ? std::min(s.virtualSize, s.rawSize) : s.rawSize;
    }

    // The bytes from rva on, as far as its section's data in the file goes; empty when no
    // section holds it. The section is found by binary search, its probes counted.
    std::string_view mapped(std::uint32_t rva) const
    {
        std::uint64_t probes = 0;
        const auto after = std::upper_bound(sections_.begin(), sections_.end(), rva,
                                            [&probes](std::uint32_t address, const Section& s) {
                                                ++probes;
                                                return address < s.virtualAddress;
                                            });
        countSteps(probes + 1);
        if (after == sections_.begin())
            return {};
        const Section& s = *(after - 1);
        const std::int64_t into = rva - s.virtualAddress;
        const std::int64_t at = std::int64_t{s.rawOffset} + into;
        if (into >= mappedLength(s) || !file_.holds(at, 0))
            return {};
        return file_.bytes(at, std::min<std::int64_t>(mappedLength(s) - into, file_.size() - at));
    }

    std::vector<Entry> entries(std::int64_t at)
    {
        const Cursor head = tree_.range(at, kDirectoryHead);
        const std::int64_t count = std::int64_t{head.u16(kDirectoryNamedCount)} + head.u16(kDirectoryIdCount);
        const Cursor directory = tree_.range(at + kDirectoryHead, count * kDirectoryEntrySize);
        entryBudget_ -= count;
        if (entryBudget_ < 0)
            where_.fail("resource tree too large");
        std::vector<Entry> out;
        out.reserve(static_cast<std::size_t>(count));
        for (std::int64_t e = 0; e < count; ++e) {
            const std::uint32_t name = directory.u32(e * kDirectoryEntrySize);
            const std::uint32_t target = directory.u32(e * kDirectoryEntrySize + 4);
            out.push_back({(name & kHighBit) != 0, (target & kHighBit) != 0,
                           (name & kHighBit) != 0 ? name & ~kHighBit : name & 0xFFFF, target & ~kHighBit});
        }
        return out;
    }

    // A name in the tree: a 16-bit length, then that many UTF-16 code units.
    Cursor nameUnits(std::int64_t at) const
    {
        const Cursor names = tree_.saying("resource name outside the resource section");
        return names.range(at + 2, std::int64_t{names.u16(at)} * 2);
    }

    Text resourceName(std::int64_t at) const
    {
        const Cursor units = nameUnits(at);
        Text name(static_cast<std::size_t>(units.size() / 2), u'\0');
        for (std::size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<char16_t>(units.u16(2 * static_cast<std::int64_t>(i)));
        return name;
    }

    // Whether the name at this offset is TYPELIB, ASCII case ignored, compared where it lies.
    bool isTypeLib(std::int64_t at) const
    {
        constexpr std::u16string_view kType = u"TYPELIB";
        const Cursor units = nameUnits(at);
        if (units.size() != 2 * static_cast<std::int64_t>(kType.size()))
            return false;
        for (std::size_t i = 0; i < kType.size(); ++i) {
            const std::uint16_t c = units.u16(2 * static_cast<std::int64_t>(i));
            const std::uint16_t upper = c >= u'a' && c <= u'z' ? static_cast<std::uint16_t>(c - 32) : c;
            if (upper != kType[i])
                return false;
        }
        return true;
    }

    static Text decimal(std::uint32_t id)
    {
        const std::string digits = std::to_string(id);
        return Text(digits.begin(), digits.end());
    }

    Where where_{"bad PE file"};
    Cursor file_;
    Budget& budget_;
    Cursor tree_;
    std::vector<Section> sections_;
    std::int64_t entryBudget_ = kEntryBudget;
};

}  // namespace

std::vector<Resource> typeLibraryResources(std::string_view image, Budget& budget)
{
    return PeReader(image, budget).read();
}

}  // namespace vantrel::typelib::detail
