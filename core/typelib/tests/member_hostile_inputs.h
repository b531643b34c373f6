#pragma once
// Small files that make the member reader do far more than their size calls for:
//
//   sharedFunctionBlock(100)        100 dispinterfaces naming one block of 65,535 functions
//                                   (one 24-byte record and one name)
//   variablesUnderManyCounts(2000)  2,000 enumerations naming one block of 65,535 variables
//                                   that are not constants, each under its own count, so
//                                   that none is the same block as another

#include <string>
#include <vector>

#include "fixtures.h"

namespace vantrel::test {

// The library's type infos, each naming the block appended to it with counts(i).
template <typename Counts>
std::string namingOneBlock(MsftFixture f, std::size_t typeInfos, const std::string& block, Counts counts,
                           std::uint32_t kind)
{
    const std::size_t at = f.bytes.size();
    f.bytes += block;
    for (std::size_t i = 0; i < typeInfos; ++i) {
        const std::size_t info = f.typeInfos + i * layout::typeinfo::kSize;
        put32(f.bytes, info + layout::typeinfo::kKind, kind);
        put32(f.bytes, info + layout::typeinfo::kHelp, 0xFFFFFFFF);
        put32(f.bytes, info + layout::typeinfo::kMembers, static_cast<std::uint32_t>(at));
        put32(f.bytes, info + layout::typeinfo::kCounts, counts(i));
    }
    return f.bytes;
}

// A member block of one record and the tables of members entries, all naming that record
// and the name at nameOffset.
inline std::string oneRecordBlock(const std::string& record, std::size_t members, std::uint32_t nameOffset)
{
    std::string block;
    put32(block, 0, static_cast<std::uint32_t>(record.size()));
    block += record;
    const std::size_t tables = block.size();
    for (std::size_t m = 0; m < members; ++m) {
        put32(block, tables + m * 4, static_cast<std::uint32_t>(0x60000000 + m));
        put32(block, tables + (members + m) * 4, nameOffset);
        put32(block, tables + (2 * members + m) * 4, 0);
    }
    return block;
}

inline MsftFixture namedTypeInfos(std::size_t typeInfos)
{
    std::vector<FixtureEnum> enums;
    for (std::size_t i = 0; i < typeInfos; ++i)
        enums.push_back({"E" + std::to_string(i), false, {{"c", 1}}});
    return msftLibrary(enums);
}

inline std::uint32_t firstConstantName(const MsftFixture& f)
{
    return get32(f.bytes, f.members[0] + layout::member::kRecords + 20 + 4);
}

inline std::string sharedFunctionBlock(std::size_t typeInfos, std::size_t functions = 65535)
{
    const MsftFixture f = namedTypeInfos(typeInfos);
    std::string record;
    put16(record, 0, 24);
    put32(record, layout::member::kFuncResult, 0x80000000u | 25u << 16 | 25u);  // HRESULT
    put32(record, layout::member::kFuncKinds, 4 | 1 << 3);                      // FUNC_DISPATCH, method
    put32(record, layout::member::kFuncParameterCount, 0);
    return namingOneBlock(
        f, typeInfos, oneRecordBlock(record, functions, firstConstantName(f)),
        [functions](std::size_t) { return static_cast<std::uint32_t>(functions); }, 4);
}

inline std::string variablesUnderManyCounts(std::size_t typeInfos, std::size_t variables = 65535)
{
    const MsftFixture f = namedTypeInfos(typeInfos);
    std::string record = f.bytes.substr(f.members[0] + layout::member::kRecords, 20);
    put16(record, layout::member::kVarKind, 0);  // VAR_PERINSTANCE
    return namingOneBlock(
        // Name offset 0 (the library's name) everywhere: a type info of a smaller count
        // takes part of the name table for its record offsets, which must be 0 too.
        f, typeInfos, oneRecordBlock(record, variables, 0),
        [variables](std::size_t i) { return static_cast<std::uint32_t>((variables - i) << 16); }, 0);
}

}  // namespace vantrel::test
