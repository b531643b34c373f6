// The loops whose length a file decides, at two sizes: their steps (detail/steps.h) grow
// with the file, not with its square. Counts, never times.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hostile_inputs.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/typelib/detail/steps.h"
#include "vantrel/typelib/library_files.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

// A library of n enumerations with generated names, each named by an alias.
typelib::TypeLibrary generatedEnumerations(std::uint32_t n)
{
    typelib::TypeLibrary library;
    library.name = u"Shape";
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string digits = std::to_string(i);
        const Text number(digits.begin(), digits.end());
        library.enumerations.push_back({u"__MIDL___MIDL_itf_shape_" + number, false, {{u"c" + number, 1}}});
        library.aliases.push_back({u"Shape" + number, i});
    }
    return library;
}

std::uint64_t stepsToWrite(const typelib::TypeLibrary& library, Text& text)
{
    const std::uint64_t before = typelib::detail::steps();
    typelib::appendConstantsText(library, u"x.tlb", text);
    return typelib::detail::steps() - before;
}

TEST(TypeLibraryShape, AliasesAreWalkedOnceForAllEnumerations)
{
    Text small;
    Text large;
    const std::uint64_t n = stepsToWrite(generatedEnumerations(4000), small);
    const std::uint64_t twice = stepsToWrite(generatedEnumerations(8000), large);
    EXPECT_EQ(n, 4000u);
    EXPECT_EQ(twice, 8000u);
    EXPECT_NE(large.find(u"// Constants for enum Shape7999\r\ntype\r\n  Shape7999 = TOleEnum;"), Text::npos);
}

// A PE image of `resources` TYPELIB resources behind as many sections, each mapping bytes of
// the file at its own address above the resources'.
std::string manySections(std::size_t resources)
{
    namespace pe = layout::pe;
    std::string image = oneLibraryUnderManySizes(resources, 1, resources);
    const std::size_t first = 0x40 + pe::kCoffHeader + pe::kCoffSize + 240;
    for (std::size_t s = 0; s < resources; ++s) {
        const std::size_t header = first + s * pe::kSectionSize;
        put32(image, header + pe::kSectionVirtualAddress, static_cast<std::uint32_t>(0x10000000 + s * 0x1000));
        put32(image, header + pe::kSectionVirtualSize, 0x200);
        put32(image, header + pe::kSectionRawSize, 0x200);
        put32(image, header + pe::kSectionRawOffset, 0);
    }
    return image;
}

std::uint64_t stepsToRead(const std::string& image, std::size_t& libraries)
{
    const std::uint64_t before = typelib::detail::steps();
    libraries = typelib::readTypeLibraries(image, u"x.dll", "UTF-8").size();
    return typelib::detail::steps() - before;
}

TEST(TypeLibraryShape, EachResourceFindsItsSectionBySearch)
{
    std::size_t small = 0;
    std::size_t large = 0;
    const std::uint64_t n = stepsToRead(manySections(2000), small);
    const std::uint64_t twice = stepsToRead(manySections(4000), large);
    EXPECT_EQ(small, 2000u);
    EXPECT_EQ(large, 4000u);
    // A resource costs the search's dozen probes: a walk over every section would cost 2000
    // and 4000.
    EXPECT_LE(n, 2001u * 14);
    EXPECT_LE(twice, 4001u * 15);
    EXPECT_LT(twice, 2 * n + 4001);
}

// Counts the identities read; each file is its own, so none is the same as another.
std::size_t g_identified = 0;
std::optional<platform::FileIdentity> countedIdentity(const std::filesystem::path& file)
{
    ++g_identified;
    return platform::FileIdentity{1, std::hash<std::string>()(file.filename().string())};
}

typelib::LibraryFileNames plainNames(const std::filesystem::path& file)
{
    return {platform::pathText(file), platform::pathText(file)};
}

TEST(TypeLibraryShape, EachFileIsKnownByOneLookUp)
{
    for (const std::size_t count : {8000u, 16000u}) {
        std::vector<std::filesystem::path> files;
        for (std::size_t i = 0; i < count; ++i)
            files.push_back("missing-" + std::to_string(i) + ".tlb");
        files.push_back(files.front());
        g_identified = 0;
        const typelib::ConvertedLibraries converted =
            typelib::convertLibraryFiles(files, plainNames, typelib::Parts::constants, countedIdentity);
        EXPECT_EQ(g_identified, count + 1);
        // A file that failed is no earlier file of a later one: tried again.
        EXPECT_FALSE(converted.files.back().sameAs);
        EXPECT_NE(converted.files.back().failure, nullptr);
    }
}

TEST(TypeLibraryShape, FilesOfOneIdentityAreConvertedOnce)
{
    const TempDir dir;
    const std::filesystem::path a = dir.write("a.tlb", smallLibrary().bytes);
    const std::filesystem::path b = dir.write("b.tlb", smallLibrary().bytes);
    // Two files that the identity says are one, as two names of one file are.
    const auto one = [](const std::filesystem::path&) { return std::optional<platform::FileIdentity>({7, 7}); };
    const std::vector<std::filesystem::path> files{a, b};
    const typelib::ConvertedLibraries converted =
        typelib::convertLibraryFiles(files, plainNames, typelib::Parts::constants, one);
    EXPECT_EQ(converted.files[0].libraries.size(), 1u);
    EXPECT_EQ(converted.files[1].sameAs, 0u);
}

}  // namespace
}  // namespace vantrel::test
