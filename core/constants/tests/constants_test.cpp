/*
 * Checks the integer reader and writers, the block rules of the constants file, the listing and
 * the type filter against tables of named rows. Each parameterized suite pairs a row struct with a
 * PrintTo, a fixture and one test body, so a new case is usually just a new row. The later suites
 * build a ConstantTable over the shared kFilterFile and turn the indices it returns back into
 * names before comparing. Plain tests cover what does not fit a row, such as overlapping blocks
 * and appending to existing output.
 */
#include "vantrel/constants/constants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "vantrel/collation/collation.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

namespace vantrel {
namespace {

// -kMax fits in 32 bits and -kMin does not, so a row may negate only kMax.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct AcceptRow {
    const char* name;
    TextView text;
    std::int32_t expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so each overload must stay in the
// namespace of its row type.
void PrintTo(const AcceptRow& row, std::ostream* out)
{
    *out << row.name;
}

class ParseIntegerAccepts : public ::testing::TestWithParam<AcceptRow> {};

TEST_P(ParseIntegerAccepts, ReadsTheValue)
{
    // Turns a refusal into a failure that shows the error's text, which names the input.
    try {
        EXPECT_EQ(parseInteger(GetParam().text), GetParam().expected);
    } catch (const Error& e) {
        ADD_FAILURE() << e.what();
    }
}

// The hexadecimal rows sit on the edges of the digit limit. In "0x00000000FFFFFFFF" the zeros
// leave the pattern at 0, and before the last F it is 0x0FFFFFFF, which still has room for one
// digit. "-$80000000" is 0 - 0x80000000 in 32 bits, which is 0x80000000 again, so it equals kMin.
// Decimal leading zeros cost nothing either, as only the magnitude is limited.
const AcceptRow kAcceptRows[] = {
    {"dec", u"123", 123},
    {"zero", u"0", 0},
    {"negZero", u"-0", 0},
    {"plusDec", u"+42", 42},
    {"negDec", u"-7", -7},
    {"decMax", u"2147483647", kMax},
    {"decMin", u"-2147483648", kMin},
    {"decLeadZeros", u"007", 7},
    {"decManyZeros", u"000000000000000000001", 1},
    {"leadSpace", u" 1", 1},
    {"spacesSign", u"   -5", -5},
    {"dollar", u"$1F", 31},
    {"dollarLower", u"$ff", 255},
    {"dollarMixed", u"$aBcD", 0xABCD},
    {"allF", u"$FFFFFFFF", -1},
    {"negAllF", u"-$FFFFFFFF", 1},
    {"highBit", u"$80000000", kMin},
    {"negHighBit", u"-$80000000", kMin},
    {"hexMax", u"$7FFFFFFF", kMax},
    {"negHexMax", u"-$7FFFFFFF", -kMax},
    {"highNibble8", u"$8FFFFFFF", static_cast<std::int32_t>(0x8FFFFFFFu)},
    {"x", u"x1F", 31},
    {"bigX", u"X1f", 31},
    {"zeroX", u"0x10", 16},
    {"zeroBigX", u"0X1F", 31},
    {"zeroXzero", u"0x0", 0},
    {"plusHex", u"+$10", 16},
    {"negHex", u"-$10", -16},
    {"negX", u"-x1", -1},
    {"spaceHex", u"  $A", 10},
    {"hexLeadZeros", u"$00000000FF", 255},
    {"nineZeros", u"$000000000", 0},
    {"zerosThenEightF", u"0x00000000FFFFFFFF", -1},
};

// The row names become part of the test names, so within one table they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ParseIntegerAccepts, ::testing::ValuesIn(kAcceptRows), test::RowName());

struct RefuseRow {
    const char* name;
    TextView text;
    TextView message;
};

void PrintTo(const RefuseRow& row, std::ostream* out)
{
    *out << row.name;
}

class ParseIntegerRefuses : public ::testing::TestWithParam<RefuseRow> {};

TEST_P(ParseIntegerRefuses, WithTheTextAsPassed)
{
    try {
        // The value is kept so that a wrongly accepted row reports the number it was read as.
        const std::int32_t value = parseInteger(GetParam().text);
        ADD_FAILURE() << "accepted as " << value;
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), GetParam().message);
    }
}

