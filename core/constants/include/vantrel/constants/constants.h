#pragma once
// Code: core/constants/constant_table.cpp, and integer_text.cpp for the integers.
// The constants file (vantrelSL): enumeration type blocks of this shape
//
//   type
//     AcLineWeight = TOleEnum;              <- type name line: the name before the first "="
//   const                                   <- no "=": passed over
//     acLnWtByLayer = $FFFFFFFF;            <- constant: name, "=", integer, optional ";"
//     acLnWt000 = $00000000;
//                                           <- blank line: the block ends
//
// ConstantTable reads the file once into its blocks. A block is a line starting with "type"
// that has a next line (its type name line); its constants are the lines holding "=" from
// the line after the type name line up to the first blank line, so a block not closed by a
// blank line runs on into the next (whose type name line then reads as a constant). A file
// of fewer than 3 lines holds no block (mayHoldTypeBlocks). The listed types are the blocks
// whose type name line holds "=", named by the trimmed text before it.
//
// typeNames(lines, filter): the listed types' names in file order. The filter (ASCII upper-
// cased here, not trimmed) must occur in the ASCII upper-cased untrimmed name, or be empty.
//   typeNames(lines above, u"weight") == {u"AcLineWeight"}
//
// constantListing(lines, typeName, out): appends "name = decimal" for every constant of every
// block whose type name line holds typeName + " " (in file order). A value is read only when
// its line is listed: on one parseInteger refuses, throws notAnIntegerError with `out`
// holding the lines appended before it.
//   constantListing(lines above, u"AcLineWeight", out)
//     -> out == {u"acLnWtByLayer = -1", u"acLnWt000 = 0"}
//
// ConstantTable::filter(text): the type filter of the CONST tab. A listed type is kept when
//   - its name holds the filter as typeNames holds it, or, for a filter of two or more words
//     (cut at runs of code units <= U+0020), every word (ASCII case ignored);
//   - one of its constants' names holds every word of the filter, ASCII case ignored;
//   - the filter is one word that parseInteger reads and one of its constants has that
//     value (a value that is not an integer is passed over, never raised).
// The result also holds every constant that matched by name or value, for highlighting.
//   filter(u"lnwt 000").types == {AcLineWeight};  filter(u"$FFFFFFFF").constants == {acLnWtByLayer}
//
// parseInteger: a 32-bit signed integer. Leading spaces, an optional sign, then either a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and at most 8 significant hex digits
// (the pattern read as signed; "-" negates it without a range check), or decimal digits
// within -2147483648..2147483647. Anything else throws notAnIntegerError(text);
// readInteger gives nothing instead.
//   parseInteger(u"$FFFFFFFF") == -1;  parseInteger(u"-$FFFFFFFF") == 1;  parseInteger(u"007") == 7
//   parseInteger(u"$1FFFFFFFF") throws "'$1FFFFFFFF' は整数ではありません"
//
// decimalText(-1) == u"-1";  hexText(-1) == u"$FFFFFFFF";  hexText(10) == u"$0000000A"
//
// typesInOrder(order, kept): the type list's rows, the kept types (ascending, as
// TypeMatches::types holds them) in the order the list is sorted in once (order: every type
// once, sortedIndices of typeNames()), so that a filter never sorts.
//   typesInOrder({2, 0, 1}, {0, 2}) == {2, 0}

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel {

// Whether the constants file has lines enough for a block: a header, a type name line and
// one more. With fewer, no type is listed and no constant is shown.
inline bool mayHoldTypeBlocks(const LineList& vantrelSL) noexcept
{
    return vantrelSL.size() >= 3;
}

std::int32_t parseInteger(TextView text);
std::optional<std::int32_t> readInteger(TextView text) noexcept;
Text decimalText(std::int32_t value);
Text hexText(std::int32_t value);
// "name = decimal", a line of the constant listing.
Text constantLine(TextView name, std::int32_t value);

struct TypeMatches {
    std::vector<std::uint32_t> types;      // listed types, ascending (indices into typeNames())
    std::vector<std::uint32_t> constants;  // constants matched by name or value, ascending
};

class ConstantTable {
public:
    ConstantTable() = default;
    // Views into lines' storage are kept: lines must outlive the table, unchanged.
    explicit ConstantTable(const LineList& lines);
    ConstantTable(LineList&&) = delete;

    // The listed types' names, trimmed, in file order.
    const LineList& typeNames() const noexcept { return typeNames_; }

    std::size_t constantCount() const noexcept { return constants_.size(); }
    // A constant's name and value text, both trimmed (a final ";" dropped before).
    TextView name(std::uint32_t constant) const noexcept { return constants_[constant].name; }
    TextView valueText(std::uint32_t constant) const noexcept { return constants_[constant].valueText; }
    // Its value, read as parseInteger reads it; nothing when parseInteger refuses the value text.
    std::optional<std::int32_t> value(std::uint32_t constant) const noexcept;
    // Its value; throws notAnIntegerError(valueText) when it has none.
    std::int32_t valueOrThrow(std::uint32_t constant) const;

    // The constants constantListing lists for typeName, in that order.
    std::vector<std::uint32_t> listing(TextView typeName) const;
    // The listed types whose untrimmed name, ASCII upper-cased, holds upperText(filter).
    std::vector<std::uint32_t> typesNamed(TextView filter) const;
    TypeMatches filter(TextView filterText) const;

private:
    struct Constant {
        TextView name;
        TextView valueText;
    };
    // What the filter searches, made by the first filter that needs it, so that building the
    // table (at start-up) reads no value and copies no name.
    struct SearchIndex {
        LineList upperNames;               // ASCII upper-cased, one a constant
        std::vector<std::int64_t> values;  // one a constant; none of 32 bits where there is none
    };
    struct Block {
        std::uint32_t firstConstant;  // [firstConstant, endConstant) in constants_
        std::uint32_t endConstant;
    };

    std::vector<std::uint32_t> typesHoldingAll(const std::vector<Text>& upperWords) const;
    const SearchIndex& searchIndex() const;

    std::vector<Constant> constants_;
    mutable std::shared_ptr<const SearchIndex> search_;
    std::vector<Block> blocks_;
    LineList nameLines_;  // each block's type name line, as it stands
    LineList typeNames_;
    LineList upperRawTypeNames_;             // untrimmed and ASCII upper-cased, one a listed type
    std::vector<std::uint32_t> typeBlocks_;  // the block of each listed type
};

std::vector<std::uint32_t> typesInOrder(const std::vector<std::uint32_t>& order,
                                        const std::vector<std::uint32_t>& kept);

LineList typeNames(const LineList& vantrelSL, TextView filter);
void constantListing(const LineList& vantrelSL, TextView typeName, LineList& out);

}  // namespace vantrel
