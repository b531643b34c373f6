#pragma once
// Code: this header; the readers in core/typelib/ and the tests' fixtures use it.
// Where the fields of MSFT type libraries and PE images are: the one list of offsets that the
// readers (core/typelib/) and the tests' fixtures both use. All fields are little-endian.

#include <cstdint>

namespace vantrel::typelib::layout {

// The MSFT header. Offsets in the header and the type infos are relative to the library's
// first byte.
namespace header {
constexpr std::int64_t kGuid = 0x08;  // the library GUID's offset in the GUID segment
constexpr std::int64_t kLcid = 0x0C;
constexpr std::int64_t kFlags = 0x14;    // kHelpDll: a help DLL's string offset follows
constexpr std::int64_t kVersion = 0x18;  // major in the low half, minor in the high half
constexpr std::int64_t kTypeInfoCount = 0x20;
constexpr std::int64_t kName = 0x38;  // the library name's offset in the name segment
constexpr std::int64_t kSize = 0x54;  // then the type infos' offsets, 4 bytes each
constexpr std::uint32_t kHelpDll = 0x100;
}  // namespace header

// The segment directory: 15 entries of offset, length, two more fields, the last 0x0F.
namespace segment {
constexpr std::int64_t kCount = 15;
constexpr std::int64_t kEntrySize = 16;
constexpr std::int64_t kOffset = 0;
constexpr std::int64_t kLength = 4;
constexpr std::int64_t kMarker = 12;
constexpr std::uint32_t kMarkerValue = 0x0F;
enum Index : int {
    kTypeInfos = 0,
    kImportInfos = 1,
    kImportFiles = 2,
    kReferences = 3,
    kGuids = 5,
    kNames = 7,
    kStrings = 8,
    kTypeDescriptors = 9,
    kArrayDescriptors = 10,
    kCustomData = 11
};
}  // namespace segment

// A type info in the type info segment.
namespace typeinfo {
constexpr std::int64_t kSize = 0x64;
constexpr std::int64_t kKind = 0x00;     // TYPEKIND in the low 4 bits
constexpr std::int64_t kMembers = 0x04;  // the member data's offset in the library
constexpr std::int64_t kCounts = 0x18;   // functions in the low half, variables in the high half
constexpr std::int64_t kFlags = 0x30;
constexpr std::int64_t kName = 0x34;
constexpr std::int64_t kGuid = 0x2C;         // the GUID's offset in the GUID segment, -1 for none
constexpr std::int64_t kVersion = 0x38;      // major in the low half, minor in the high half
constexpr std::int64_t kHelp = 0x3C;         // the help string's offset in the string segment
constexpr std::int64_t kImplTypes = 0x4C;    // 16 bits: the interfaces a coclass names, or the bases
constexpr std::int64_t kAliasTarget = 0x54;  // a type descriptor's offset, negative for a base type
// The same field in other kinds: an interface's base (a reference), a coclass's first
// record in the reference segment.
constexpr std::int64_t kReference = 0x54;
}  // namespace typeinfo

// Member data: the records' length (4 bytes), the records, then three tables of 4-byte
// fields with one entry per member, functions first: ids, name offsets, record offsets.
namespace member {
constexpr std::int64_t kRecords = 4;
constexpr std::int64_t kRecordLength = 0;  // 16 bits
constexpr std::int64_t kVarKind = 12;      // 16 bits
constexpr std::int64_t kValue = 16;        // inline when bit 31 is set, else a custom data offset
constexpr std::int64_t kMinimumRecord = 20;
constexpr std::int64_t kVarType = 4;  // a variable's type descriptor
constexpr std::int64_t kVarFlags = 8;
// A function record: its fields, then up to six optional ones (help context, help string,
// ...) that the record's length tells, then a default value per parameter when
// kHasDefaults is set, then one parameter record (type, name, flags) per parameter.
constexpr std::int64_t kFuncResult = 4;
constexpr std::int64_t kFuncFlags = 8;
constexpr std::int64_t kFuncKinds = 16;  // funckind in bits 0-2, invokekind in bits 3-6
constexpr std::int64_t kFuncParameterCount = 20;
constexpr std::int64_t kFuncHelp = 28;  // present when the optional fields reach past it
constexpr std::int64_t kFuncMinimumRecord = 24;
constexpr std::uint32_t kHasDefaults = 0x1000;
constexpr std::int64_t kParameterSize = 12;
}  // namespace member

// A coclass's record in the reference segment: the interface (a reference), its flags, its
// custom data, the next record's offset (-1 ends).
namespace reference {
constexpr std::int64_t kSize = 16;
constexpr std::int64_t kType = 0;
constexpr std::int64_t kFlags = 4;
constexpr std::int64_t kNext = 12;
}  // namespace reference

// A reference to a type: an offset in the type info segment when its low two bits are 0,
// otherwise (the bits cleared) an offset in the import info segment, whose record holds
// flags (kByGuid: the third field is a GUID's offset, not a type info's index), the
// imported file's offset in its segment, and the GUID or index. An imported file's record:
// GUID offset, LCID, version, then the name's length times 4 in 16 bits, then the name.
namespace import {
constexpr std::int64_t kSize = 12;
constexpr std::int64_t kFlags = 0;
constexpr std::int64_t kFile = 4;
constexpr std::int64_t kGuidOrIndex = 8;
constexpr std::uint32_t kByGuid = 0x10000;
constexpr std::int64_t kFileName = 12;
}  // namespace import

// A name in the name segment: a 12-byte head whose last field's low byte is the length.
namespace name {
constexpr std::int64_t kHead = 12;
constexpr std::int64_t kLength = 8;
}  // namespace name

// PE images.
namespace pe {
constexpr std::int64_t kDosHeaderSize = 0x40;
constexpr std::int64_t kPeHeaderOffset = 0x3C;    // in the DOS header
constexpr std::uint32_t kSignature = 0x00004550;  // "PE\0\0"
constexpr std::int64_t kCoffHeader = 4;           // after the signature
constexpr std::int64_t kCoffSectionCount = 2;
constexpr std::int64_t kCoffOptionalSize = 16;
constexpr std::int64_t kCoffSize = 20;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::int64_t kPe32DirectoryCount = 92;  // in the optional header; the directories follow
constexpr std::int64_t kPe32PlusDirectoryCount = 108;
constexpr std::int64_t kResourceDirectory = 2 * 8;  // data directory 2: RVA, size
constexpr std::int64_t kSectionSize = 40;
constexpr std::int64_t kSectionVirtualSize = 8;
constexpr std::int64_t kSectionVirtualAddress = 12;
constexpr std::int64_t kSectionRawSize = 16;
constexpr std::int64_t kSectionRawOffset = 20;
// The resource tree: directories of a 16-byte head (named entries' count at 12, id entries'
// at 14) and 8-byte entries (name or id, target); data entries of RVA and size.
constexpr std::int64_t kDirectoryHead = 16;
constexpr std::int64_t kDirectoryNamedCount = 12;
constexpr std::int64_t kDirectoryIdCount = 14;
constexpr std::int64_t kDirectoryEntrySize = 8;
constexpr std::int64_t kDataEntrySize = 16;
constexpr std::uint32_t kHighBit = 0x80000000;  // a named entry; a subdirectory target
}  // namespace pe

}  // namespace vantrel::typelib::layout
