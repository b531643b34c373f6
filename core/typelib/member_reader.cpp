// The members of an MSFT library's interfaces (TKIND_INTERFACE), dispinterfaces and dual
// interfaces (TKIND_DISPATCH) and coclasses (TKIND_COCLASS).
//
//   function record   length (16 bits), result type, flags, vtable offset, kinds, parameter
//                     count, optional fields, default values, parameter records
//   parameter record  type, name offset, flags
//   variable record   length, type, flags, kind, value (a dispinterface's property)
//   type descriptor   8 bytes in its segment: VARTYPE, then a pointer's or SAFEARRAY's
//                     element (an inline base type when negative, else another
//                     descriptor's offset), a C array's array descriptor, or a reference
//
// A type is a base type (inline, bit 31 set, the VARTYPE in the low bits) or a descriptor's
// offset. Descriptor chains are walked step by step, each step paid for, so that a chain
// that loops ends with its error and a long one within the budget; base interfaces are
// checked for cycles once every interface is read.

#include <charconv>
#include <cstring>
#include <map>
#include <tuple>

#include "readers.h"
#include "vantrel/text/escaping.h"
#include "vantrel/typelib/detail/type_library_layout.h"

namespace vantrel::typelib::detail {
namespace {

using namespace layout;

// The TKIND_ values used here, held in the low four bits of a type info's kind word. Modules (2)
// and aliases (6) have no entry: read() passes over them, and reference() names them without a
// prefix.
enum TypeKind : std::uint32_t { kEnum = 0, kRecord = 1, kInterface = 3, kDispatch = 4, kCoClass = 5, kUnion = 7 };
// Drops the top four bits of a stored VARTYPE, where modifiers such as VT_BYREF (0x4000) sit:
// 0x4003 becomes 3, "long".
constexpr std::uint16_t kTypeMask = 0x0FFF;
constexpr std::uint16_t kPtr = 26;
constexpr std::uint16_t kSafeArray = 27;
constexpr std::uint16_t kCArray = 28;
constexpr std::uint16_t kUserDefined = 29;
constexpr std::uint16_t kVarDispatch = 3;  // VAR_DISPATCH
constexpr std::size_t kStep = 16;          // what one step of a walk costs from the budget

// Widens each char to one UTF-16 unit without decoding, which is right for ASCII alone. Text out
// of the file goes through the view's decode instead.
void appendAscii(Text& out, std::string_view ascii)
{
    out.append(ascii.begin(), ascii.end());
}

// The IDL name of a base type; "VT_70" for one IDL has no name for.
Text baseTypeName(std::uint16_t vt)
{
    // Indexed by VARTYPE, so the order must not change: 8 gives "BSTR", 11 "VARIANT_BOOL". nullptr
    // marks a number without a name of its own, among them 26 to 29, the wrappers and references
    // that type() resolves.
    static constexpr const char* kNames[] = {
        "void",        "NULL",  "short",        "long",          "float",          "double",        "CURRENCY",
        "DATE",        "BSTR",  "IDispatch*",   "SCODE",         "VARIANT_BOOL",   "VARIANT",       "IUnknown*",
        "DECIMAL",     nullptr, "char",         "unsigned char", "unsigned short", "unsigned long", "hyper",
        "MIDL_uhyper", "int",   "unsigned int", "void",          "HRESULT",        nullptr,         nullptr,
        nullptr,       nullptr, "LPSTR",        "LPWSTR"};
    Text out;
    // The bound comes first because vt is read from the file and can be as large as 4095 after
    // masking; 37 and 38 lie beyond the table too.
    if (vt < std::size(kNames) && kNames[vt] != nullptr)
        appendAscii(out, kNames[vt]);
    else if (vt == 37)
        appendAscii(out, "INT_PTR");
    else if (vt == 38)
        appendAscii(out, "UINT_PTR");
    else
        appendAscii(out, "VT_" + std::to_string(vt));
    return out;
}

// Copies the 16 bytes in stored order. The first three fields of a GUID therefore stay
// little-endian, which is why stdoleName puts data1 together from the low byte up.
Guid guidAt(const Cursor& guids, std::int64_t at)
{
    const Cursor g = guids.range(at, 16);
    Guid guid{};
    for (std::size_t i = 0; i < guid.size(); ++i)
        guid[i] = g.u8(static_cast<std::int64_t>(i));
    return guid;
}

// stdole2's types, which nearly every library imports: known here by GUID, so that a lone
// library names them.
Text stdoleName(const Guid& guid)
{
    struct Known {
        std::uint32_t data1;
        const char* name;
    };
    // {XXXXXXXX-0000-0000-C000-000000000046}: COM's own interfaces.
    static constexpr Known kCom[] = {{0x00000000, "IUnknown"}, {0x00020400, "IDispatch"}, {0x00020404, "IEnumVARIANT"}};
    static constexpr std::uint8_t kComTail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // The stored bytes 00 04 02 00 give 0x00020400, IDispatch. The last byte is made unsigned
    // 32-bit first, because shifting a plain int by 24 could run into its sign bit.
    const std::uint32_t data1 = guid[0] | guid[1] << 8 | guid[2] << 16 | std::uint32_t{guid[3]} << 24;
    Text out;
    if (guid[4] == 0 && guid[5] == 0 && guid[6] == 0 && guid[7] == 0 && std::memcmp(&guid[8], kComTail, 8) == 0)
        for (const Known& k : kCom)
            if (k.data1 == data1)
                appendAscii(out, k.name);
    // {665043XX-BE0F-101A-8BBB-00AA00300CAB}: OLE's automation types.
    static constexpr std::uint8_t kOleTail[10] = {0x0F, 0xBE, 0x1A, 0x10, 0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30};
    static constexpr Known kOle[] = {
        {0x66504301, "OLE_COLOR"},         {0x66504302, "OLE_XPOS_PIXELS"},    {0x66504303, "OLE_YPOS_PIXELS"},
        {0x66504304, "OLE_XSIZE_PIXELS"},  {0x66504305, "OLE_YSIZE_PIXELS"},   {0x66504306, "OLE_XPOS_HIMETRIC"},
        {0x66504307, "OLE_YPOS_HIMETRIC"}, {0x66504308, "OLE_XSIZE_HIMETRIC"}, {0x66504309, "OLE_YSIZE_HIMETRIC"},
        {0x6650430A, "OLE_TRISTATE"},      {0x6650430B, "OLE_OPTEXCLUSIVE"},   {0x66504313, "OLE_HANDLE"}};
    // data1 alone proves nothing, so the other 12 bytes must match as well: ten against kOleTail,
    // the last two one by one.
    if (out.empty() && std::memcmp(&guid[4], kOleTail, 10) == 0 && guid[14] == 0x0C && guid[15] == 0xAB)
        for (const Known& k : kOle)
            if (k.data1 == data1)
                appendAscii(out, k.name);
    // Still empty when the GUID belongs to neither family, or to one of them with a data1 that is
    // not listed.
    return out;
}

// Reads one library's members into the TypeLibrary it is given. read() goes through the type infos
// in index order, and type, reference and string resolve what their records point to. What is made
// is charged to the view's budget through take. interfaceOf_ and importAt_ hold indexes into
// library_, so one reader serves one library.
class MemberReader {
public:
    MemberReader(const MsftView& view, TypeLibrary& library) : v_(view), library_(library) {}

