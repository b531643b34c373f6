/*
 * Builds small MSFT libraries and PE images byte by byte, and returns them with the offsets of
 * their parts so that tests can overwrite single fields. Everything rests on put16 and put32,
 * which store little-endian values and grow the string as needed. msftLibrary collects its
 * segments in separate strings, appends them behind the header and then fills in the offsets known
 * only at that point. peImage lays out a resource tree whose offsets count from the tree's start,
 * and peWithTree puts headers and one section around it.
 */
#pragma once
// Type libraries and PE images built in code, for the readers' tests and the fuzzers' seeds.
//
//   MsftFixture lib = msftLibrary({{"Colour", false, {{"red", 0}, {"black", -1}}}});
//   lib.bytes                  an MSFT library named "Fixture" 1.2 with that enumeration
//   lib.typeInfos, lib.names   where its parts are, for tests that damage one of them
//   peImage({{u"TYPELIB", {{1, lib.bytes}}}}).bytes   a 64-bit PE image holding it as TYPELIB 1

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/typelib/detail/type_library_layout.h"

namespace vantrel::test {

namespace layout = typelib::layout;

// Bytes past the end are created as zeros, so a builder can append by writing at size(), while a
// write inside the string leaves its length alone. Only the low 16 bits of value are stored.
inline void put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    if (bytes.size() < at + 2)
        bytes.resize(at + 2);
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The low half goes first: 0x80000003 is stored as 03 00 00 80.
inline void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// There is no bounds check: at + 3 must lie inside bytes.
inline std::uint32_t get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    // Goes from the highest byte down. The cast to an unsigned byte keeps values from 0x80 up from
    // being sign-extended into the bits above.
    for (int b = 3; b >= 0; --b)
        v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(b)]);
    return v;
}

struct FixtureEnum {
    std::string name;
    bool hidden = false;
    // The order given here is the order of the records, and a constant's index in it is what the
    // readers' messages count.
    std::vector<std::pair<std::string, std::int32_t>> constants;
};

struct FixtureAlias {
    std::string name;
    std::uint32_t typeInfo;  // the target's index among the type infos (the enumerations come first)
};

// The offsets are positions in bytes and hold as long as a test overwrites in place.
// typeDescriptors and customData are set even when their part is empty, and then equal the offset
// of whatever comes next.
struct MsftFixture {
    std::string bytes;
    std::size_t segmentDirectory = 0;
    std::size_t typeInfos = 0;  // the type info segment's offset
    std::size_t guids = 0;
    std::size_t names = 0;
    std::size_t typeDescriptors = 0;
    std::size_t customData = 0;
    std::vector<std::size_t> members;  // each enumeration's member data
};

