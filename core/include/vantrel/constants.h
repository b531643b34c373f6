#pragma once
// The constants file (vantrelSL): enumeration type blocks of this shape
//
//   type
//     AcLineWeight = TOleEnum;              <- type name line: the name before the first "="
//   const                                   <- no "=": passed over
//     acLnWtByLayer = $FFFFFFFF;            <- constant: name, "=", integer, optional ";"
//     acLnWt000 = $00000000;
//                                           <- blank line: the block ends
//
// typeNames(lines, filter): the names of all blocks, in file order, trimmed. A block counts
// when a line starting with "type" has a next line holding "="; the filter (ASCII upper-
// cased here, not trimmed) must occur in the ASCII upper-cased untrimmed name, or be empty.
//   typeNames(lines above, u"weight") == {u"AcLineWeight"}
//
// constantListing(lines, typeName, out): appends "name = decimal" for every constant of every
// block whose type name line holds typeName + " " (in file order). On a value parseInteger
// refuses, throws notAnIntegerError with `out` holding the lines appended before it.
//   constantListing(lines above, u"AcLineWeight", out)
//     -> out == {u"acLnWtByLayer = -1", u"acLnWt000 = 0"}
//
// parseInteger: a 32-bit signed integer. Leading spaces, an optional sign, then either a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and at most 8 significant hex digits
// (the pattern read as signed; "-" negates it without a range check), or decimal digits
// within -2147483648..2147483647. Anything else throws notAnIntegerError(text).
//   parseInteger(u"$FFFFFFFF") == -1;  parseInteger(u"-$FFFFFFFF") == 1;  parseInteger(u"007") == 7
//   parseInteger(u"$1FFFFFFFF") throws "'$1FFFFFFFF' は整数ではありません"

#include <cstdint>

#include "vantrel/line_list.h"
#include "vantrel/text.h"

namespace vantrel {

LineList typeNames(const LineList& vantrelSL, TextView filter);
void constantListing(const LineList& vantrelSL, TextView typeName, LineList& out);
std::int32_t parseInteger(TextView text);

}  // namespace vantrel