    void read()
    {
        // Starts at -1 so that a base whose type info is not an interface ends the chain when
        // checkBases looks it up.
        interfaceOf_.assign(static_cast<std::size_t>(v_.typeInfoCount), -1);
        // The view's where tells an error message which place it is about, so it is kept in step
        // with the reading and put back at the end.
        v_.where.part = "member";
        for (std::int32_t i = 0; i < v_.typeInfoCount; ++i) {
            v_.where.typeInfo = i;
            const Cursor info = typeInfo(i);
            const std::uint32_t kind = info.u32(typeinfo::kKind) & 0xF;
            if (kind == kInterface || kind == kDispatch)
                readInterface(i, info, kind);
            else if (kind == kCoClass)
                readCoClass(info);
        }
        // A base may be a type info further on than the interface that names it, so the chains can
        // be walked only now that interfaceOf_ is full.
        checkBases();
        v_.where.typeInfo = -1;
        v_.where.part = "constant";
    }

private:
    // Charges what a member makes: its texts in memory (UTF-16) and once more in a text
    // written from them, and its record.
    void take(std::size_t units, std::size_t fixed) { v_.spend(0, 4 * units + fixed); }

    // The 64-bit index keeps the product from overflowing 32 bits before range has checked it.
    Cursor typeInfo(std::int64_t index) const
    {
        return v_.segments[segment::kTypeInfos].range(index * typeinfo::kSize, typeinfo::kSize);
    }