// The file order is header, type info offsets, segment directory, type infos, GUIDs, names, type
// descriptors, custom data, then the member data of each enumeration.
inline MsftFixture msftLibrary(const std::vector<FixtureEnum>& enums, const std::vector<FixtureAlias>& aliases = {},
                               std::uint32_t lcid = 0, bool helpDll = false, const std::string& libraryName = "Fixture")
{
    MsftFixture f;
    std::string& b = f.bytes;
    const std::size_t count = enums.size() + aliases.size();
    put32(b, 0, 0x5446534D);
    put32(b, 0x04, 0x00010002);
    put32(b, layout::header::kGuid, 0);
    put32(b, layout::header::kLcid, lcid);
    put32(b, layout::header::kFlags, 0x03 | 0x40 | (helpDll ? layout::header::kHelpDll : 0));
    put32(b, layout::header::kVersion, 1 | 2u << 16);  // version 1.2
    put32(b, layout::header::kTypeInfoCount, static_cast<std::uint32_t>(count));
    put32(b, 0x24, 0xFFFFFFFF);
    put32(b, 0x3C, 0xFFFFFFFF);
    put32(b, 0x40, 0xFFFFFFFF);
    put32(b, 0x4C, 0xFFFFFFFF);
    std::size_t at = layout::header::kSize;
    // The flag set above announces this extra word between the header and the type info offsets;
    // the two must agree, or the segment directory is looked for 4 bytes off.
    if (helpDll) {
        put32(b, at, 0);
        at += 4;
    }
    for (std::size_t i = 0; i < count; ++i, at += 4)
        put32(b, at, static_cast<std::uint32_t>(i * 0x64));
    f.segmentDirectory = at;
    b.resize(at + 15 * 16);
    // An offset of 0xFFFFFFFF with length 0 stands for an absent segment. segment() later replaces
    // just these two words, so the other two keep the values set here.
    for (int s = 0; s < 15; ++s) {
        put32(b, at + s * 16, 0xFFFFFFFF);
        put32(b, at + s * 16 + 4, 0);
        put32(b, at + s * 16 + 8, 0xFFFFFFFF);
        put32(b, at + s * 16 + 12, 0x0F);
    }
    const auto segment = [&](int s, std::size_t offset, std::size_t length) {
        put32(b, f.segmentDirectory + s * 16, static_cast<std::uint32_t>(offset));
        put32(b, f.segmentDirectory + s * 16 + 4, static_cast<std::uint32_t>(length));
    };

    // Names: a 12-byte head whose last field starts with the length, then the bytes, padded.
    std::string names;
    // Returns the name's offset within the segment, not the file. The length is kept in one byte,
    // so a name can have at most 255 bytes. "Fixture" takes 12 + 7 = 19 bytes, padded to 20.
    const auto addName = [&names](const std::string& name) {
        const std::size_t offset = names.size();
        put32(names, offset, 0xFFFFFFFF);
        put32(names, offset + 4, 0xFFFFFFFF);
        put32(names, offset + 8, static_cast<std::uint32_t>(name.size() & 0xFF) | 0x3800u << 16);
        names += name;
        names.resize((names.size() + 3) & ~std::size_t{3}, '\x57');
        return static_cast<std::uint32_t>(offset);
    };
    std::string custom;
    std::string descriptors;
    std::vector<std::string> memberData;
    // Zero-filled, so a field that the loops below do not write reads as zero.
    std::string infos(count * 0x64, '\0');
    // Added before the others, so the library's name is at offset 0 of the segment; tests that
    // damage its length count on that.
    const std::uint32_t libraryNameOffset = addName(libraryName);
    for (std::size_t e = 0; e < enums.size(); ++e) {
        const std::size_t t = e * 0x64;
        const std::size_t k = enums[e].constants.size();
        // The number of constants is in the high half: two constants give 0x00020000.
        put32(infos, t + layout::typeinfo::kCounts, static_cast<std::uint32_t>(k << 16));
        put32(infos, t + 0x2C, 0xFFFFFFFF);
        put32(infos, t + layout::typeinfo::kFlags, enums[e].hidden ? 0x10 : 0);
        put32(infos, t + layout::typeinfo::kName, addName(enums[e].name));
        put32(infos, t + layout::typeinfo::kAliasTarget, 0xFFFFFFFF);
        // The member data is a length word, k records of 20 bytes, then three tables of k words:
        // ids, name offsets and record offsets. Two constants take 4 + 40 + 24 = 68 bytes.
        std::string m;
        // Counts the records alone, without this word or the tables.
        put32(m, 0, static_cast<std::uint32_t>(k * 20));
        for (std::size_t c = 0; c < k; ++c) {
            const std::size_t r = 4 + c * 20;
            const std::int32_t value = enums[e].constants[c].second;
            put16(m, r, 20);
            put16(m, r + 2, static_cast<std::uint32_t>(c));
            put32(m, r + 4, 0x80000003);  // VT_I4
            put32(m, r + 8, 0);
            put16(m, r + layout::member::kVarKind, 2);  // VAR_CONST
            put16(m, r + 14, 36);
            // A value of up to 26 bits is stored in the record itself, with the high bit set and
            // the type, 3, from bit 26 up: 1 becomes 0x8C000001. Negative and larger values do not
            // fit there.
            if (value >= 0 && value <= 0x03FFFFFF) {
                put32(m, r + 16, 0x80000000u | 3u << 26 | static_cast<std::uint32_t>(value));
            } else {
                // With the high bit clear the word is an offset into the custom data, where the
                // value takes 8 bytes: a 2-byte type, 4 bytes of value and 2 of padding.
                put32(m, r + 16, static_cast<std::uint32_t>(custom.size()));
                const std::size_t v = custom.size();
                put16(custom, v, 3);
                put32(custom, v + 2, static_cast<std::uint32_t>(value));
                put16(custom, v + 6, 0x5757);
            }
        }
        const std::size_t tables = 4 + k * 20;
        for (std::size_t c = 0; c < k; ++c) {
            put32(m, tables + c * 4, static_cast<std::uint32_t>(0x40000000 + c));
            put32(m, tables + (k + c) * 4, addName(enums[e].constants[c].first));
            // Record offsets count from behind the length word, so constant 0 has 0 and constant 1
            // has 20.
            put32(m, tables + (2 * k + c) * 4, static_cast<std::uint32_t>(c * 20));
        }
        memberData.push_back(m);
    }
    for (std::size_t a = 0; a < aliases.size(); ++a) {
        const std::size_t t = (enums.size() + a) * 0x64;
        put32(infos, t, 6);
        put32(infos, t + layout::typeinfo::kMembers, 0xFFFFFFFF);
        put32(infos, t + 0x2C, 0xFFFFFFFF);
        put32(infos, t + layout::typeinfo::kName, addName(aliases[a].name));
        // Taken before the descriptor is written, so it is the offset where the next 8 bytes will
        // go: 0 for the first alias, 8 for the second.
        put32(infos, t + layout::typeinfo::kAliasTarget, static_cast<std::uint32_t>(descriptors.size()));
        const std::size_t d = descriptors.size();
        put16(descriptors, d, 29);  // VT_USERDEFINED
        put16(descriptors, d + 2, 0x7FFE);
        // The target is given as its offset in the type info segment: index 1 becomes 0x64.
        put32(descriptors, d + 4, aliases[a].typeInfo * 0x64);
    }
    put32(b, layout::header::kName, libraryNameOffset);

    // One GUID of 16 bytes, 0x10 to 0x1F, and two more words: 24 bytes.
    std::string guids;
    for (int i = 0; i < 16; ++i)
        guids.push_back(static_cast<char>(0x10 + i));
    put32(guids, 16, 0xFFFFFFFF);
    put32(guids, 20, 0xFFFFFFFF);

    // Copies the part, so later changes must go to b and not to the part's own string.
    const auto append = [&b](const std::string& part) {
        const std::size_t offset = b.size();
        b += part;
        return offset;
    };
    f.typeInfos = append(infos);
    segment(0, f.typeInfos, infos.size());
    f.guids = append(guids);
    segment(5, f.guids, guids.size());
    f.names = append(names);
    segment(7, f.names, names.size());
    f.typeDescriptors = append(descriptors);
    // An empty part keeps its directory entry marked absent.
    if (!descriptors.empty())
        segment(9, f.typeDescriptors, descriptors.size());
    f.customData = append(custom);
    if (!custom.empty())
        segment(11, f.customData, custom.size());
    for (std::size_t e = 0; e < enums.size(); ++e) {
        f.members.push_back(append(memberData[e]));
        // Member offsets count from the file's start and are known only now, so they are written
        // into the type infos already copied to b. Aliases have no member data and keep
        // 0xFFFFFFFF.
        put32(b, f.typeInfos + e * layout::typeinfo::kSize + layout::typeinfo::kMembers,
              static_cast<std::uint32_t>(f.members.back()));
    }
    return f;
}

