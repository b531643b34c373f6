#pragma once
// Small files built to make the readers do far more than their size calls for: type infos
// sharing one member block, resource names read before they are needed, resource
// directories sharing their subdirectories. Used by the hostile-input tests and by the
// program that writes them out for measuring (write_hostile_inputs.cpp).
//
//   sharedMemberBlock(100)        800 KB: 100 enumerations of the same 65,535 constants
//   manyLongNames(8192)           200 KB: 8,192 resource types, all named by one 65,535-unit name
//   sharedDirectories(1023, 1023)  18 KB: one TYPELIB resource reached by 1,046,529 paths
//   oneLibraryUnderManySizes(20000, 20000)  3 MB: 20,000 resources that are one library of
//                                 20,000 type infos, each under its own size

#include <string>
#include <vector>

#include "fixtures.h"

namespace vantrel::test {

inline MsftFixture smallLibrary()
{
    return msftLibrary({{"AcColor", false, {{"acRed", 1}, {"acByLayer", -1}}}});
}

// An MSFT library of typeInfos enumerations that all name one member block of constants
// constants, each of which names the one record and the one name.
inline std::string sharedMemberBlock(std::size_t typeInfos, std::size_t constants = 65535)
{
    std::vector<FixtureEnum> enums;
    for (std::size_t i = 0; i < typeInfos; ++i)
        enums.push_back({"E" + std::to_string(i), false, {{"c", 1}}});
    MsftFixture f = msftLibrary(enums);
    const std::size_t first = f.members[0] + layout::member::kRecords;
    const std::uint32_t name = get32(f.bytes, first + 20 + 4);
    std::string block;
    put32(block, 0, 20);
    block += f.bytes.substr(first, 20);
    const std::size_t tables = block.size();
    for (std::size_t c = 0; c < constants; ++c) {
        put32(block, tables + c * 4, static_cast<std::uint32_t>(0x40000000 + c));
        put32(block, tables + (constants + c) * 4, name);
        put32(block, tables + (2 * constants + c) * 4, 0);
    }
    const std::size_t at = f.bytes.size();
    f.bytes += block;
    for (std::size_t i = 0; i < typeInfos; ++i) {
        const std::size_t info = f.typeInfos + i * layout::typeinfo::kSize;
        put32(f.bytes, info + layout::typeinfo::kMembers, static_cast<std::uint32_t>(at));
        put32(f.bytes, info + layout::typeinfo::kCounts, static_cast<std::uint32_t>(constants << 16));
    }
    return f.bytes;
}

// A resource tree's directory head with this many entries (all counted as ids: the reader
// takes an entry's kind from the entry).
inline void putDirectory(std::string& tree, std::size_t at, std::size_t entries)
{
    const std::size_t named = entries > 0xFFFF ? entries - 0xFFFF : 0;
    put16(tree, at + layout::pe::kDirectoryNamedCount, static_cast<std::uint32_t>(named));
    put16(tree, at + layout::pe::kDirectoryIdCount, static_cast<std::uint32_t>(entries - named));
}

// A PE image whose resource root holds names entries (at most 131,070), every one named by
// the same name of 65,535 UTF-16 units; none is TYPELIB.
inline std::string manyLongNames(std::size_t names)
{
    namespace pe = layout::pe;
    std::string tree(pe::kDirectoryHead + names * pe::kDirectoryEntrySize, '\0');
    putDirectory(tree, 0, names);
    const std::size_t name = tree.size();
    put16(tree, name, 0xFFFF);
    tree.resize(name + 2 + 2 * 0xFFFF, 'A');
    const std::size_t data = tree.size();
    tree.resize(data + pe::kDataEntrySize, '\0');
    for (std::size_t e = 0; e < names; ++e) {
        put32(tree, pe::kDirectoryHead + e * pe::kDirectoryEntrySize, static_cast<std::uint32_t>(name) | pe::kHighBit);
        put32(tree, pe::kDirectoryHead + e * pe::kDirectoryEntrySize + 4, static_cast<std::uint32_t>(data));
    }
    return peWithTree(tree).bytes;
}

// A PE image whose TYPELIB directory holds ids entries that are all one directory of
// languages entries that are all one data entry: one library, reached ids × languages times.
// leadingSections empty section headers come before the resource section's.
inline std::string sharedDirectories(std::size_t ids, std::size_t languages, std::size_t leadingSections = 0,
                                     const std::u16string& type = u"TYPELIB")
{
    namespace pe = layout::pe;
    const std::string library = smallLibrary().bytes;
    std::string tree;
    const std::size_t root = 0;
    const std::size_t typeDirectory = root + pe::kDirectoryHead + pe::kDirectoryEntrySize;
    const std::size_t languageDirectory = typeDirectory + pe::kDirectoryHead + ids * pe::kDirectoryEntrySize;
    const std::size_t dataEntry = languageDirectory + pe::kDirectoryHead + languages * pe::kDirectoryEntrySize;
    const std::size_t name = dataEntry + pe::kDataEntrySize;
    const std::size_t data = (name + 2 + 2 * type.size() + 7) & ~std::size_t{7};
    tree.resize(data + library.size(), '\0');
    putDirectory(tree, root, 1);
    put32(tree, root + pe::kDirectoryHead, static_cast<std::uint32_t>(name) | pe::kHighBit);
    put32(tree, root + pe::kDirectoryHead + 4, static_cast<std::uint32_t>(typeDirectory) | pe::kHighBit);
    putDirectory(tree, typeDirectory, ids);
    for (std::size_t i = 0; i < ids; ++i) {
        const std::size_t entry = typeDirectory + pe::kDirectoryHead + i * pe::kDirectoryEntrySize;
        put32(tree, entry, static_cast<std::uint32_t>(i + 1));
        put32(tree, entry + 4, static_cast<std::uint32_t>(languageDirectory) | pe::kHighBit);
    }
    putDirectory(tree, languageDirectory, languages);
    for (std::size_t l = 0; l < languages; ++l) {
        const std::size_t entry = languageDirectory + pe::kDirectoryHead + l * pe::kDirectoryEntrySize;
        put32(tree, entry, static_cast<std::uint32_t>(0x400 + l));
        put32(tree, entry + 4, static_cast<std::uint32_t>(dataEntry));
    }
    put32(tree, dataEntry, kFixtureTreeRva + static_cast<std::uint32_t>(data));
    put32(tree, dataEntry + 4, static_cast<std::uint32_t>(library.size()));
    put16(tree, name, static_cast<std::uint32_t>(type.size()));
    for (std::size_t i = 0; i < type.size(); ++i)
        put16(tree, name + 2 + 2 * i, type[i]);
    tree.replace(data, library.size(), library);
    return peWithTree(tree, false, leadingSections).bytes;
}

// A PE image with resources TYPELIB 1 to resources, each the same library under its own size
// (one byte longer each): a library of typeInfos type infos that are neither enumerations nor
// aliases, so that reading it makes nothing but costs a visit to each; behind leadingSections
// empty section headers.
inline std::string oneLibraryUnderManySizes(std::size_t resources, std::size_t typeInfos,
                                            std::size_t leadingSections = 0)
{
    namespace pe = layout::pe;
    MsftFixture f = msftLibrary(std::vector<FixtureEnum>(typeInfos, FixtureEnum{"I", false, {}}));
    for (std::size_t i = 0; i < typeInfos; ++i)
        put32(f.bytes, f.typeInfos + i * layout::typeinfo::kSize + layout::typeinfo::kKind, 4);  // TKIND_DISPATCH
    const std::string& library = f.bytes;
    const std::size_t typeDirectory = pe::kDirectoryHead + pe::kDirectoryEntrySize;
    const std::size_t languageDirectories = typeDirectory + pe::kDirectoryHead + resources * pe::kDirectoryEntrySize;
    const std::size_t languageSize = pe::kDirectoryHead + pe::kDirectoryEntrySize;
    const std::size_t dataEntries = languageDirectories + resources * languageSize;
    const std::size_t name = dataEntries + resources * pe::kDataEntrySize;
    const std::size_t data = (name + 2 + 2 * 7 + 7) & ~std::size_t{7};
    std::string tree(data + library.size() + resources, '\0');
    putDirectory(tree, 0, 1);
    put32(tree, pe::kDirectoryHead, static_cast<std::uint32_t>(name) | pe::kHighBit);
    put32(tree, pe::kDirectoryHead + 4, static_cast<std::uint32_t>(typeDirectory) | pe::kHighBit);
    putDirectory(tree, typeDirectory, resources);
    for (std::size_t r = 0; r < resources; ++r) {
        const std::size_t entry = typeDirectory + pe::kDirectoryHead + r * pe::kDirectoryEntrySize;
        const std::size_t language = languageDirectories + r * languageSize;
        const std::size_t dataEntry = dataEntries + r * pe::kDataEntrySize;
        put32(tree, entry, static_cast<std::uint32_t>(r + 1));
        put32(tree, entry + 4, static_cast<std::uint32_t>(language) | pe::kHighBit);
        putDirectory(tree, language, 1);
        put32(tree, language + pe::kDirectoryHead, 0x409);
        put32(tree, language + pe::kDirectoryHead + 4, static_cast<std::uint32_t>(dataEntry));
        put32(tree, dataEntry, kFixtureTreeRva + static_cast<std::uint32_t>(data));
        put32(tree, dataEntry + 4, static_cast<std::uint32_t>(library.size() + r));
    }
    const std::u16string type = u"TYPELIB";
    put16(tree, name, static_cast<std::uint32_t>(type.size()));
    for (std::size_t i = 0; i < type.size(); ++i)
        put16(tree, name + 2 + 2 * i, type[i]);
    tree.replace(data, library.size(), library);
    return peWithTree(tree, false, leadingSections).bytes;
}

}  // namespace vantrel::test