    Text typeInfoName(const Cursor& info)
    {
        return v_.name(info.i32(typeinfo::kName), "name outside the name segment");
    }

    // Returns false and leaves guid untouched when the offset is negative; the callers keep the
    // answer as hasGuid.
    bool typeInfoGuid(const Cursor& info, Guid& guid) const
    {
        const std::int32_t at = info.i32(typeinfo::kGuid);
        if (at < 0)
            return false;
        guid = guidAt(v_.segments[segment::kGuids].saying("GUID outside the GUID segment"), at);
        return true;
    }

    // A string of the string segment: a 16-bit length, then the bytes; -1 is none.
    Text string(std::int32_t offset)
    {
        if (offset < 0)
            return {};
        const Cursor strings = v_.segments[segment::kStrings].saying("string outside the string segment");
        // Read as signed, so that 0xFFFF becomes -1 and is empty like 0, instead of asking for
        // 65535 bytes.
        const std::int64_t length = static_cast<std::int16_t>(strings.u16(offset));
        if (length <= 0)
            return {};
        Text text = v_.decode(strings.bytes(std::int64_t{offset} + 2, length));
        take(text.size(), 32);
        return text;
    }

    // Appends one Interface. Its base is kept as a reference and not as an index into interfaces,
    // since the base may not have been read yet; checkBases makes the step through interfaceOf_.
    void readInterface(std::int32_t index, const Cursor& info, std::uint32_t kind)
    {
        Interface face;
        face.name = typeInfoName(info);
        face.typeInfo = index;
        face.flags = static_cast<std::uint16_t>(info.u32(typeinfo::kFlags));
        // A dual interface is stored as TKIND_DISPATCH as well, and only its flag tells it from a
        // plain dispinterface.
        face.kind = kind == kInterface            ? InterfaceKind::vtable
            : (face.flags & typeflag::kDual) != 0 ? InterfaceKind::dual
                                                  : InterfaceKind::dispinterface;
        face.hasGuid = typeInfoGuid(info, face.guid);
        // The major version is the low half: 0x00010002 is version 2.1.
        const std::uint32_t version = info.u32(typeinfo::kVersion);
        face.majorVersion = static_cast<std::uint16_t>(version & 0xFFFF);
        face.minorVersion = static_cast<std::uint16_t>(version >> 16);
        face.help = string(info.i32(typeinfo::kHelp));
        take(face.name.size(), sizeof(Interface));
        // A vtable interface names its base when it has one; a dispinterface names the
        // interface it is dual to, or wraps, or nothing (IDispatch is then its base).
        const std::int32_t base = info.i32(typeinfo::kReference);
        if ((kind == kInterface && info.u16(typeinfo::kImplTypes) > 0 && base != -1) ||
            (kind == kDispatch && base != -1)) {
            face.base = reference(static_cast<std::uint32_t>(base));
            face.hasBase = true;
        }
        readFunctions(info, face);
        // Taken before the push, so the size is the index that face is about to get.
        interfaceOf_[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(library_.interfaces.size());
        library_.interfaces.push_back(std::move(face));
    }

    void readCoClass(const Cursor& info)
    {
        CoClass coclass;
        coclass.name = typeInfoName(info);
        coclass.flags = static_cast<std::uint16_t>(info.u32(typeinfo::kFlags));
        coclass.hasGuid = typeInfoGuid(info, coclass.guid);
        coclass.help = string(info.i32(typeinfo::kHelp));
        take(coclass.name.size(), sizeof(CoClass));
        // The count bounds the walk of the records' chain, whatever their links say.
        const std::int64_t count = info.u16(typeinfo::kImplTypes);
        const Cursor references = v_.segments[segment::kReferences].saying("interface outside the reference segment");
        // The type info holds the offset of the first record, and each record that of the next.
        // With a count of 3 but only two records linked, the third turn finds a negative offset
        // and fails.
        std::int64_t at = info.i32(typeinfo::kReference);
        for (std::int64_t i = 0; i < count; ++i) {
            if (at < 0)
                v_.where.fail("coclass " + toUtf8(escapedControls(coclass.name)) +
                              " names fewer interfaces than it counts");
            const Cursor record = references.range(at, reference::kSize);
            CoClassMember member;
            member.ref = reference(record.u32(reference::kType));
            member.flags = static_cast<std::uint16_t>(record.u32(reference::kFlags));
            take(member.ref.name.text.size(), sizeof(CoClassMember));
            coclass.interfaces.push_back(std::move(member));
            at = record.i32(reference::kNext);
        }
        library_.coclasses.push_back(std::move(coclass));
    }

    // The members block is a 32-bit length, that many bytes of records, then three tables of
    // 32-bit values: ids, name offsets and record offsets. Each table lists the functions first,
    // then the variables. With 3 functions and 2 variables all is 5, and the second variable is
    // entry 4: its id is at byte 16 of the tables, its name offset at 36, its record offset at 56.
    void readFunctions(const Cursor& info, Interface& face)
    {
        // Functions are counted in the low half, variables in the high one: 0x00020003 is 3
        // functions and 2 variables.
        const std::uint32_t counts = info.u32(typeinfo::kCounts);
        const std::int64_t functions = counts & 0xFFFF;
        const std::int64_t variables = counts >> 16;
        // Without members the block's offset is not used, so it need not point anywhere.
        if (functions + variables == 0)
            return;
        const Cursor file = v_.file.saying("members outside the file");
        const std::int64_t members = info.i32(typeinfo::kMembers);
        const std::int64_t recordsLength = file.i32(members);
        // The length also places the tables, so a negative one has to be stopped before it moves
        // them back over the records.
        if (recordsLength < 0)
            v_.where.fail("members outside the file");
        const std::int64_t all = functions + variables;
        const Cursor records =
            file.range(members + member::kRecords, recordsLength, "record outside its type info's members");
        // Takes in all three tables, 12 bytes a member, before reserve is called, so a false count
        // fails here and not as a request for memory.
        const Cursor tables = file.range(members + member::kRecords + recordsLength, 3 * all * 4);
        face.functions.reserve(static_cast<std::size_t>(functions));
        for (std::int64_t f = 0; f < functions; ++f) {
            v_.where.constant = f;
            const Cursor record = recordAt(records, tables.i32((2 * all + f) * 4), member::kFuncMinimumRecord);
            Function function = readFunction(record);
            function.id = tables.i32(f * 4);
            // -1 borrows the name of the function just before, and only when both are accessors: a
            // propget Color followed by a propput with -1 gives Color twice. A method, or the
            // first function, cannot borrow.
            const std::int32_t nameOffset = tables.i32((all + f) * 4);
            // The second of a propget/propput pair may leave its name out.
            if (nameOffset == -1 && !face.functions.empty() && function.invoke != InvokeKind::method &&
                face.functions.back().invoke != InvokeKind::method)
                function.name = face.functions.back().name;
            else
                function.name = v_.name(nameOffset, "name outside the name segment");
            if (function.name.empty())
                v_.where.fail("a function without a name");
            // readFunction has already charged the result, the help and the parameters, so only
            // the name is left to pay for.
            take(function.name.size(), 0);
            face.functions.push_back(std::move(function));
        }
        for (std::int64_t p = 0; p < variables; ++p) {
            // Variables carry on the functions' numbering in error messages: after 3 functions the
            // first variable is member 3.
            v_.where.constant = functions + p;
            const Cursor record = recordAt(records, tables.i32((2 * all + functions + p) * 4), member::kMinimumRecord);
            // Charged before the kind is looked at, so that variables passed over cost something
            // too.
            take(0, kStep);
            if (record.u16(member::kVarKind) != kVarDispatch)
                continue;
            Property property;
            property.id = tables.i32((functions + p) * 4);
            property.name = v_.name(tables.i32((all + functions + p) * 4), "name outside the name segment");
            if (property.name.empty())
                v_.where.fail("a property without a name");
            property.flags = static_cast<std::uint16_t>(record.u32(member::kVarFlags));
            property.type = type(record.i32(member::kVarType));
            take(property.name.size() + property.type.text.size(), sizeof(Property));
            face.properties.push_back(std::move(property));
        }
        // Back to -1, so that an error met after the members is not put down to the last of them.
        v_.where.constant = -1;
    }

    // Works in two steps: the minimum must lie inside the records before the record's own length
    // can be read, and the cursor returned then has that length. Later reads are so held to this
    // record and cannot run into the next.
    Cursor recordAt(const Cursor& records, std::int64_t at, std::int64_t minimum) const
    {
        const std::int64_t length = records.range(at, minimum).u16(member::kRecordLength);
        if (length < minimum)
            v_.where.fail("record outside its type info's members");
        return records.range(at, length);
    }

    // Reads the record from both ends: the fixed fields from the front, the parameters from the
    // back, because the optional fields between them differ in number from record to record.
    Function readFunction(const Cursor& record)
    {
        Function function;
        // The low three bits are the function kind and the next four the invoke kind: 0x14 is 4, a
        // dispatch function, with 2, a propget.
        const std::uint32_t kinds = record.u32(member::kFuncKinds);
        function.dispatch = (kinds & 0x7) == 4;  // FUNC_DISPATCH
        switch ((kinds >> 3) & 0xF) {
        case 2:
            function.invoke = InvokeKind::propget;
            break;
        case 4:
            function.invoke = InvokeKind::propput;
            break;
        case 8:
            function.invoke = InvokeKind::propputref;
            break;
        default:
            function.invoke = InvokeKind::method;
        }
        function.flags = static_cast<std::uint16_t>(record.u32(member::kFuncFlags));
        function.result = type(record.i32(member::kFuncResult));
        const std::int64_t count = record.u16(member::kFuncParameterCount);
        const bool defaults = (kinds & member::kHasDefaults) != 0;
        // With 2 parameters and defaults, the parameters fill the last 2 * kParameterSize bytes
        // and the default values the 8 bytes before them.
        const std::int64_t parametersAt = record.size() - count * member::kParameterSize;
        const std::int64_t defaultsAt = parametersAt - (defaults ? count * 4 : 0);
        // A count too large for the record makes these offsets small or negative. defaultsAt is
        // never above parametersAt, so this one test covers both.
        if (defaultsAt < member::kFuncMinimumRecord)
            v_.where.fail("parameters outside their function's record");
        // The help string is an optional field, there only when the part before the default values
        // reaches past its offset. Otherwise the bytes at that place belong to the defaults or the
        // parameters.
        if (defaultsAt > member::kFuncHelp)
            function.help = string(record.i32(member::kFuncHelp));
        take(function.help.size() + function.result.text.size(), sizeof(Function));
        function.parameters.reserve(static_cast<std::size_t>(count));
        for (std::int64_t p = 0; p < count; ++p) {
            const Cursor stored = record.range(parametersAt + p * member::kParameterSize, member::kParameterSize);
            Parameter parameter;
            parameter.type = type(stored.i32(0));
            parameter.name = v_.name(stored.i32(4), "parameter name outside the name segment");
            parameter.flags = static_cast<std::uint16_t>(stored.u32(8));
            // The table has a slot for every parameter, with or without a default, so the
            // parameter's own flag decides whether its slot means anything.
            if (defaults && (parameter.flags & param::kHasDefault) != 0)
                parameter.defaultValue = value(record.u32(defaultsAt + 4 * p));
            take(parameter.name.size() + parameter.type.text.size() + parameter.defaultValue.size(), sizeof(Parameter));
            function.parameters.push_back(std::move(parameter));
        }
        return function;
    }

    // A default value as IDL writes it: a number, or a quoted string; "" for a type that
    // has no such spelling.
    Text value(std::uint32_t stored)
    {
        // Bit 31 marks a value held inline: bits 26 to 30 are its VARTYPE and the low 26 bits the
        // number. 0x8C000005 is type 3 (VT_I4) with 5, written "5". With bit 31 clear, stored is
        // an offset into the custom data, where a 16-bit VARTYPE comes before the value.
        if ((stored & 0x80000000u) != 0) {
            const auto integer = integerValue(static_cast<std::uint16_t>((stored >> 26) & 0x1F), stored & 0x03FFFFFF);
            return integer ? decimal(*integer) : Text();
        }
        const Cursor data = v_.segments[segment::kCustomData].saying("default value outside the custom data segment");
        const std::uint16_t vt = data.u16(stored);
        const std::int64_t at = std::int64_t{stored} + 2;
        // Called with 0 only to ask whether vt is an integer type; the dereference below relies on
        // that answer.
        if (integerValue(vt, 0)) {
            const Cursor bytes = data.range(at, storedWidth(vt));
            std::uint32_t bits = 0;
            // The bytes are little-endian and are taken from the last to the first: 34 12 gives
            // 0x1234, written "4660".
            for (std::int64_t b = bytes.size() - 1; b >= 0; --b)
                bits = bits << 8 | bytes.u8(b);
            return decimal(*integerValue(vt, bits));
        }
        if (vt == 4 || vt == 5) {  // VT_R4, VT_R8
            std::uint64_t bits = 0;
            const Cursor bytes = data.range(at, vt == 4 ? 4 : 8);
            for (std::int64_t b = bytes.size() - 1; b >= 0; --b)
                bits = bits << 8 | bytes.u8(b);
            double number = 0;
            if (vt == 4) {
                float single = 0;
                const auto narrow = static_cast<std::uint32_t>(bits);
                // The bits are copied, not converted: the pattern 0x3F000000 becomes 0.5.
                std::memcpy(&single, &narrow, 4);
                number = single;
            } else {
                std::memcpy(&number, &bits, 8);
            }
            char digits[32];
            // to_chars writes the shortest digits that read back as the same double, at most 24
            // characters, so the buffer is large enough and only the end pointer is needed.
            const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
            Text out;
            appendAscii(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
            return out;
        }
        if (vt == 8) {  // VT_BSTR: a 32-bit length, then the bytes
            // A negative length counts as no value and gives "", while a length of 0 goes on and
            // is written as a pair of quotes.
            const std::int64_t length = data.i32(at);
            if (length < 0)
                return {};
            Text out = u"\"" + escapedControls(v_.decode(data.bytes(at + 4, length))) + u"\"";
            return out;
        }
        return {};
    }

    static Text decimal(std::int32_t value)
    {
        Text out;
        appendAscii(out, std::to_string(value));
        return out;
    }

    // A type: inline, or a descriptor chain of pointers, SAFEARRAYs and C arrays ending in
    // a base type or a reference.
    Type type(std::int32_t stored)
    {
        // Negative means bit 31 is set, an inline base type: 0x80000008 is VARTYPE 8, "BSTR".
        if (stored < 0)
            return {baseTypeName(static_cast<std::uint16_t>(stored & kTypeMask))};
        const Cursor descriptors =
            v_.segments[segment::kTypeDescriptors].saying("type outside the type descriptor segment");
        // The number of 8-byte descriptors the segment holds; a walk of more steps than that is
        // taken for a cycle.
        const std::int64_t limit = descriptors.size() / 8;
        Text suffix;  // what the wrappers add, innermost first: "*", ")", "[4]"
        std::size_t safeArrays = 0;
        std::int64_t at = stored;
        Type inner;
        for (std::int64_t steps = 0;; ++steps) {
            if (steps > limit)
                v_.where.fail("a cycle of type descriptors");
            take(0, kStep);
            const Cursor descriptor = descriptors.range(at, 8);
            const std::uint16_t vt = descriptor.u16(0) & kTypeMask;
            const std::int32_t target = descriptor.i32(4);
            // The walk goes from the outside in, so each wrapper's text is put in front of what
            // outer ones added. For a pointer to a SAFEARRAY of BSTR the suffix is "*", then ")*",
            // and the result is "SAFEARRAY(BSTR)*".
            if (vt == kPtr || vt == kSafeArray) {
                if (vt == kPtr)
                    suffix.insert(0, u"*");
                else {
                    suffix.insert(0, u")");
                    ++safeArrays;
                }
                if (target < 0) {
                    inner.text = baseTypeName(static_cast<std::uint16_t>(target & kTypeMask));
                    break;
                }
                at = target;
            } else if (vt == kCArray) {
                const Cursor arrays =
                    v_.segments[segment::kArrayDescriptors].saying("array outside the array descriptor segment");
                // An array descriptor is an 8-byte head, with the element type first and the
                // number of dimensions at byte 4, then 8 bytes per dimension that begin with its
                // size. Sizes 2 and 3 are written "[2][3]".
                const Cursor head = arrays.range(target, 8);
                const std::int64_t dimensions = head.u16(4);
                const Cursor bounds = arrays.range(std::int64_t{target} + 8, dimensions * 8);
                Text sizes;
                for (std::int64_t d = 0; d < dimensions; ++d)
                    sizes += u"[" + decimal(bounds.i32(d * 8)) + u"]";
                take(sizes.size(), kStep);
                suffix.insert(0, sizes);
                const std::int32_t element = head.i32(0);
                if (element < 0) {
                    inner.text = baseTypeName(static_cast<std::uint16_t>(element & kTypeMask));
                    break;
                }
                at = element;
            } else if (vt == kUserDefined) {
                // A reference ends the chain. For an imported type the text is still empty here
                // and only the import's index is set.
                inner = reference(static_cast<std::uint32_t>(target)).name;
                break;
            } else {
                inner.text = baseTypeName(vt);
                break;
            }
        }
        Text prefix;
        // Opens one bracket for each ")" that the walk put into the suffix.
        for (std::size_t i = 0; i < safeArrays; ++i)
            prefix += u"SAFEARRAY(";
        take(prefix.size() + suffix.size(), 0);
        // at is the place in the text where the imported name goes, so it moves along with what is
        // put in front: by 10 for one "SAFEARRAY(".
        inner.at += static_cast<std::uint32_t>(prefix.size());
        inner.text = prefix + inner.text + suffix;
        return inner;
    }

    // A type a reference names: one of this library's type infos, or an imported one.
    InterfaceRef reference(std::uint32_t href)
    {
        InterfaceRef ref;
        // The low two bits tell the two kinds apart: zero for the offset of a type info in this
        // library, anything else for an import. They are cleared to get the import record's
        // offset, so 13 means the record at 12.
        if ((href & 3) == 0) {
            // The offset must fall on the start of a record and below the count; one in between
            // would have the middle of a record read as a type info.
            if (href % typeinfo::kSize != 0 || href / typeinfo::kSize >= static_cast<std::uint32_t>(v_.typeInfoCount))
                v_.where.fail("reference to no type info");
            const Cursor info = typeInfo(href / typeinfo::kSize);
            ref.typeInfo = static_cast<std::int32_t>(href / typeinfo::kSize);
            ref.hasGuid = typeInfoGuid(info, ref.guid);
            switch (info.u32(typeinfo::kKind) & 0xF) {
            case kEnum:
                ref.name.text = u"enum ";
                break;
            case kRecord:
                ref.name.text = u"struct ";
                break;
            case kUnion:
                ref.name.text = u"union ";
                break;
            default:
                break;
            }
            const Text name = typeInfoName(info);
            if (name.empty())
                v_.where.fail("a reference to a type info without a name");
            ref.name.text += name;
            take(ref.name.text.size(), kStep);
            return ref;
        }
        const Cursor record = v_.segments[segment::kImportInfos]
                                  .saying("reference outside the import info segment")
                                  .range(href & ~3u, import::kSize);
        ImportedType imported;
        const std::int32_t file = record.i32(import::kFile);
        // One field holds either the offset of a GUID or a plain index, and this flag says which.
        // Only the first form gives the reference a GUID.
        imported.byGuid = (record.u32(import::kFlags) & import::kByGuid) != 0;
        if (imported.byGuid) {
            imported.guid = guidAt(v_.segments[segment::kGuids].saying("GUID outside the GUID segment"),
                                   record.i32(import::kGuidOrIndex));
            ref.guid = imported.guid;
            ref.hasGuid = true;
        } else {
            imported.index = record.u32(import::kGuidOrIndex);
        }
        ref.name.imported = importIndex(file, imported);
        return ref;
    }

    // The import's index, each imported type (by file and GUID or index) once.
    std::int32_t importIndex(std::int32_t file, ImportedType& imported)
    {
        // The index is handed out before the import is added, so nothing else may be added to
        // imports between here and the push below.
        const auto [known, first] =
            importAt_.try_emplace(std::tuple{file, imported.byGuid, imported.guid, imported.index},
                                  static_cast<std::int32_t>(library_.imports.size()));
        if (!first)
            return known->second;
        const Cursor files = v_.segments[segment::kImportFiles].saying("imported file outside its segment");
        // The low two bits are not part of the length: a stored 45 is 11 bytes, as many as
        // "stdole2.tlb" has.
        const std::int64_t length = files.u16(std::int64_t{file} + import::kFileName) >> 2;
        imported.file = v_.decode(files.bytes(std::int64_t{file} + import::kFileName + 2, length));
        if (imported.byGuid)
            imported.name = stdoleName(imported.guid);
        take(imported.file.size() + imported.name.size(), sizeof(ImportedType));
        library_.imports.push_back(std::move(imported));
        return static_cast<std::int32_t>(library_.imports.size() - 1);
    }

    // Every chain of base interfaces inside the library ends: walked once from each
    // interface, each interface's state kept (0 not seen, 1 on the current path, 2 ends).
    void checkBases()
    {
        std::vector<std::uint8_t> state(library_.interfaces.size(), 0);
        std::vector<std::size_t> path;
        for (std::size_t start = 0; start < state.size(); ++start) {
            std::size_t at = start;
            while (state[at] == 0) {
                state[at] = 1;
                path.push_back(at);
                const Interface& face = library_.interfaces[at];
                // A base in another library has no type info here, so its typeInfo is negative and
                // the chain ends at this interface.
                const std::int32_t next = face.hasBase && face.base.typeInfo >= 0
                    ? interfaceOf_[static_cast<std::size_t>(face.base.typeInfo)]
                    : -1;
                if (next < 0)
                    break;
                // Meeting a 1 means the walk came back to its own path: with A based on B and B on
                // A, the step from B finds A at 1. A 2 ends the loop instead, as that chain is
                // known to end, so no interface is walked twice.
                if (state[static_cast<std::size_t>(next)] == 1) {
                    v_.where.typeInfo = face.typeInfo;
                    v_.where.fail("a cycle of base interfaces through " +
                                  toUtf8(escapedControls(library_.interfaces[static_cast<std::size_t>(next)].name)));
                }
                at = static_cast<std::size_t>(next);
            }
            // The path was left without a cycle, so all of it ends; a later walk that reaches any
            // of these stops there.
            for (const std::size_t p : path)
                state[p] = 2;
            path.clear();
        }
    }

    const MsftView& v_;
    TypeLibrary& library_;
    std::vector<std::int32_t> interfaceOf_;  // by type info: its index among the interfaces, or -1
    // From file offset, GUID flag, GUID and index to the place in library_.imports.
    std::map<std::tuple<std::int32_t, bool, Guid, std::uint32_t>, std::int32_t> importAt_;
};

}  // namespace

// Adds to the library's interfaces, coclasses and imports as it goes, so when an error is thrown
// part of the way through, those already read stay in it.
void readMembers(const MsftView& view, TypeLibrary& library)
{
    MemberReader(view, library).read();
}

}  // namespace vantrel::typelib::detail
