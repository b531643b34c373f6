// The MSFT format: a header, the offsets of the type infos, a directory of 15 segments, then
// the segments. Offsets in the header and the type infos are relative to the library's
// first byte (in a PE image, its resource's first byte).
//
//   header (0x54 bytes)  magic "MSFT", GUID offset, LCID, flags (0x100: a help DLL's
//                        string offset follows the header), version, type info count,
//                        library name offset
//   type info (0x64)     kind, member data offset, member counts, flags, name offset,
//                        alias target (a type descriptor)
//   member data          size of the records, the records, then per member (functions
//                        first) its id, its name offset and its record's offset
//   variable record      size, type, flags, kind, value: inline when bit 31 is set (the
//                        VARTYPE in bits 26..30, the value in bits 0..25), otherwise an
//                        offset into the custom data segment (a VARTYPE, then the value)

#include <memory>
#include <optional>
#include <unordered_map>

#include "readers.h"
#include "vantrel/platform/code_page.h"
#include "vantrel/platform/platform.h"
#include "vantrel/typelib/detail/type_library_layout.h"

namespace vantrel::typelib::detail {
namespace {

using namespace layout;

// What a read outside each segment says.
const char* const kSegmentOutside[segment::kCount] = {
    "type info segment outside the file",        "import info segment outside the file",
    "imported files segment outside the file",   "reference segment outside the file",
    "GUID hash segment outside the file",        "GUID segment outside the file",
    "name hash segment outside the file",        "name segment outside the file",
    "string segment outside the file",           "type descriptor segment outside the file",
    "array descriptor segment outside the file", "custom data segment outside the file",
    "custom data GUID segment outside the file", "reserved segment outside the file",
    "reserved segment outside the file"};

enum TypeKind : std::uint32_t { kEnum = 0, kAlias = 6 };
constexpr std::uint32_t kHiddenFlag = 0x10;  // TYPEFLAG_FHIDDEN
constexpr std::uint16_t kVarConst = 2;       // VAR_CONST
constexpr std::uint16_t kUserDefined = 29;   // VT_USERDEFINED
constexpr std::uint16_t kTypeMask = 0x0FFF;  // VT_TYPEMASK

class NameDecoder {
public:
    NameDecoder(std::uint32_t lcid, std::string_view ansiCodePage)
    {
        const unsigned codePage = codePageOfLcid(lcid);
        codePageName_ = codePage != 0 ? platform::windowsCodePageName(codePage) : std::string(ansiCodePage);
    }

    Text decode(std::string_view bytes)
    {
        Text text(bytes.size(), u'\0');
        unsigned char high = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            high |= c;
            text[i] = c;
        }
        const bool ascii = high < 0x80;
        if (ascii)
            return text;
        if (!decoder_)
            decoder_ = std::make_unique<platform::CodePageDecoder>(codePageName_);
        text.clear();
        decoder_->decode(bytes, text);
        return text;
    }

private:
    std::string codePageName_;
    std::unique_ptr<platform::CodePageDecoder> decoder_;
};

class MsftReader {
public:
    MsftReader(std::string_view bytes, std::string_view ansiCodePage, Budget& budget, Parts parts)
        : file_(bytes, where_, "truncated header"), ansiCodePage_(ansiCodePage), budget_(budget), parts_(parts)
    {
    }