// A resource: its id, or its name when the name is not empty, and its bytes.
struct FixtureResource {
    std::uint32_t id = 0;
    std::u16string name;
    std::string bytes;
};

// Entries go into the tree in the order given here; named and numbered ones are counted separately
// but not sorted.
struct FixtureResourceType {
    std::u16string name;  // empty: the id below
    std::uint32_t id = 0;
    std::vector<FixtureResource> resources;
};

struct PeFixture {
    std::string bytes;
    std::size_t optionalHeader = 0;
    std::size_t section = 0;         // the .rsrc section header
    std::size_t tree = 0;            // the resource tree's first byte in the file
    std::uint32_t treeRva = 0x1000;  // kFixtureTreeRva
};

// A PE image whose one resource section, .rsrc at RVA 0x1000, holds tree (whose data
// entries' RVAs count from there), behind leadingSections empty section headers.
// 64-bit (PE32+) unless pe32.
constexpr std::uint32_t kFixtureTreeRva = 0x1000;

inline PeFixture peWithTree(const std::string& t, bool pe32 = false, std::size_t leadingSections = 0)
{
    namespace pe = layout::pe;
    PeFixture f;
    std::string& b = f.bytes;
    b.assign(pe::kDosHeaderSize, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, pe::kPeHeaderOffset, 0x40);
    put32(b, 0x40, pe::kSignature);
    const std::size_t coff = 0x40 + pe::kCoffHeader;
    put16(b, coff, pe32 ? 0x14C : 0x8664);
    put16(b, coff + pe::kCoffSectionCount, static_cast<std::uint32_t>(leadingSections + 1));
    const std::size_t optionalSize = pe32 ? 224 : 240;
    put16(b, coff + pe::kCoffOptionalSize, static_cast<std::uint32_t>(optionalSize));
    f.optionalHeader = coff + pe::kCoffSize;
    b.resize(f.optionalHeader + optionalSize, '\0');
    put16(b, f.optionalHeader, pe32 ? pe::kPe32 : pe::kPe32Plus);
    // The two forms differ in where the directory count stands, and 16 directories of 8 bytes
    // behind it fill the 224 or 240 bytes exactly.
    const std::size_t countAt = f.optionalHeader + (pe32 ? pe::kPe32DirectoryCount : pe::kPe32PlusDirectoryCount);
    put32(b, countAt, 16);
    const std::size_t resources = countAt + 4 + pe::kResourceDirectory;
    // The leading headers stay all zero, so a reader has to pass over them to reach .rsrc.
    f.section = f.optionalHeader + optionalSize + leadingSections * pe::kSectionSize;
    b.resize(f.section + pe::kSectionSize, '\0');
    b.replace(f.section, 5, ".rsrc");
    // Rounds up to a multiple of 512: headers ending at 0x170 put the tree at 0x200.
    f.tree = (b.size() + 0x1FF) & ~std::size_t{0x1FF};
    put32(b, resources, f.treeRva);
    put32(b, resources + 4, static_cast<std::uint32_t>(t.size()));
    put32(b, f.section + pe::kSectionVirtualSize, static_cast<std::uint32_t>(t.size()));
    put32(b, f.section + pe::kSectionVirtualAddress, f.treeRva);
    // The raw size is rounded up too, 700 bytes to 1024, while the virtual size keeps the true
    // length. The last resize pads the file to match, so the section's raw data ends where the
    // file does.
    const std::size_t raw = (t.size() + 0x1FF) & ~std::size_t{0x1FF};
    put32(b, f.section + pe::kSectionRawSize, static_cast<std::uint32_t>(raw));
    put32(b, f.section + pe::kSectionRawOffset, static_cast<std::uint32_t>(f.tree));
    b.resize(f.tree, '\0');
    b += t;
    b.resize(f.tree + raw, '\0');
    return f;
}

