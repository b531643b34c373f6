// Bad input: every row is a damaged library or image, and the one message it must give.

#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "vantrel/test_support.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

// Feeds empty, foreign and damaged bytes to readTypeLibraries and checks that the answer is one
// exact message. A row makes its bytes through a function, so they are built when its test runs.
// sample gives a valid library, inPe wraps it in an image, and patched and peDamaged overwrite
// fields of these at offsets. The rows count on the exact layout that the fixtures write, so a
// change there can move a row's damage into another field. The last test reads the undamaged
// inputs, which ties the errors to the damage.
struct BadInput {
    const char* name;
    std::function<std::string()> bytes;
    const char16_t* message;
};

// The two constants cover both stored forms: 1 fits inside its record, while -1 goes to the custom
// data segment. Rows name parts by position: type info 0 is the enumeration, type info 1 the
// alias, constant 1 acByLayer.
MsftFixture sample()
{
    return msftLibrary({{"AcColor", false, {{"acRed", 1}, {"acByLayer", -1}}}}, {{"AcColour", 0}});
}

// where is a plain function pointer, so a lambda given here must capture nothing and return
// exactly std::size_t. That is why the lambdas returning a literal spell out their return type.
std::string patched(std::size_t (*where)(const MsftFixture&), std::uint32_t value)
{
    MsftFixture f = sample();
    put32(f.bytes, where(f), value);
    return f.bytes;
}

// The id 1 is what the messages call TYPELIB resource 1. With the default 64-bit form and no
// leading sections, the headers sit at fixed offsets, which the PE rows use as literals.
std::string inPe(const std::string& bytes)
{
    return peImage({{u"TYPELIB", 0, {{1, u"", bytes}}}}).bytes;
}

// The image's single TYPELIB resource's tree, damaged by f (which gets the image and the
// tree's offset in it).
std::string peDamaged(const std::function<void(std::string&, std::size_t)>& f)
{
    PeFixture pe = peImage({{u"TYPELIB", 0, {{1, u"", sample().bytes}}}});
    f(pe.bytes, pe.tree);
    return pe.bytes;
}

// A tree whose TYPELIB directory has 2000 names, each a directory of the same 2000
// languages: four million data entries from 32 KB.
std::string peWideTree()
{
    PeFixture pe = peImage({{u"TYPELIB", 0, {{1, u"", sample().bytes}}}});
    std::string& b = pe.bytes;
    const std::size_t tree = pe.tree;
    // A directory has a 16-byte head, so its first entry is at +16 and that entry's target at +20.
    // The high bit marks a subdirectory; without it the rest is an offset from the tree's start.
    const std::uint32_t typeDir = get32(b, tree + 20) & 0x7FFFFFFF;
    const std::uint32_t nameDir = get32(b, tree + typeDir + 20) & 0x7FFFFFFF;
    // The third level leads to a data entry, whose offset has no high bit to strip.
    const std::uint32_t dataEntry = get32(b, tree + nameDir + 20);
    const std::size_t wide = b.size() - tree;  // a directory of 2000 entries after the tree
    b.resize(b.size() + 16 + 2000 * 8, '\0');
    put16(b, tree + wide + 14, 2000);
    for (std::size_t e = 0; e < 2000; ++e) {
        put32(b, tree + wide + 16 + e * 8, static_cast<std::uint32_t>(e));
        put32(b, tree + wide + 16 + e * 8 + 4, dataEntry);
    }
    const std::size_t names = b.size() - tree;
    b.resize(b.size() + 16 + 2000 * 8, '\0');
    put16(b, tree + names + 14, 2000);
    for (std::size_t e = 0; e < 2000; ++e) {
        put32(b, tree + names + 16 + e * 8, static_cast<std::uint32_t>(e + 1));
        // All the names share the one language directory, so two directories of 16016 bytes give
        // 2000 * 2000 paths.
        put32(b, tree + names + 16 + e * 8 + 4, static_cast<std::uint32_t>(wide) | 0x80000000u);
    }
    // The root had a single entry, so from here on the walk meets only the new directories.
    put32(b, tree + 20, static_cast<std::uint32_t>(names) | 0x80000000u);
    // The section's virtual and raw sizes must grow with the file, or the new directories would
    // lie past its recorded end.
    const std::uint32_t length = static_cast<std::uint32_t>(b.size() - tree);
    put32(b, pe.section + 8, length);
    put32(b, pe.section + 16, length);
    return b;
}