// Each message quotes the whole text as passed, leading blanks and sign included. "$1FFFFFFFF"
// stops at its ninth digit because the pattern is already 0x1FFFFFFF, above 0x0FFFFFFF.
// "0x0000100000000" is the same case after its zeros: a 1 and eight more digits. "00x1" has no
// prefix, since only the first two characters are looked at, so it is read as decimal and fails on
// the x. Only U+0020 is skipped in front, hence the tab and U+00A0 rows. "decHuge" is refused as
// soon as the magnitude passes the limit, before 64 bits could overflow.
const RefuseRow kRefuseRows[] = {
    {"empty", u"", u"'' は整数ではありません"},
    {"spaces", u"   ", u"'   ' は整数ではありません"},
    {"plus", u"+", u"'+' は整数ではありません"},
    {"minus", u"-", u"'-' は整数ではありません"},
    {"dollar", u"$", u"'$' は整数ではありません"},
    {"x", u"x", u"'x' は整数ではありません"},
    {"zeroX", u"0x", u"'0x' は整数ではありません"},
    {"zeroBigX", u"0X", u"'0X' は整数ではありません"},
    {"minusDollar", u"-$", u"'-$' は整数ではありません"},
    {"trailSpace", u"1 ", u"'1 ' は整数ではありません"},
    {"innerSpace", u"1 2", u"'1 2' は整数ではありません"},
    {"signSpace", u"- 1", u"'- 1' は整数ではありません"},
    {"prefixSpace", u"$ 1", u"'$ 1' は整数ではありません"},
    {"tab", u"\t1", u"'\t1' は整数ではありません"},
    {"nbsp", u"\u00A01", u"'\u00A01' は整数ではありません"},
    {"fullWidth", u"\uFF11\uFF12", u"'\uFF11\uFF12' は整数ではありません"},
    {"twoSigns", u"--1", u"'--1' は整数ではありません"},
    {"signAfterPrefix", u"$-1", u"'$-1' は整数ではありません"},
    {"doublePrefix", u"$$1", u"'$$1' は整数ではありません"},
    {"zeroDollar", u"0$1", u"'0$1' は整数ではありません"},
    {"zeroZeroX", u"00x1", u"'00x1' は整数ではありません"},
    {"letterG", u"$FG", u"'$FG' は整数ではありません"},
    {"hexNoPrefix", u"FF", u"'FF' は整数ではありません"},
    {"zerosNoPrefix", u"00000000FF", u"'00000000FF' は整数ではありません"},
    {"nineSignificant", u"$1FFFFFFFF", u"'$1FFFFFFFF' は整数ではありません"},
    {"nineF", u"$FFFFFFFFF", u"'$FFFFFFFFF' は整数ではありません"},
    {"nineAfterZeros", u"0x0000100000000", u"'0x0000100000000' は整数ではありません"},
    {"decOver", u"2147483648", u"'2147483648' は整数ではありません"},
    {"decUnder", u"-2147483649", u"'-2147483649' は整数ではありません"},
    {"decHuge", u"99999999999999999999999", u"'99999999999999999999999' は整数ではありません"},
    {"semicolon", u"1;", u"'1;' は整数ではありません"},
    {"comment", u"$1 // x", u"'$1 // x' は整数ではありません"},
    {"point", u"1.0", u"'1.0' は整数ではありません"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseIntegerRefuses, ::testing::ValuesIn(kRefuseRows), test::RowName());

// The expected bytes are spelled as escapes, so the comparison does not depend on the encoding the
// compiler uses for narrow strings.
TEST(ParseInteger, ErrorTextInUtf8)
{
    try {
        parseInteger(u"$1FFFFFFFF");
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "'$1FFFFFFFF' \xE3\x81\xAF\xE6\x95\xB4\xE6\x95\xB0\xE3\x81\xA7\xE3\x81\xAF"
                     "\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93");
    }
}

// lines is a whole file, one entry a line; expected is in file order with duplicates kept.
struct TypeNamesRow {
    const char* name;
    std::vector<Text> lines;
    std::vector<Text> expected;
};