// A PE image as above holding these resources: the resource tree, then the names, then the
// data.
inline PeFixture peImage(const std::vector<FixtureResourceType>& types, bool pe32 = false)
{
    // The tree: the root, a directory per type, a directory per resource (one language),
    // then the data entries, the names and the data.
    std::string t;
    std::size_t typeDirs = 16 + types.size() * 8;
    std::size_t size = typeDirs;
    std::vector<std::size_t> typeAt;
    std::vector<std::vector<std::size_t>> resourceAt;
    // Directories point forward, so all offsets are worked out before anything is written. One
    // type with one resource puts the type's directory at 24, the resource's at 48, the data entry
    // at 72 and the names at 88.
    for (const auto& type : types) {
        typeAt.push_back(size);
        size += 16 + type.resources.size() * 8;
    }
    for (const auto& type : types) {
        resourceAt.emplace_back();
        for (std::size_t r = 0; r < type.resources.size(); ++r) {
            resourceAt.back().push_back(size);
            size += 16 + 8;
        }
    }
    std::size_t dataEntries = size;
    std::size_t resourceCount = 0;
    for (const auto& type : types)
        resourceCount += type.resources.size();
    size += resourceCount * 16;
    std::string names;
    std::string data;
    // size must be final before the first call, since offsets are counted from it. A name is its
    // length in UTF-16 units and then the units, with no terminator; the high bit tells the result
    // from a numeric id.
    const auto nameAt = [&](const std::u16string& name) {
        const std::size_t offset = size + names.size();
        const std::size_t n = names.size();
        put16(names, n, static_cast<std::uint32_t>(name.size()));
        for (std::size_t i = 0; i < name.size(); ++i)
            put16(names, n + 2 + 2 * i, name[i]);
        return static_cast<std::uint32_t>(offset) | 0x80000000u;
    };
    t.assign(dataEntries + resourceCount * 16, '\0');
    const auto directory = [&t](std::size_t at, std::size_t named, std::size_t ids) {
        put16(t, at + 12, static_cast<std::uint32_t>(named));
        put16(t, at + 14, static_cast<std::uint32_t>(ids));
    };
    std::size_t named = 0;
    for (const auto& type : types)
        named += type.name.empty() ? 0 : 1;
    directory(0, named, types.size() - named);
    // The data's place depends on the length of all the names, so the bytes wait here with the
    // offset of the entry that will describe them.
    std::vector<std::pair<std::size_t, std::string>> pending;  // data entry, bytes
    std::size_t entry = dataEntries;
    for (std::size_t i = 0; i < types.size(); ++i) {
        put32(t, 16 + i * 8, types[i].name.empty() ? types[i].id : nameAt(types[i].name));
        put32(t, 16 + i * 8 + 4, static_cast<std::uint32_t>(typeAt[i]) | 0x80000000u);
        std::size_t resourcesNamed = 0;
        for (const auto& r : types[i].resources)
            resourcesNamed += r.name.empty() ? 0 : 1;
        directory(typeAt[i], resourcesNamed, types[i].resources.size() - resourcesNamed);
        for (std::size_t r = 0; r < types[i].resources.size(); ++r) {
            const FixtureResource& res = types[i].resources[r];
            put32(t, typeAt[i] + 16 + r * 8, res.name.empty() ? res.id : nameAt(res.name));
            put32(t, typeAt[i] + 16 + r * 8 + 4, static_cast<std::uint32_t>(resourceAt[i][r]) | 0x80000000u);
            directory(resourceAt[i][r], 0, 1);
            put32(t, resourceAt[i][r] + 16, 0x409);
            // Without the high bit this leads to a data entry and not to a further directory.
            put32(t, resourceAt[i][r] + 20, static_cast<std::uint32_t>(entry));
            pending.emplace_back(entry, res.bytes);
            entry += 16;
        }
    }
    // t is exactly size bytes long here, which makes the offsets handed out by nameAt right.
    t += names;
    t.resize((t.size() + 7) & ~std::size_t{7}, '\0');
    for (const auto& [at, bytes] : pending) {
        // A data entry holds an RVA, not an offset in the tree: data at 0x68 gets 0x1068. The size
        // that follows leaves out the padding to 8 bytes.
        put32(t, at, kFixtureTreeRva + static_cast<std::uint32_t>(t.size()));
        put32(t, at + 4, static_cast<std::uint32_t>(bytes.size()));
        t += bytes;
        t.resize((t.size() + 7) & ~std::size_t{7}, '\0');
    }
    return peWithTree(t, pe32);
}
}  // namespace vantrel::test
