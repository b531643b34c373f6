// The TYPELIB resources of a PE image: the DOS header leads to the PE header, whose optional
// header (PE32 or PE32+) gives the resource directory's RVA; the section table maps RVAs to
// file offsets. The resource tree has three levels (type, name or id, language); its
// offsets are relative to the tree's start, its data entries hold RVAs.

#include <algorithm>

#include "typelib/readers.h"

namespace vantrel::typelib::detail {
namespace {

constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kNamed = 0x80000000;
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

class PeReader {
public:
    explicit PeReader(std::string_view image) : file_(image) {}

    std::vector<Resource> read()
    {
        if (!file_.has(0, 0x40))
            fail("bad PE file (truncated DOS header)");
        const std::int64_t pe = file_.u32(0x3C);
        if (!file_.has(pe, 24) || file_.u32(pe) != 0x00004550)
            fail("bad PE file (no PE header)");
        const std::int64_t coff = pe + 4;
        const std::int64_t sectionCount = file_.u16(coff + 2);
        const std::int64_t optionalSize = file_.u16(coff + 16);
        const std::int64_t optional = coff + 20;
        if (!file_.has(optional, optionalSize) || optionalSize < 2)
            fail("bad PE file (truncated optional header)");
        std::int64_t directories = 0;
        std::int64_t directoryCountAt = 0;
        switch (file_.u16(optional)) {
        case 0x10B:  // PE32
            directoryCountAt = optional + 92;
            directories = optional + 96;
            break;
        case 0x20B:  // PE32+
            directoryCountAt = optional + 108;
            directories = optional + 112;
            break;
        default:
            fail("bad PE file (unknown optional header)");
        }
        const std::int64_t sections = optional + optionalSize;
        if (!file_.has(sections, sectionCount * 40))
            fail("bad PE file (truncated section table)");
        for (std::int64_t s = 0; s < sectionCount; ++s) {
            const std::int64_t at = sections + s * 40;
            sections_.push_back({file_.u32(at + 12), file_.u32(at + 8), file_.u32(at + 16), file_.u32(at + 20)});
        }
        // The resource table is data directory 2.
        if (directories + 3 * 8 > optional + optionalSize || file_.u32(directoryCountAt) < 3)
            fail("no type library inside (no TYPELIB resource)");
        const std::uint32_t treeRva = file_.u32(directories + 16);
        if (treeRva == 0)
            fail("no type library inside (no TYPELIB resource)");
        const std::string_view tree = mapped(treeRva);
        if (tree.size() < 16)
            fail("bad PE file (resource directory outside every section)");
        tree_ = Bytes(tree);

        std::vector<Resource> resources;
        for (const Entry& type : entries(0)) {
            if (!type.named || !isTypeLib(type.name))
                continue;
            if (!type.directory)
                fail("bad PE file (resource tree: the TYPELIB entry is no directory)");
            for (const Entry& id : entries(type.target)) {
                if (!id.directory)
                    fail("bad PE file (resource tree: a TYPELIB name entry is no directory)");
                const Text name = id.named ? id.name : decimal(id.id);
                for (const Entry& language : entries(id.target)) {
                    if (language.directory)
                        fail("bad PE file (resource tree deeper than three levels)");
                    if (!tree_.has(language.target, 16))
                        fail("bad PE file (resource data entry outside the resource section)");
                    const std::uint32_t rva = tree_.u32(language.target);
                    const std::uint32_t size = tree_.u32(language.target + 4);
                    const std::string_view bytes = mapped(rva);
                    if (bytes.size() < size)
                        fail("bad PE file (TYPELIB resource " + toAscii(name) + " outside the file)");
                    resources.push_back({name, bytes.substr(0, size)});
                }
            }
        }
        if (resources.empty())
            fail("no type library inside (no TYPELIB resource)");
        return resources;
    }

private:
    struct Entry {
        bool named;
        bool directory;
        std::uint32_t id;
        Text name;
        std::int64_t target;
    };

    // The bytes from rva on, as far as its section's data in the file goes (the part of the
    // raw data that the image maps); empty when no section holds it.
    std::string_view mapped(std::uint32_t rva) const
    {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress)
                continue;
            const std::int64_t into = rva - s.virtualAddress;
            const std::int64_t mappedLength = s.virtualSize != 0 ? std::min(s.virtualSize, s.rawSize) : s.rawSize;
            const std::int64_t at = std::int64_t{s.rawOffset} + into;
            if (into >= mappedLength || !file_.has(at, 0))
                continue;
            return file_.slice(
                at, std::min<std::int64_t>(mappedLength - into, static_cast<std::int64_t>(file_.size()) - at));
        }
        return {};
    }

    std::vector<Entry> entries(std::int64_t directory)
    {
        if (!tree_.has(directory, 16))
            fail("bad PE file (resource directory outside the resource section)");
        const std::int64_t count = std::int64_t{tree_.u16(directory + 12)} + tree_.u16(directory + 14);
        if (!tree_.has(directory + 16, count * 8))
            fail("bad PE file (resource directory outside the resource section)");
        budget_ -= count;
        if (budget_ < 0)
            fail("bad PE file (resource tree too large)");
        std::vector<Entry> out;
        out.reserve(static_cast<std::size_t>(count));
        for (std::int64_t e = 0; e < count; ++e) {
            const std::int64_t at = directory + 16 + e * 8;
            const std::uint32_t name = tree_.u32(at);
            const std::uint32_t target = tree_.u32(at + 4);
            Entry entry{
                (name & kNamed) != 0, (target & kSubdirectory) != 0, name & 0xFFFF, {}, target & ~kSubdirectory};
            if (entry.named)
                entry.name = resourceName(name & ~kNamed);
            out.push_back(std::move(entry));
        }
        return out;
    }

    // A name in the tree: a 16-bit length, then that many UTF-16 code units.
    Text resourceName(std::int64_t at) const
    {
        if (!tree_.has(at, 2) || !tree_.has(at + 2, std::int64_t{tree_.u16(at)} * 2))
            fail("bad PE file (resource name outside the resource section)");
        Text name(tree_.u16(at), u'\0');
        for (std::size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<char16_t>(tree_.u16(at + 2 + 2 * static_cast<std::int64_t>(i)));
        return name;
    }

    static bool isTypeLib(TextView name)
    {
        constexpr std::u16string_view kType = u"TYPELIB";
        if (name.size() != kType.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char16_t c = name[i] >= u'a' && name[i] <= u'z' ? static_cast<char16_t>(name[i] - 32) : name[i];
            if (c != kType[i])
                return false;
        }
        return true;
    }

    static Text decimal(std::uint32_t id)
    {
        const std::string digits = std::to_string(id);
        return Text(digits.begin(), digits.end());
    }

    static std::string toAscii(TextView text)
    {
        std::string out;
        for (const char16_t c : text)
            out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
        return out;
    }

    Bytes file_;
    Bytes tree_{std::string_view()};
    std::vector<Section> sections_;
    std::int64_t budget_ = kEntryBudget;
};

}  // namespace

std::vector<Resource> typeLibraryResources(std::string_view image)
{
    return PeReader(image).read();
}

}  // namespace vantrel::typelib::detail