    TypeLibrary read()
    {
        const Cursor head = file_.range(0, header::kSize);
        TypeLibrary library;
        library.lcid = head.u32(header::kLcid);
        const std::uint32_t flags = head.u32(header::kFlags);
        const std::uint32_t version = head.u32(header::kVersion);
        library.majorVersion = static_cast<std::uint16_t>(version & 0xFFFF);
        library.minorVersion = static_cast<std::uint16_t>(version >> 16);
        typeInfoCount_ = head.i32(header::kTypeInfoCount);
        if (typeInfoCount_ < 0)
            where_.fail("negative type info count");
        findSegments((flags & header::kHelpDll) != 0);

        names_ = std::make_unique<NameDecoder>(library.lcid, ansiCodePage_);
        library.name = name(head.i32(header::kName), "library name outside the name segment");
        const Cursor guid = segments_[segment::kGuids]
                                .saying("library GUID outside the GUID segment")
                                .range(head.i32(header::kGuid), 16);
        for (std::size_t i = 0; i < library.guid.size(); ++i)
            library.guid[i] = guid.u8(static_cast<std::int64_t>(i));
        spend(library.name.size());

        readTypeInfos(library);
        if (parts_ == Parts::members)
            readMembers({file_, segments_, typeInfoCount_, where_,
                         [this](std::int32_t offset, const char* outside) { return name(offset, outside); },
                         [this](std::string_view bytes) { return names_->decode(bytes); },
                         [this](std::size_t length, std::size_t fixed) { spend(length, fixed); }},
                        library);
        return library;
    }

private:
    // The segment directory follows the header, the help DLL's string offset when the flag
    // says there is one, and the type info offsets. Some writers set the flag without the
    // field or the other way round: the position whose first two entries carry the
    // directory's marker (0x0F in an entry's last field) is taken, as oleaut32 checks it.
    void findSegments(bool helpDll)
    {
        constexpr std::int64_t kDirectorySize = segment::kCount * segment::kEntrySize;
        const std::int64_t after = header::kSize + 4 * std::int64_t{typeInfoCount_};
        const std::int64_t candidates[2] = {after + (helpDll ? 4 : 0), after + (helpDll ? 0 : 4)};
        Cursor directory;
        bool found = false;
        for (const std::int64_t at : candidates) {
            if (!file_.holds(at, kDirectorySize))
                continue;
            directory = file_.range(at, kDirectorySize);
            if (directory.u32(segment::kMarker) == segment::kMarkerValue &&
                directory.u32(segment::kEntrySize + segment::kMarker) == segment::kMarkerValue) {
                found = true;
                break;
            }
        }
        if (!found) {
            if (!file_.holds(candidates[0], kDirectorySize))
                where_.fail("truncated segment directory");
            where_.fail("no segment directory");
        }
        for (std::int64_t s = 0; s < segment::kCount; ++s) {
            const std::int32_t offset = directory.i32(s * segment::kEntrySize + segment::kOffset);
            const std::int32_t length = directory.i32(s * segment::kEntrySize + segment::kLength);
            if (offset == -1 || length <= 0) {
                segments_[s] = file_.range(0, 0, kSegmentOutside[s]);
                continue;  // absent or empty
            }
            segments_[s] = file_.saying(kSegmentOutside[s]).range(offset, length);
        }
        if (std::int64_t{typeInfoCount_} * typeinfo::kSize > segments_[segment::kTypeInfos].size())
            where_.fail(std::to_string(typeInfoCount_) + " type infos, more than their segment holds");
    }

    Cursor typeInfo(std::int64_t index) const
    {
        return segments_[segment::kTypeInfos].range(index * typeinfo::kSize, typeinfo::kSize);
    }

    // Charges what a constant (or another named part) makes: the name and its record in
    // memory, and its line of the text in UTF-16 and in UTF-8.
    void spend(std::size_t nameLength, std::size_t fixed = 128)
    {
        if (!budget_.take(8 * nameLength + fixed))
            where_.fail("more to write than 16 times the file's size");
    }

    // A name in the name segment; -1 is no name.
    Text name(std::int32_t offset, const char* outside)
    {
        if (offset == -1)
            return {};
        const Cursor names = segments_[segment::kNames].saying(outside);
        const Cursor head = names.range(offset, name::kHead);
        return names_->decode(names.bytes(std::int64_t{offset} + name::kHead, head.u32(name::kLength) & 0xFF));
    }

    static constexpr std::size_t kVisit = 16;