void PrintTo(const TypeNamesRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypeNamesRows : public ::testing::TestWithParam<TypeNamesRow> {};

TEST_P(TypeNamesRows, FindsBlocksInFileOrder)
{
    const TypeNamesRow& c = GetParam();
    // The empty filter keeps every listed type, so a row tests block finding alone.
    EXPECT_EQ(typeNames(LineList(c.lines), u"").toVector(), c.expected);
}

// "twoLines" is under the three-line minimum, while "headerSecondLast" adds a line in front and
// finds A. A header is matched by prefix at column 0: "types" counts, " type" and "Type" do not. A
// line may play two parts: in "nameLineIsHeader" the line "type X = E;" names the first block and
// opens a second one, named by "B = E;". In "headerThenHeader" the first block's name line is the
// bare "type", which has no "=", so only A is listed.
const TypeNamesRow kTypeNameRows[] = {
    {"empty", {}, {}},
    {"oneLine", {u"type"}, {}},
    {"twoLines", {u"type", u"  A = TOleEnum;"}, {}},
    {"headerLast", {u"x", u"y", u"type"}, {}},
    {"headerSecondLast", {u"x", u"type", u"  A = TOleEnum;"}, {u"A"}},
    {"typesPrefix", {u"types", u"  A = TOleEnum;", u""}, {u"A"}},
    {"blankBeforeType", {u" type", u"  A = TOleEnum;", u""}, {}},
    {"upperCaseType", {u"Type", u"  A = TOleEnum;", u""}, {}},
    {"nameLineNoEquals", {u"type", u"  A", u"  b = 1;", u""}, {}},
    {"blanksAroundName", {u"type", u" \t A \t= TOleEnum;", u""}, {u"A"}},
    {"innerBlankKept", {u"type", u"  A B = TOleEnum;", u""}, {u"A B"}},
    {"leadingEquals", {u"type", u"  = TOleEnum;", u""}, {u""}},
    {"firstEquals", {u"type", u"A = B = C;", u""}, {u"A"}},
    {"headerThenHeader", {u"type", u"type", u"A = E;", u""}, {u"A"}},
    {"nameLineIsHeader", {u"type", u"type X = E;", u"B = E;"}, {u"type X", u"B"}},
    {"duplicates", {u"type", u"A = E;", u"", u"type", u"A = E;", u""}, {u"A", u"A"}},
    {"fileOrder", {u"type", u"Zeta = E;", u"", u"junk", u"type", u"Alpha = E;", u""}, {u"Zeta", u"Alpha"}},
    {"blockWithoutBlank", {u"type", u"A = E;", u"a = 1;", u"type", u"B = E;", u"b = 2;"}, {u"A", u"B"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TypeNamesRows, ::testing::ValuesIn(kTypeNameRows), test::RowName());

struct TypeNamesFilterRow {
    const char* name;
    TextView filter;
    std::vector<Text> expected;
};

void PrintTo(const TypeNamesFilterRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypeNamesFilterRows : public ::testing::TestWithParam<TypeNamesFilterRow> {};

TEST_P(TypeNamesFilterRows, IsCaseInsensitiveForAsciiAndNotTrimmed)
{
    // The names differ in the blanks around them, two spaces or a tab in front and a space or
    // nothing before "=", because the filter sees those blanks.
    const LineList file(std::vector<Text>{
        u"type",
        u"  AcLineWeight = TOleEnum;",
        u"",
        u"type",
        u"  acColor = TOleEnum;",
        u"",
        u"type",
        u"\tACCOLORMETHOD= TOleEnum;",
        u"",
        u"type",
        u"  \u00e9tat = TOleEnum;",
        u"",
        u"type",
        u"  \u00c9TAT = TOleEnum;",
        u"",
    });
    const TypeNamesFilterRow& c = GetParam();
    EXPECT_EQ(typeNames(file, c.filter).toVector(), c.expected);
}

const TypeNamesFilterRow kTypeNamesFilterRows[] = {
    {"none", u"", {u"AcLineWeight", u"acColor", u"ACCOLORMETHOD", u"\u00e9tat", u"\u00c9TAT"}},
    {"lower", u"weight", {u"AcLineWeight"}},
    {"mixedCase", u"CoLoR", {u"acColor", u"ACCOLORMETHOD"}},
    {"blankCountsUntrimmed", u"T ", {u"AcLineWeight", u"\u00e9tat", u"\u00c9TAT"}},
    {"leadingBlanks", u"  A", {u"AcLineWeight", u"acColor"}},
    {"tab", u"\tA", {u"ACCOLORMETHOD"}},
    {"nonAsciiLower", u"\u00e9", {u"\u00e9tat"}},
    {"nonAsciiUpper", u"\u00c9", {u"\u00c9TAT"}},
    {"nonAsciiWithAscii", u"\u00e9TaT", {u"\u00e9tat"}},
    {"equalsNotInName", u"=", {}},
    {"noMatch", u"zzz", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TypeNamesFilterRows, ::testing::ValuesIn(kTypeNamesFilterRows), test::RowName());

// The block from the header's example plus the forms a constants file can hold.
const std::vector<Text> kWeightBlock = {
    u"type", u"  AcLineWeight = TOleEnum;", u"const", u"  acLnWtByLayer = $FFFFFFFF;", u"  acLnWt000 = $00000000;", u"",
};

// Row tables call this while they are being initialised and copy kWeightBlock, which therefore has
// to stay defined above them.
std::vector<Text> concat(std::initializer_list<std::vector<Text>> parts)
{
    std::vector<Text> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct ListingRow {
    const char* name;
    std::vector<Text> lines;
    TextView typeName;
    std::vector<Text> expected;
};

void PrintTo(const ListingRow& row, std::ostream* out)
{
    *out << row.name;
}

class ConstantListingRows : public ::testing::TestWithParam<ListingRow> {};

TEST_P(ConstantListingRows, ListsEveryMatchingBlock)
{
    const ListingRow& c = GetParam();
    // The input LineList is a temporary that is gone before out is compared, so the listing has to
    // put text of its own into out.
    LineList out;
    try {
        constantListing(LineList(c.lines), c.typeName, out);
    } catch (const Error& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(out.toVector(), c.expected);
}

// The key is the type name plus one space, searched anywhere in the raw name line. So "Color" also
// lists AcColor, "A" is found inside the braces of "X = E; { A }", and "A= E;" or a tab after A
// gives nothing. The empty name searches for a single space, which "= E;" holds and "\tT\t=E;"
// does not. A name line without "=" is not a listed type, yet its constants are still listed.
// Values are trimmed, lose one final ";" and are trimmed again, so "\t 3 ;\t" is read as 3.
const ListingRow kListingRows[] = {
    {"example", kWeightBlock, u"AcLineWeight", {u"acLnWtByLayer = -1", u"acLnWt000 = 0"}},
    {"twoLines", {u"type", u"A = E;"}, u"A", {}},
    {"headerSecondLast", {u"x", u"type", u"A = E;"}, u"A", {}},
    {"unknownType", kWeightBlock, u"AcColor", {}},
    {"values",
     {u"type", u"A = E;", u"a = $80000000;", u"b = $8FFFFFFF;", u"c = 12345;", u"d = -7;", u"e = 007;",
      u"f = $0000000001;", u"g = +5;", u"h = x1F;", u"i = 0X1f;", u"j = 2147483647;", u""},
     u"A",
     {u"a = -2147483648", u"b = -1879048193", u"c = 12345", u"d = -7", u"e = 7", u"f = 1", u"g = 5", u"h = 31",
      u"i = 31", u"j = 2147483647"}},
    {"semicolonOptional",
     {u"type", u"A = E;", u"a = $10", u"b = $10;", u"c = 1 ;", u" d=2; "},
     u"A",
     {u"a = 16", u"b = 16", u"c = 1", u"d = 2"}},
    {"blanksAroundNameAndValue", {u"type", u"A = E;", u"\t a b \t=\t 3 ;\t", u""}, u"A", {u"a b = 3"}},
    {"keywordLines",
     {u"type", u"A = E;", u"const", u"  begin", u"a = 1;", u"(* note *)", u"b = 2;", u""},
     u"A",
     {u"a = 1", u"b = 2"}},
    {"blankEndsBlock", {u"type", u"A = E;", u"a = 1;", u" \t ", u"b = 2;"}, u"A", {u"a = 1"}},
    {"runsToEndOfFile", {u"x", u"type", u"A = E;", u"a = 1;", u"b = 2;"}, u"A", {u"a = 1", u"b = 2"}},
    {"equalsFirstMember", {u"type", u"A = E;", u"= 5;", u""}, u"A", {u" = 5"}},
    {"nameLineWithoutEquals", {u"type", u"A B", u"a = 1;", u""}, u"A", {u"a = 1"}},
    {"keyAnywhere", {u"type", u"X = E; { A }", u"a = 1;", u""}, u"A", {u"a = 1"}},
    {"noSpaceAfterName", {u"type", u"A= E;", u"a = 1;", u"", u"type", u"A\t= E;", u"b = 2;", u""}, u"A", {}},
    {"twoBlocksInFileOrder",
     {u"type", u"A = E;", u"a = 1;", u"", u"type", u"B = E;", u"b = 2;", u"", u"type", u"A = E;", u"c = 3;", u""},
     u"A",
     {u"a = 1", u"c = 3"}},
    {"suffixListsBoth",
     {u"type", u"AcColor = E;", u"a = 1;", u"", u"type", u"Color = E;", u"b = 2;", u""},
     u"Color",
     {u"a = 1", u"b = 2"}},
    {"longerNameOnlyItself",
     {u"type", u"AcColor = E;", u"a = 1;", u"", u"type", u"Color = E;", u"b = 2;", u""},
     u"AcColor",
     {u"a = 1"}},
    {"emptyKeyIsOneSpace",
     {u"type", u"= E;", u"a = 1;", u"", u"type", u"\tT\t=E;", u"b = 2;", u"", u"type", u"U = E;", u"c = 3;", u""},
     u"",
     {u"a = 1", u"c = 3"}},
    {"typesHeader", {u"types", u"A = E;", u"a = 1;", u""}, u"A", {u"a = 1"}},
    {"blankBeforeHeader", {u" type", u"A = E;", u"a = 1;", u""}, u"A", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ConstantListingRows, ::testing::ValuesIn(kListingRows), test::RowName());

TEST(ConstantListing, AppendsToWhatOutHolds)
{
    LineList out{u"before"};
    constantListing(LineList(kWeightBlock), u"AcLineWeight", out);
    EXPECT_EQ(out.toVector(), (std::vector<Text>{u"before", u"acLnWtByLayer = -1", u"acLnWt000 = 0"}));
}

// expectedBefore is what out holds when the error is thrown, not the listing of a repaired file.
struct RefusedValueRow {
    const char* name;
    std::vector<Text> lines;
    TextView typeName;
    std::vector<Text> expectedBefore;
    TextView message;
};

void PrintTo(const RefusedValueRow& row, std::ostream* out)
{
    *out << row.name;
}

class ConstantListingRefusals : public ::testing::TestWithParam<RefusedValueRow> {};

TEST_P(ConstantListingRefusals, StopsAtTheFirstRefusedValue)
{
    const RefusedValueRow& c = GetParam();
    LineList out;
    try {
        constantListing(LineList(c.lines), c.typeName, out);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), c.message);
    }
    // Checked after the catch, because the lines appended before the throw must stay in out.
    EXPECT_EQ(out.toVector(), c.expectedBefore);
}

// Just one final ";" is dropped, so "$1;;" leaves "$1;", and "$2; // two" loses none because it
// does not end in one. A line is cut at its first "=", which makes "b = 1" the value of "a = b =
// 1;". In "runsIntoNextBlock" no blank line closes A's block: it passes over "type", then reads
// "AcLineWeight = TOleEnum;" as a constant whose value is refused. "laterBlocksNotListed" shows
// that the error ends the whole listing, not only the block it occurs in.
const RefusedValueRow kRefusedValueRows[] = {
    {"nineDigits",
     {u"type", u"A = E;", u"a = 1;", u"b = $1FFFFFFFF;", u"c = 3;", u""},
     u"A",
     {u"a = 1"},
     u"'$1FFFFFFFF' は整数ではありません"},
    {"doubleSemicolon", {u"type", u"A = E;", u"a = $1;;", u""}, u"A", {}, u"'$1;' は整数ではありません"},
    {"comment",
     {u"type", u"A = E;", u"a = 1;", u"b = $2; // two", u""},
     u"A",
     {u"a = 1"},
     u"'$2; // two' は整数ではありません"},
    {"emptyValue", {u"type", u"A = E;", u"a =", u""}, u"A", {}, u"'' は整数ではありません"},
    {"secondEquals", {u"type", u"A = E;", u"a = b = 1;", u""}, u"A", {}, u"'b = 1' は整数ではありません"},
    {"runsIntoNextBlock",
     concat({{u"type", u"A = E;", u"a = 1;", u"b = 2;"}, kWeightBlock}),
     u"A",
     {u"a = 1", u"b = 2"},
     u"'TOleEnum' は整数ではありません"},
    {"laterBlocksNotListed",
     {u"type", u"A = E;", u"a = 1;", u"", u"type", u"A = E;", u"b = x;", u"", u"type", u"A = E;", u"c = 3;", u""},
     u"A",
     {u"a = 1"},
     u"'x' は整数ではありません"},
    {"emptyKeyListsAll",
     concat({kWeightBlock, {u"type", u"B = E;", u"b =  ? ;", u""}}),
     u"",
     {u"acLnWtByLayer = -1", u"acLnWt000 = 0"},
     u"'?' は整数ではありません"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ConstantListingRefusals, ::testing::ValuesIn(kRefusedValueRows), test::RowName());

struct ValueFormRow {
    const char* name;
    std::int32_t value;
    TextView decimal;
    TextView hex;
};

void PrintTo(const ValueFormRow& row, std::ostream* out)
{
    *out << row.name;
}

class ValueFormRows : public ::testing::TestWithParam<ValueFormRow> {};

TEST_P(ValueFormRows, DecimalAndEightHexDigits)
{
    const ValueFormRow& c = GetParam();
    EXPECT_EQ(decimalText(c.value), c.decimal);
    EXPECT_EQ(hexText(c.value), c.hex);
}

// The hexadecimal form shows the 32-bit pattern, always "$" and eight digits. For 10 the lowest
// four bits give A and the other seven digits stay 0; a negative value is converted to unsigned
// first, so -1 gives eight Fs.
const ValueFormRow kValueFormRows[] = {
    {"zero", 0, u"0", u"$00000000"},
    {"ten", 10, u"10", u"$0000000A"},
    {"minusOne", -1, u"-1", u"$FFFFFFFF"},
    {"flag", 1073741824, u"1073741824", u"$40000000"},
    {"lowest", kMin, u"-2147483648", u"$80000000"},
    {"highest", kMax, u"2147483647", u"$7FFFFFFF"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ValueFormRows, ::testing::ValuesIn(kValueFormRows), test::RowName());

TEST(ValueForms, ConstantLineWritesTheDecimalForm)
{
    EXPECT_EQ(constantLine(u"acNeg", -1), u"acNeg = -1");
}

// Four types; the last holds a value that is not an integer between two that are.
const LineList kFilterFile(std::vector<Text>{
    u"type",
    u"  AcColor = TOleEnum;",
    u"const",
    u"  acRed = 1;",
    u"  acMagenta = 6;",
    u"  acByLayer = 256;",
    u"",
    u"type",
    u"  AcLineWeight = TOleEnum;",
    u"const",
    u"  acLnWtByLayer = $FFFFFFFF;",
    u"  acLnWt005 = 5;",
    u"",
    u"type",
    u"  AcObjectState = TOleEnum;",
    u"const",
    u"  acObjectStateLocked = $40000000;",
    u"  acObjectStateTop = $80000000;",
    u"",
    u"type",
    u"  AcBroken = TOleEnum;",
    u"const",
    u"  acBrokenOne = 7;",
    u"  acBrokenBad = $1FFFFFFFF;",
    u"  acBrokenAfter = 8;",
    u"",
});

// indices are positions in names, as TypeMatches::types holds them for typeNames().
std::vector<Text> namesOf(const LineList& names, const std::vector<std::uint32_t>& indices)
{
    std::vector<Text> out;
    for (const std::uint32_t i : indices)
        out.emplace_back(names[i]);
    return out;
}

// Constants are numbered through the whole table, not from 0 within each type.
std::vector<Text> constantNamesOf(const ConstantTable& table, const std::vector<std::uint32_t>& indices)
{
    std::vector<Text> out;
    for (const std::uint32_t i : indices)
        out.emplace_back(table.name(i));
    return out;
}

struct TypeFilterRow {
    const char* name;
    TextView filter;
    std::vector<Text> types;      // file order
    std::vector<Text> constants;  // matched by name or value
};

void PrintTo(const TypeFilterRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypeFilterRows : public ::testing::TestWithParam<TypeFilterRow> {};

TEST_P(TypeFilterRows, FindsTypesByNameConstantNameOrValue)
{
    // The table keeps views into the lines, so it is built on the file-scope object; a temporary
    // LineList would not compile.
    const ConstantTable table(kFilterFile);
    const TypeFilterRow& c = GetParam();
    const TypeMatches found = table.filter(c.filter);
    EXPECT_EQ(namesOf(table.typeNames(), found.types), c.types);
    EXPECT_EQ(constantNamesOf(table, found.constants), c.constants);
}

// Type names are searched with the filter as typed, so "  acc" needs the two leading blanks. Words
// must meet in one name: "color red" finds nothing, although the type AcColor has a constant
// acRed. A number matches by value, not by spelling: "$100" finds 256, while "$1FFFFFFFF" does not
// find acBrokenBad, whose value text is the same but has no value. "1 6" is two words, so neither
// is read as a number. "5" matches acLnWt005 by name and by value, and it is reported once. The
// rows 7 and 8 show that the bad value between them does not stop the search.
const TypeFilterRow kTypeFilterRows[] = {
    {"empty", u"", {u"AcColor", u"AcLineWeight", u"AcObjectState", u"AcBroken"}, {}},
    {"typeName", u"weight", {u"AcLineWeight"}, {}},
    {"typeNameBlanksUntrimmed", u"  acc", {u"AcColor"}, {}},
    {"blanksOnlyMatchNamesAsBefore", u" ", {u"AcColor", u"AcLineWeight", u"AcObjectState", u"AcBroken"}, {}},
    {"twoWordsInTypeName", u"ac weight", {u"AcLineWeight"}, {}},
    {"oneWordOfConstantName", u"magenta", {u"AcColor"}, {u"acMagenta"}},
    {"asciiCaseIgnored", u"MaGeNtA", {u"AcColor"}, {u"acMagenta"}},
    {"wordInSeveralTypes", u"by", {u"AcColor", u"AcLineWeight"}, {u"acByLayer", u"acLnWtByLayer"}},
    {"twoWordsOfConstantName", u"state locked", {u"AcObjectState"}, {u"acObjectStateLocked"}},
    {"wordsCutAtRunsOfBlanks", u"\tlnwt  \r 005 ", {u"AcLineWeight"}, {u"acLnWt005"}},
    {"wordsMustMeetInOneName", u"color red", {}, {}},
    {"decimal", u"6", {u"AcColor"}, {u"acMagenta"}},
    {"decimalAlsoInName", u"5", {u"AcLineWeight"}, {u"acLnWt005"}},
    {"negative", u"-1", {u"AcLineWeight"}, {u"acLnWtByLayer"}},
    {"dollar", u"$FFFFFFFF", {u"AcLineWeight"}, {u"acLnWtByLayer"}},
    {"dollarShort", u"$100", {u"AcColor"}, {u"acByLayer"}},
    {"zeroX", u"0x80000000", {u"AcObjectState"}, {u"acObjectStateTop"}},
    {"x", u"x40000000", {u"AcObjectState"}, {u"acObjectStateLocked"}},
    {"lowestDecimal", u"-2147483648", {u"AcObjectState"}, {u"acObjectStateTop"}},
    {"blanksAroundValue", u" 256 ", {u"AcColor"}, {u"acByLayer"}},
    {"outOfRange", u"2147483648", {}, {}},
    {"nineHexDigits", u"$1FFFFFFFF", {}, {}},
    {"notAnInteger", u"5a", {}, {}},
    {"twoValuesAreWords", u"1 6", {}, {}},
    {"beforeBadValue", u"7", {u"AcBroken"}, {u"acBrokenOne"}},
    {"afterBadValue", u"8", {u"AcBroken"}, {u"acBrokenAfter"}},
    {"badValueNameStillFound", u"bad", {u"AcBroken"}, {u"acBrokenBad"}},
    {"nothing", u"zzz", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TypeFilterRows, ::testing::ValuesIn(kTypeFilterRows), test::RowName());

// A's block runs on to the first blank line, so its range covers a, B and bx, while B's own block
// covers bx only. The two ranges overlap, and a match on bx must therefore keep both types. The
// value 2 also belongs to cx, which adds C.
TEST(TypeFilter, BlockRunningOnSharesTheNextBlocksConstants)
{
    const LineList lines{u"type", u"A = E;", u"a = 1;", u"type",    u"B = E;", u"bx = 2;",
                         u"",     u"type",   u"C = E;", u"cx = 2;", u""};
    const ConstantTable table(lines);
    EXPECT_EQ(constantNamesOf(table, table.listing(u"A")), (std::vector<Text>{u"a", u"B", u"bx"}));
    EXPECT_EQ(constantNamesOf(table, table.listing(u"B")), (std::vector<Text>{u"bx"}));
    const TypeMatches found = table.filter(u"bx");
    EXPECT_EQ(namesOf(table.typeNames(), found.types), (std::vector<Text>{u"A", u"B"}));
    EXPECT_EQ(namesOf(table.typeNames(), table.filter(u"2").types), (std::vector<Text>{u"A", u"B", u"C"}));
}

TEST(ConstantTable, KeepsValueTextsAndReadsValuesWithoutThrowing)
{
    const ConstantTable table(kFilterFile);
    // The types hold 3, 2, 2 and 3 constants, numbered in file order: index 3 is the first of
    // AcLineWeight and index 8 the middle one of AcBroken, whose value is refused.
    ASSERT_EQ(table.constantCount(), 10u);
    EXPECT_EQ(table.name(3), u"acLnWtByLayer");
    EXPECT_EQ(table.valueText(3), u"$FFFFFFFF");
    EXPECT_EQ(table.value(3), -1);
    EXPECT_EQ(table.valueText(8), u"$1FFFFFFFF");
    EXPECT_EQ(table.value(8), std::nullopt);
    try {
        table.valueOrThrow(8);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), u"'$1FFFFFFFF' は整数ではありません");
    }
    EXPECT_EQ(readInteger(u"-$FFFFFFFF"), 1);
    EXPECT_EQ(readInteger(u"1 "), std::nullopt);
}

// The type list's rows: what a filter keeps, in the order the types were sorted in once.
struct OrderRow {
    const char* name;
    const char16_t* filter;
    std::vector<Text> rows;
};

// Test names and failure reports name the row, not its bytes.
void PrintTo(const OrderRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypesInOrder : public ::testing::TestWithParam<OrderRow> {};

TEST_P(TypesInOrder, KeepsTheSortedOrder)
{
    const ConstantTable table(kFilterFile);
    // The locale is given here, so the expected rows are in en_US order. The sorted order is {3,
    // 0, 1, 2}, as AcBroken comes last in the file. The filter "acb" keeps {0, 3}, AcColor through
    // acByLayer and AcBroken by its own name, and the rows come out as 3, 0.
    const std::vector<std::uint32_t> order = sortedIndices(table.typeNames(), "en_US");
    EXPECT_EQ(namesOf(table.typeNames(), typesInOrder(order, table.filter(GetParam().filter).types)), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypesInOrder,
                         ::testing::Values(OrderRow{"emptyFilterListsEveryTypeSorted",
                                                    u"",
                                                    {u"AcBroken", u"AcColor", u"AcLineWeight", u"AcObjectState"}},
                                           OrderRow{"wordInSeveralTypes", u"by", {u"AcColor", u"AcLineWeight"}},
                                           OrderRow{"lastInFileSortsFirst", u"acb", {u"AcBroken", u"AcColor"}},
                                           OrderRow{"nothingKept", u"zzz", {}}),
                         test::RowName());

// GoogleTest registers the parameterized suite of this name under the prefix "Rows/", so this
// plain test does not clash with its fixture.
TEST(TypesInOrder, OrderDecidesNotTheKeptIndices)
{
    EXPECT_EQ(typesInOrder({2, 0, 1}, {0, 2}), (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(typesInOrder({1, 0}, {}), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(typesInOrder({}, {}), (std::vector<std::uint32_t>{}));
}

// The blank third line is enough, since a block may be without constants. The line lists are named
// variables because the table refuses temporaries.
TEST(ConstantTable, NeedsThreeLinesForABlock)
{
    const LineList two{u"type", u"A = E;"};
    const LineList three{u"type", u"A = E;", u""};
    EXPECT_FALSE(mayHoldTypeBlocks(two));
    EXPECT_TRUE(ConstantTable(two).typeNames().empty());
    EXPECT_TRUE(mayHoldTypeBlocks(three));
    EXPECT_EQ(ConstantTable(three).typeNames(), (LineList{u"A"}));
}

}  // namespace
}  // namespace vantrel