// Some values pass a limit narrowly. The GUID segment has 24 bytes, so a 16-byte GUID at offset 16
// would end at 32. Alias target 8 is the first offset past the sample's one 8-byte descriptor. A
// type info segment of 0x64 bytes holds one record, and the sample has two.
const BadInput kBadInputs[] = {
    {"EmptyFile", [] { return std::string(); }, u"x.tlb: not a type library (no MSFT header)"},
    {"TextFile", [] { return std::string("type\r\n  AcColor = TOleEnum;\r\n"); },
     u"x.tlb: not a type library (no MSFT header)"},
    {"SltgLibrary", [] { return std::string("SLTG\x01\x00\x00\x00", 8); },
     u"x.tlb: not a type library in the MSFT format (an SLTG library)"},
    {"TruncatedHeader", [] { return sample().bytes.substr(0, 0x40); }, u"x.tlb: bad type library (truncated header)"},
    {"TruncatedSegmentDirectory",
     [] {
         // The directory is 15 entries of 16 bytes, 240 in all; 100 bytes of it end inside the
         // seventh entry.
         const MsftFixture f = sample();
         return f.bytes.substr(0, f.segmentDirectory + 100);
     },
     u"x.tlb: bad type library (truncated segment directory)"},
    {"NoSegmentDirectory", [] { return patched([](const MsftFixture& f) { return f.segmentDirectory + 12; }, 0); },
     u"x.tlb: bad type library (no segment directory)"},
    {"TypeInfoCountBeyondTheFile",
     [] { return patched([](const MsftFixture&) -> std::size_t { return 0x20; }, 0x7FFFFFF0); },
     u"x.tlb: bad type library (truncated segment directory)"},
    {"NegativeTypeInfoCount",
     [] { return patched([](const MsftFixture&) -> std::size_t { return 0x20; }, 0xFFFFFFFF); },
     u"x.tlb: bad type library (negative type info count)"},
    {"SegmentOutsideTheFile",
     [] { return patched([](const MsftFixture& f) { return f.segmentDirectory + 7 * 16 + 4; }, 0x10000); },
     u"x.tlb: bad type library (name segment outside the file)"},
    {"SegmentAtANegativeOffset",
     [] { return patched([](const MsftFixture& f) { return f.segmentDirectory + 5 * 16; }, 0x80000000); },
     u"x.tlb: bad type library (GUID segment outside the file)"},
    {"MoreTypeInfosThanTheirSegment",
     [] { return patched([](const MsftFixture& f) { return f.segmentDirectory + 4; }, 0x64); },
     u"x.tlb: bad type library (2 type infos, more than their segment holds)"},
    {"LibraryNameOutsideTheNameSegment",
     [] { return patched([](const MsftFixture&) -> std::size_t { return 0x38; }, 0x1000); },
     u"x.tlb: bad type library (library name outside the name segment)"},
    {"NameLengthPastTheNameSegment",
     [] {
         MsftFixture f = sample();
         // The library's name is added first, so its length byte is 8 bytes into the segment. A
         // 12-byte head and 255 bytes would end at 267, but the sample's names fill 104.
         f.bytes[f.names + 8] = '\xFF';
         return f.bytes;
     },
     u"x.tlb: bad type library (library name outside the name segment)"},
    {"GuidOutsideTheGuidSegment", [] { return patched([](const MsftFixture&) -> std::size_t { return 0x08; }, 16); },
     u"x.tlb: bad type library (library GUID outside the GUID segment)"},
    {"EnumerationNameOutsideTheNameSegment",
     [] { return patched([](const MsftFixture& f) { return f.typeInfos + 0x34; }, 0x7FFFFFF0); },
     u"x.tlb: bad type library (type info 0: name outside the name segment)"},
    {"MembersOutsideTheFile",
     [] { return patched([](const MsftFixture& f) { return f.typeInfos + 0x04; }, 0x7FFFFFF0); },
     u"x.tlb: bad type library (type info 0: members outside the file)"},
    {"MemberRecordsLongerThanTheFile",
     [] { return patched([](const MsftFixture& f) { return f.members[0]; }, 0x7FFFFFF0); },
     u"x.tlb: bad type library (type info 0: members outside the file)"},
    {"MoreConstantsThanTheMembersHold",
     [] { return patched([](const MsftFixture& f) { return f.typeInfos + 0x18; }, 0xFFFF0000); },
     u"x.tlb: bad type library (type info 0: members outside the file)"},
    {"ConstantRecordOutsideTheMembers",
     [] { return patched([](const MsftFixture& f) { return f.members[0] + 4 + 40 + 4 * 4; }, 40); },
     u"x.tlb: bad type library (type info 0: constant 0: record outside its type info's members)"},
    {"ConstantRecordLongerThanTheMembers",
     [] {
         MsftFixture f = sample();
         // Constant 1's record follows the 4-byte length and one 20-byte record, and starts with
         // its own size. 0x200 runs past the 40 bytes of records.
         put16(f.bytes, f.members[0] + 4 + 20, 0x200);
         return f.bytes;
     },
     u"x.tlb: bad type library (type info 0: constant 1: record outside its type info's members)"},
    {"ConstantValueOutsideTheCustomData",
     [] { return patched([](const MsftFixture& f) { return f.members[0] + 4 + 20 + 16; }, 0x100); },
     u"x.tlb: bad type library (type info 0: constant 1: value outside the custom data segment)"},
    {"ConstantNameOutsideTheNameSegment",
     [] { return patched([](const MsftFixture& f) { return f.members[0] + 4 + 40 + 2 * 4; }, 0x100000); },
     u"x.tlb: bad type library (type info 0: constant 0: name outside the name segment)"},
    {"AliasTargetOutsideTheTypeDescriptors",
     [] { return patched([](const MsftFixture& f) { return f.typeInfos + 0x64 + 0x54; }, 8); },
     u"x.tlb: bad type library (type info 1: alias target outside the type descriptor segment)"},

    {"PeTruncatedDosHeader", [] { return std::string("MZ\x90\x00", 4); }, u"x.tlb: bad PE file (truncated DOS header)"},
    {"PeHeaderOutsideTheFile",
     [] {
         std::string b = inPe(sample().bytes);
         put32(b, 0x3C, 0x7FFFFFFF);
         return b;
     },
     u"x.tlb: bad PE file (no PE header)"},
    {"PeUnknownOptionalHeader",
     [] {
         std::string b = inPe(sample().bytes);
         // The optional header is at 0x58: 0x40, then 4 bytes of signature and 20 of COFF header.
         put16(b, 0x58, 0x107);
         return b;
     },
     u"x.tlb: bad PE file (unknown optional header)"},
    {"PeSectionTableOutsideTheFile",
     [] {
         std::string b = inPe(sample().bytes);
         // This is the section count; 65535 headers of 40 bytes would need 2621400 bytes.
         put16(b, 0x46, 0xFFFF);
         return b;
     },
     u"x.tlb: bad PE file (truncated section table)"},
    {"PeWithoutResources",
     [] {
         std::string b = inPe(sample().bytes);
         // The data directories start 112 bytes into a 64-bit optional header, 8 bytes each, and
         // the resource one is the third. With its RVA zero the image has no resources, which is
         // reported like a missing TYPELIB type.
         put32(b, 0x58 + 112 + 16, 0);
         return b;
     },
     u"x.tlb: no type library inside (no TYPELIB resource)"},
    {"PeWithoutTypeLibResource",
     [] {
         // TYPELIBS holds a readable library, so this row fails if a type name is matched by its
         // prefix alone.
         return peImage({{u"", 16, {{1, u"", "version"}}}, {u"TYPELIBS", 0, {{1, u"", sample().bytes}}}}).bytes;
     },
     u"x.tlb: no type library inside (no TYPELIB resource)"},
    {"PeResourceDirectoryInNoSection",
     [] {
         std::string b = inPe(sample().bytes);
         put32(b, 0x58 + 112 + 16, 0x9000);
         return b;
     },
     u"x.tlb: bad PE file (resource directory outside every section)"},
    {"PeResourceDirectoryLoop",
     [] {
         return peDamaged([](std::string& b, std::size_t tree) {
             // Following the targets without a limit on depth would never end here, since the root
             // leads back to itself through TYPELIB.
             const std::uint32_t typeDir = get32(b, tree + 20) & 0x7FFFFFFF;
             put32(b, tree + typeDir + 20, 0x80000000);  // the name's directory is the root again
         });
     },
     u"x.tlb: bad PE file (resource tree deeper than three levels)"},
    {"PeDirectoryEntriesOutsideTheSection",
     [] { return peDamaged([](std::string& b, std::size_t tree) { put16(b, tree + 14, 0xFFFF); }); },
     u"x.tlb: bad PE file (resource directory outside the resource section)"},
    {"PeResourceNameOutsideTheSection",
     [] { return peDamaged([](std::string& b, std::size_t tree) { put32(b, tree + 16, 0x8000FFF0); }); },
     u"x.tlb: bad PE file (resource name outside the resource section)"},
    {"PeTypeLibDataOutsideTheFile",
     [] {
         return peDamaged([](std::string& b, std::size_t tree) {
             const std::uint32_t typeDir = get32(b, tree + 20) & 0x7FFFFFFF;
             const std::uint32_t nameDir = get32(b, tree + typeDir + 20) & 0x7FFFFFFF;
             const std::uint32_t entry = get32(b, tree + nameDir + 20);
             // Only the size is changed; the data's RVA stays valid, so the end of the range must
             // be checked and not just its start.
             put32(b, tree + entry + 4, 0x7FFFFFFF);
         });
     },
     u"x.tlb: bad PE file (TYPELIB resource 1 outside the file)"},
    {"PeTypeLibResourceThatIsNoLibrary", [] { return inPe("not a type library"); },
     u"x.tlb: TYPELIB resource 1: not a type library (no MSFT header)"},
    {"PeTypeLibResourceThatIsABadLibrary", [] { return inPe(sample().bytes.substr(0, 0x40)); },
     u"x.tlb: TYPELIB resource 1: bad type library (truncated header)"},
    {"PeResourceTreeTooLarge", peWideTree, u"x.tlb: bad PE file (resource tree too large)"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const BadInput& c, std::ostream* out)
{
    *out << c.name;
}

class TypeLibraryBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(TypeLibraryBadInput, GivesOneMessageNamingTheFile)
{
    const std::string bytes = GetParam().bytes();
    EXPECT_VANTREL_ERROR(typelib::readTypeLibraries(bytes, u"x.tlb", "UTF-8"), GetParam().message);
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TypeLibraryBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& row) { return std::string(row.param.name); });

// The Rows/ prefix keeps the parameterised suite apart from this one, so a plain TEST can use the
// same suite name.
TEST(TypeLibraryBadInput, TheUndamagedSampleReads)
{
    // The rows above damage this library and this image: undamaged, both read.
    EXPECT_EQ(typelib::readTypeLibraries(sample().bytes, u"x.tlb", "UTF-8").at(0).enumerations.at(0).constants.size(),
              2u);
    EXPECT_EQ(typelib::readTypeLibraries(inPe(sample().bytes), u"x.tlb", "UTF-8").at(0).aliases.size(), 1u);
}

}  // namespace
}  // namespace vantrel::test