    void readTypeInfos(TypeLibrary& library)
    {
        constexpr std::uint32_t kNone = 0xFFFFFFFF;
        std::vector<std::uint32_t> enumerationOf(static_cast<std::size_t>(typeInfoCount_), kNone);
        // Member data already read, by its offset and member counts: several type infos may
        // name one block, which is read once and copied.
        std::unordered_map<std::uint64_t, std::uint32_t> readMembers;
        for (std::int32_t i = 0; i < typeInfoCount_; ++i) {
            where_.typeInfo = i;
            // Each type info visited costs a little too: a PE image may hold many resources
            // that are one library's bytes under different sizes.
            spend(0, kVisit);
            const Cursor info = typeInfo(i);
            if ((info.u32(typeinfo::kKind) & 0xF) != kEnum)
                continue;
            Enumeration enumeration;
            enumeration.name = name(info.i32(typeinfo::kName), "name outside the name segment");
            enumeration.hidden = (info.u32(typeinfo::kFlags) & kHiddenFlag) != 0;
            spend(enumeration.name.size(), sizeof(Enumeration) + 128);
            const std::uint64_t members =
                std::uint64_t{info.u32(typeinfo::kMembers)} << 32 | info.u32(typeinfo::kCounts);
            const auto [earlier, first] =
                readMembers.try_emplace(members, static_cast<std::uint32_t>(library.enumerations.size()));
            if (first) {
                readConstants(info, enumeration);
            } else {
                const std::vector<Constant>& same = library.enumerations[earlier->second].constants;
                for (const Constant& c : same)
                    spend(c.name.size());
                enumeration.constants = same;
            }
            enumerationOf[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(library.enumerations.size());
            library.enumerations.push_back(std::move(enumeration));
        }
        // An alias's target is a type descriptor: VT_USERDEFINED, then the target's
        // reference, its offset in the type info segment.
        const Cursor descriptors =
            segments_[segment::kTypeDescriptors].saying("alias target outside the type descriptor segment");
        for (std::int32_t i = 0; i < typeInfoCount_; ++i) {
            where_.typeInfo = i;
            spend(0, kVisit);
            const Cursor info = typeInfo(i);
            if ((info.u32(typeinfo::kKind) & 0xF) != kAlias)
                continue;
            const std::int32_t target = info.i32(typeinfo::kAliasTarget);
            if (target < 0)
                continue;  // a base type, held in the field itself
            const Cursor descriptor = descriptors.range(target, 8);
            if ((descriptor.u16(0) & kTypeMask) != kUserDefined)
                continue;
            const std::uint32_t reference = descriptor.u32(4);
            if (reference % typeinfo::kSize != 0 ||
                reference / typeinfo::kSize >= static_cast<std::uint32_t>(typeInfoCount_))
                continue;  // imported from another library, or no type info of this one
            const std::uint32_t enumeration = enumerationOf[reference / typeinfo::kSize];
            if (enumeration != kNone) {
                library.aliases.push_back(
                    {name(info.i32(typeinfo::kName), "name outside the name segment"), enumeration});
                spend(library.aliases.back().name.size());
            }
        }
        where_.typeInfo = -1;
    }

    void readConstants(const Cursor& info, Enumeration& enumeration)
    {
        const std::uint32_t counts = info.u32(typeinfo::kCounts);
        const std::int64_t functions = counts & 0xFFFF;
        const std::int64_t variables = counts >> 16;
        if (variables == 0)
            return;
        const Cursor file = file_.saying("members outside the file");
        const std::int64_t members = info.i32(typeinfo::kMembers);
        const std::int64_t recordsLength = file.i32(members);
        const std::int64_t all = functions + variables;
        if (recordsLength < 0)
            where_.fail("members outside the file");
        const Cursor records =
            file.range(members + member::kRecords, recordsLength, "record outside its type info's members");
        const Cursor tables = file.range(members + member::kRecords + recordsLength, 3 * all * 4);
        const Cursor customData = segments_[segment::kCustomData].saying("value outside the custom data segment");
        for (std::int64_t v = 0; v < variables; ++v) {
            where_.constant = v;
            const std::int64_t at = tables.i32((2 * all + functions + v) * 4);
            const std::int64_t recordLength = records.range(at, member::kMinimumRecord).u16(member::kRecordLength);
            if (recordLength < member::kMinimumRecord)
                where_.fail("record outside its type info's members");
            const Cursor record = records.range(at, recordLength);
            // Every record read costs, constant or not: type infos that name one block
            // under many counts would otherwise read it again and again for nothing.
            spend(0, kVisit);
            if (record.u16(member::kVarKind) != kVarConst)
                continue;
            const std::uint32_t stored = record.u32(member::kValue);
            std::optional<std::int32_t> value;
            if ((stored & 0x80000000u) != 0) {
                value = integerValue(static_cast<std::uint16_t>((stored >> 26) & 0x1F), stored & 0x03FFFFFF);
            } else {
                const std::uint16_t type = customData.u16(stored);
                if (!integerValue(type, 0))
                    continue;
                const Cursor bytes = customData.range(std::int64_t{stored} + 2, storedWidth(type));
                std::uint32_t bits = 0;
                for (std::int64_t b = bytes.size() - 1; b >= 0; --b)
                    bits = bits << 8 | bytes.u8(b);
                value = integerValue(type, bits);
            }
            if (!value)
                continue;
            Constant c;
            c.name = name(tables.i32((all + functions + v) * 4), "name outside the name segment");
            c.value = *value;
            spend(c.name.size());
            enumeration.constants.push_back(std::move(c));
        }
        where_.constant = -1;
    }

    Where where_{"bad type library"};
    Cursor file_;
    std::string_view ansiCodePage_;
    Budget& budget_;
    Parts parts_;
    std::int32_t typeInfoCount_ = 0;
    Cursor segments_[segment::kCount];
    std::unique_ptr<NameDecoder> names_;
};

}  // namespace

TypeLibrary readMsft(std::string_view bytes, std::string_view ansiCodePage, Budget& budget, Parts parts)
{
    if (!startsWith(bytes, "MSFT"))
        fail(startsWith(bytes, "SLTG") ? "not a type library in the MSFT format (an SLTG library)"
                                       : "not a type library (no MSFT header)");
    return MsftReader(bytes, ansiCodePage, budget, parts).read();
}

}  // namespace vantrel::typelib::detail
