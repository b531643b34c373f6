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

#include "platform/code_page.h"
#include "typelib/readers.h"
#include "vantrel/platform.h"

namespace vantrel::typelib::detail {
namespace {

constexpr std::int64_t kHeaderSize = 0x54;
constexpr std::uint32_t kHelpDllFlag = 0x100;
constexpr std::int64_t kSegmentCount = 15;
constexpr std::int64_t kSegmentEntrySize = 16;
constexpr std::int64_t kTypeInfoSize = 0x64;
constexpr std::int64_t kMinimumVarRecord = 20;

enum Segment : int { kTypeInfos = 0, kGuids = 5, kNames = 7, kTypeDescriptors = 9, kCustomData = 11 };
const char* const kSegmentNames[kSegmentCount] = {
    "type info",        "import info", "imported files", "reference",       "GUID hash",        "GUID",
    "name hash",        "name",        "string",         "type descriptor", "array descriptor", "custom data",
    "custom data GUID", "reserved",    "reserved"};

enum TypeKind : std::uint32_t { kEnum = 0, kAlias = 6 };
constexpr std::uint32_t kHiddenFlag = 0x10;  // TYPEFLAG_FHIDDEN
constexpr std::uint16_t kVarConst = 2;       // VAR_CONST
constexpr std::uint16_t kUserDefined = 29;   // VT_USERDEFINED
constexpr std::uint16_t kTypeMask = 0x0FFF;  // VT_TYPEMASK

struct Span {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool holds(std::int64_t at, std::int64_t size) const noexcept
    {
        return at >= 0 && size >= 0 && at <= length && size <= length - at;
    }
};

// The integer of a value of the given VARTYPE, from its stored bits; nothing for a type that
// holds no integer. width is how many bytes the type stores.
std::optional<std::int32_t> integerValue(std::uint16_t type, std::uint32_t bits) noexcept
{
    switch (type) {
    case 2:   // VT_I2
    case 11:  // VT_BOOL
        return static_cast<std::int16_t>(bits & 0xFFFF);
    case 16:  // VT_I1
        return static_cast<std::int8_t>(bits & 0xFF);
    case 17:  // VT_UI1
        return static_cast<std::int32_t>(bits & 0xFF);
    case 18:  // VT_UI2
        return static_cast<std::int32_t>(bits & 0xFFFF);
    case 3:   // VT_I4
    case 10:  // VT_ERROR
    case 19:  // VT_UI4
    case 22:  // VT_INT
    case 23:  // VT_UINT
    case 25:  // VT_HRESULT
        return static_cast<std::int32_t>(bits);
    default:
        return std::nullopt;
    }
}

std::int64_t storedWidth(std::uint16_t type) noexcept
{
    switch (type) {
    case 16:
    case 17:
        return 1;
    case 2:
    case 11:
    case 18:
        return 2;
    default:
        return 4;
    }
}

class NameDecoder {
public:
    NameDecoder(std::uint32_t lcid, std::string_view ansiCodePage)
    {
        const unsigned codePage = codePageOfLcid(lcid);
        codePageName_ = codePage != 0 ? platform::windowsCodePageName(codePage) : std::string(ansiCodePage);
    }

    Text decode(std::string_view bytes)
    {
        Text text;
        text.reserve(bytes.size());
        bool ascii = true;
        for (const char c : bytes) {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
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
    MsftReader(std::string_view bytes, std::string_view ansiCodePage) : bytes_(bytes), ansiCodePage_(ansiCodePage) {}

    TypeLibrary read()
    {
        if (!bytes_.has(0, kHeaderSize))
            fail("bad type library (truncated header)");
        TypeLibrary library;
        library.lcid = bytes_.u32(0x0C);
        const std::uint32_t flags = bytes_.u32(0x14);
        const std::uint32_t version = bytes_.u32(0x18);
        library.majorVersion = static_cast<std::uint16_t>(version & 0xFFFF);
        library.minorVersion = static_cast<std::uint16_t>(version >> 16);
        typeInfoCount_ = bytes_.i32(0x20);
        if (typeInfoCount_ < 0)
            fail("bad type library (negative type info count)");
        findSegments((flags & kHelpDllFlag) != 0);

        names_ = std::make_unique<NameDecoder>(library.lcid, ansiCodePage_);
        library.name = name(bytes_.i32(0x38), -1);
        const std::int32_t guidOffset = bytes_.i32(0x08);
        if (!segments_[kGuids].holds(guidOffset, 16))
            fail("bad type library (library GUID outside the GUID segment)");
        for (std::size_t i = 0; i < library.guid.size(); ++i)
            library.guid[i] = bytes_.u8(segments_[kGuids].offset + guidOffset + static_cast<std::int64_t>(i));

        readTypeInfos(library);
        return library;
    }

private:
    std::int64_t typeInfo(std::int64_t index) const noexcept
    {
        return segments_[kTypeInfos].offset + index * kTypeInfoSize;
    }

    // The segment directory follows the header, the help DLL's string offset when the flag
    // says there is one, and the type info offsets. Some writers set the flag without the
    // field or the other way round: the position whose first two entries carry the
    // directory's marker (0x0F in an entry's last field) is taken, as oleaut32 checks it.
    void findSegments(bool helpDll)
    {
        const std::int64_t after = kHeaderSize + 4 * std::int64_t{typeInfoCount_};
        const std::int64_t candidates[2] = {after + (helpDll ? 4 : 0), after + (helpDll ? 0 : 4)};
        std::int64_t directory = -1;
        for (const std::int64_t at : candidates) {
            if (!bytes_.has(at, kSegmentCount * kSegmentEntrySize))
                continue;
            if (bytes_.u32(at + 12) == 0x0F && bytes_.u32(at + kSegmentEntrySize + 12) == 0x0F) {
                directory = at;
                break;
            }
        }
        if (directory < 0) {
            if (!bytes_.has(candidates[0], kSegmentCount * kSegmentEntrySize))
                fail("bad type library (truncated segment directory)");
            fail("bad type library (no segment directory)");
        }
        for (std::int64_t s = 0; s < kSegmentCount; ++s) {
            const std::int32_t offset = bytes_.i32(directory + s * kSegmentEntrySize);
            const std::int32_t length = bytes_.i32(directory + s * kSegmentEntrySize + 4);
            if (offset == -1 || length <= 0)
                continue;  // absent or empty
            if (!bytes_.has(offset, length))
                fail(std::string("bad type library (") + kSegmentNames[s] + " segment outside the file)");
            segments_[s] = {offset, length};
        }
        if (std::int64_t{typeInfoCount_} * kTypeInfoSize > segments_[kTypeInfos].length)
            fail("bad type library (" + std::to_string(typeInfoCount_) + " type infos, more than their segment holds)");
    }

    // Where a fault is, for its message: "type info 3", "type info 3: constant 2". The
    // messages are made only on failure, so reading makes no strings but the names.
    static std::string place(std::int64_t typeInfo, std::int64_t constant = -1)
    {
        std::string where = "type info ";
        where += std::to_string(typeInfo);
        if (constant >= 0) {
            where += ": constant ";
            where += std::to_string(constant);
        }
        return where;
    }

    // A name in the name segment: a 12-byte head whose last field's low byte is the length,
    // then the name's bytes. -1 is no name. typeInfo -1 is the library's own name.
    Text name(std::int32_t offset, std::int64_t typeInfo, std::int64_t constant = -1)
    {
        if (offset == -1)
            return {};
        const Span& segment = segments_[kNames];
        const std::int64_t length = segment.holds(offset, 12) ? bytes_.u32(segment.offset + offset + 8) & 0xFF : -1;
        if (length < 0 || !segment.holds(std::int64_t{offset} + 12, length))
            fail("bad type library (" + (typeInfo < 0 ? std::string("library") : place(typeInfo, constant) + ":") +
                 " name outside the name segment)");
        return names_->decode(bytes_.slice(segment.offset + offset + 12, length));
    }

    void readTypeInfos(TypeLibrary& library)
    {
        constexpr std::uint32_t kNone = 0xFFFFFFFF;
        std::vector<std::uint32_t> enumerationOf(static_cast<std::size_t>(typeInfoCount_), kNone);
        for (std::int32_t i = 0; i < typeInfoCount_; ++i) {
            const std::int64_t at = typeInfo(i);
            if ((bytes_.u32(at) & 0xF) != kEnum)
                continue;
            Enumeration enumeration;
            enumeration.name = name(bytes_.i32(at + 0x34), i);
            enumeration.hidden = (bytes_.u32(at + 0x30) & kHiddenFlag) != 0;
            readConstants(at, i, enumeration);
            enumerationOf[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(library.enumerations.size());
            library.enumerations.push_back(std::move(enumeration));
        }
        // An alias's target is a type descriptor: VT_USERDEFINED, then the target's
        // reference, its offset in the type info segment.
        const Span& descriptors = segments_[kTypeDescriptors];
        for (std::int32_t i = 0; i < typeInfoCount_; ++i) {
            const std::int64_t at = typeInfo(i);
            if ((bytes_.u32(at) & 0xF) != kAlias)
                continue;
            const std::int32_t target = bytes_.i32(at + 0x54);
            if (target < 0)
                continue;  // a base type, held in the field itself
            if (!descriptors.holds(target, 8))
                fail("bad type library (" + place(i) + ": alias target outside the type descriptor segment)");
            if ((bytes_.u16(descriptors.offset + target) & kTypeMask) != kUserDefined)
                continue;
            const std::uint32_t reference = bytes_.u32(descriptors.offset + target + 4);
            if (reference % kTypeInfoSize != 0 ||
                reference / kTypeInfoSize >= static_cast<std::uint32_t>(typeInfoCount_))
                continue;  // imported from another library, or no type info of this one
            const std::uint32_t enumeration = enumerationOf[reference / kTypeInfoSize];
            if (enumeration != kNone)
                library.aliases.push_back({name(bytes_.i32(at + 0x34), i), enumeration});
        }
    }

    void readConstants(std::int64_t typeInfoAt, std::int64_t index, Enumeration& enumeration)
    {
        const std::uint32_t counts = bytes_.u32(typeInfoAt + 0x18);
        const std::int64_t functions = counts & 0xFFFF;
        const std::int64_t variables = counts >> 16;
        if (variables == 0)
            return;
        const std::int64_t members = bytes_.i32(typeInfoAt + 0x04);
        if (!bytes_.has(members, 4))
            fail("bad type library (" + place(index) + ": members outside the file)");
        const std::int64_t recordsLength = bytes_.i32(members);
        const std::int64_t all = functions + variables;
        const std::int64_t tables = members + 4 + recordsLength;
        if (recordsLength < 0 || !bytes_.has(members + 4, recordsLength) || !bytes_.has(tables, 3 * all * 4))
            fail("bad type library (" + place(index) + ": members outside the file)");
        const Span records{members + 4, recordsLength};
        const Span& customData = segments_[kCustomData];
        enumeration.constants.reserve(static_cast<std::size_t>(variables));
        for (std::int64_t v = 0; v < variables; ++v) {
            const std::int64_t record = bytes_.i32(tables + (2 * all + functions + v) * 4);
            if (!records.holds(record, kMinimumVarRecord))
                fail("bad type library (" + place(index, v) + " outside its type info's members)");
            const std::int64_t recordLength = bytes_.u16(records.offset + record);
            if (recordLength < kMinimumVarRecord || !records.holds(record, recordLength))
                fail("bad type library (" + place(index, v) + " outside its type info's members)");
            const std::int64_t fields = records.offset + record;
            if (bytes_.u16(fields + 12) != kVarConst)
                continue;
            const std::uint32_t stored = bytes_.u32(fields + 16);
            std::optional<std::int32_t> value;
            if ((stored & 0x80000000u) != 0) {
                value = integerValue(static_cast<std::uint16_t>((stored >> 26) & 0x1F), stored & 0x03FFFFFF);
            } else {
                const std::int64_t at = stored;
                if (!customData.holds(at, 2))
                    fail("bad type library (" + place(index, v) + ": value outside the custom data segment)");
                const std::uint16_t type = bytes_.u16(customData.offset + at);
                if (!integerValue(type, 0))
                    continue;
                const std::int64_t width = storedWidth(type);
                if (!customData.holds(at + 2, width))
                    fail("bad type library (" + place(index, v) + ": value outside the custom data segment)");
                std::uint32_t bits = 0;
                for (std::int64_t b = width - 1; b >= 0; --b)
                    bits = bits << 8 | bytes_.u8(customData.offset + at + 2 + b);
                value = integerValue(type, bits);
            }
            if (!value)
                continue;
            Constant c;
            c.name = name(bytes_.i32(tables + (all + functions + v) * 4), index, v);
            c.value = *value;
            enumeration.constants.push_back(std::move(c));
        }
    }

    Bytes bytes_;
    std::string_view ansiCodePage_;
    std::int32_t typeInfoCount_ = 0;
    Span segments_[kSegmentCount];
    std::unique_ptr<NameDecoder> names_;
};

}  // namespace

TypeLibrary readMsft(std::string_view bytes, std::string_view ansiCodePage)
{
    if (!startsWith(bytes, "MSFT"))
        fail(startsWith(bytes, "SLTG") ? "not a type library in the MSFT format (an SLTG library)"
                                       : "not a type library (no MSFT header)");
    return MsftReader(bytes, ansiCodePage).read();
}

}  // namespace vantrel::typelib::detail
