#include "vantrel/text/folded_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "vantrel/test_support.h"

namespace vantrel {
namespace {

const FoldedNameKey kFixedKeys[] = {foldedNameKey(1), foldedNameKey(0x5EED)};
const FoldedNameKey kKeys[] = {kFixedKeys[0], kFixedKeys[1], runFoldedNameKey()};

struct PairCase {
    const char* name;
    TextView a;
    TextView b;
    bool equal;
};

void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << c.name;
}

// The equality, its zero-ended form, the set and, for equal names, the hash agree on every
// pair; names that differ also differ in hash under the fixed keys.
class FoldedPairRows : public ::testing::TestWithParam<PairCase> {};

TEST_P(FoldedPairRows, AgreeOnEquality)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(foldedNamesEqual(c.a, c.b), c.equal);
    EXPECT_EQ(foldedNamesEqual(c.b, c.a), c.equal);
    const Text a(c.a), b(c.b);  // each followed by its U+0000
    if (a.find(u'\0') == Text::npos && b.find(u'\0') == Text::npos) {
        EXPECT_EQ(foldedZeroEndedEqual(a.c_str(), b.c_str()), c.equal);
    }
    const LineList list{c.a};
    EXPECT_EQ(FoldedNameSet(list).contains(c.b), c.equal);
    for (const FoldedNameKey& key : kKeys) {
        if (c.equal) {
            EXPECT_EQ(foldedNameHash(c.a, key), foldedNameHash(c.b, key));
        }
    }
    // Under a fixed key only: under the run's own, two names meet with a chance of 2^-64.
    for (const FoldedNameKey& key : kFixedKeys) {
        if (!c.equal) {
            EXPECT_NE(foldedNameHash(c.a, key), foldedNameHash(c.b, key));
        }
    }
}

const PairCase kPairRows[] = {
    {"sameSpelling", u"vla-get-name", u"vla-get-name", true},
    {"mixedCase", u"vla-Get-NAME", u"VLA-get-name", true},
    {"oneLetter", u"a", u"A", true},
    {"bothEmpty", u"", u"", true},
    {"atAndBacktick", u"A@B", u"a`b", false},
    {"bracketAndBrace", u"[CAR]", u"{car}", false},
    {"caretAndTilde", u"^", u"~", false},
    {"backslashAndBar", u"X\\Y", u"x|y", false},
    {"accentedLetters", u"\u00c9COLE", u"\u00e9cole", false},
    {"latinExtended", u"\u0141\u0141\u0141\u0141", u"\u0161\u0161\u0161\u0161", false},  // low bytes 'A' and 'a'
    {"topBitUnits", u"\u8041\u8041\u8041\u8041", u"\u8061\u8061\u8061\u8061", false},
    {"digitsAndPunctuation", u"0-9_*", u"0-9_*", true},
    {"prefix", u"CAR", u"CARS", false},
    {"emptyAndOne", u"", u"a", false},
    {"nulInside", TextView(u"A\0B", 3), TextView(u"a\0b", 3), true},
};

INSTANTIATE_TEST_SUITE_P(Rows, FoldedPairRows, ::testing::ValuesIn(kPairRows), test::RowName());

// Every code unit in every lane of a word folds as upperAscii folds it alone.
TEST(FoldedNames, WordFoldMatchesUnitFoldForEveryUnit)
{
    for (std::uint32_t c = 0; c <= 0xFFFF; ++c) {
        const std::uint64_t unit = c, folded = upperAscii(static_cast<char16_t>(c));
        for (unsigned lane = 0; lane < 4; ++lane) {
            const std::uint64_t others = 0x0061007A0040007Bu & ~(std::uint64_t{0xFFFF} << 16 * lane);
            const std::uint64_t foldedOthers = 0x0041005A0040007Bu & ~(std::uint64_t{0xFFFF} << 16 * lane);
            ASSERT_EQ(folded_detail::upperAsciiWord(others | unit << 16 * lane), foldedOthers | folded << 16 * lane)
                << "unit " << c << " lane " << lane;
        }
    }
}

// Names of 0 to 40 units, so that a change at each position falls in the eight-unit steps,
// the four-unit tail or the short tail: a letter's case changes nothing, '@' for '`' does.
TEST(FoldedNames, EveryPositionOfEveryLengthCounts)
{
    const FoldedNameKey key = foldedNameKey(7);
    for (std::size_t n = 0; n <= 40; ++n) {
        Text name;
        for (std::size_t i = 0; i < n; ++i)
            name.push_back(static_cast<char16_t>((i % 3 == 0 ? u'a' : u'A') + i % 26));
        const std::uint64_t hash = foldedNameHash(name, key);
        EXPECT_NE(hash, 0u);
        for (std::size_t p = 0; p < n; ++p) {
            SCOPED_TRACE("length " + std::to_string(n) + ", position " + std::to_string(p));
            Text otherCase = name;
            otherCase[p] = static_cast<char16_t>(otherCase[p] ^ 0x20);
            EXPECT_TRUE(foldedNamesEqual(name, otherCase));
            EXPECT_EQ(foldedNameHash(otherCase, key), hash);
            Text at = name, backtick = name;
            at[p] = u'@';
            backtick[p] = u'`';
            EXPECT_FALSE(foldedNamesEqual(at, backtick));
            EXPECT_NE(foldedNameHash(at, key), foldedNameHash(backtick, key));
            EXPECT_NE(foldedNameHash(at, key), hash);
        }
    }
}

TEST(FoldedNames, KeysDifferBySeed)
{
    EXPECT_NE(foldedNameHash(u"CAR", foldedNameKey(1)), foldedNameHash(u"CAR", foldedNameKey(2)));
    EXPECT_EQ(foldedNameHash(u"CAR", foldedNameKey(1)), foldedNameHash(u"car", foldedNameKey(1)));
    EXPECT_EQ(&runFoldedNameKey(), &runFoldedNameKey());
}

TEST(FoldedNames, SetHoldsDistinctNamesIgnoringOnlyAsciiCase)
{
    const LineList list{u"VLA-GET-NAME", u"\u00c9", u"A", u"a"};
    const FoldedNameSet set(list);
    EXPECT_TRUE(set.contains(u"vla-get-name"));
    EXPECT_TRUE(set.contains(u"a"));
    EXPECT_FALSE(set.contains(u"\u00e9"));
    EXPECT_FALSE(set.contains(u"VLA-GET-NAM"));
    EXPECT_FALSE(set.contains(u""));
    EXPECT_LE(FoldedNameSet(LineList{}).longestProbe(), 1u);
    EXPECT_FALSE(FoldedNameSet(LineList{}).contains(u""));
}

// 100,000 names of 20 units that differ only in which of 17 places hold '@' and which '`':
// a hash that folded those two together would put them all in one chain.
TEST(FoldedNames, NamesDifferingInAtAndBacktickSpreadOut)
{
    constexpr std::size_t kNames = 100'000;
    LineList names;
    for (std::size_t i = 0; i < kNames; ++i) {
        Text name = u"VLA";
        for (unsigned bit = 0; bit < 17; ++bit)
            name.push_back((i >> bit & 1) != 0 ? u'`' : u'@');
        names.push_back(name);
    }
    for (const FoldedNameKey& key : kFixedKeys) {
        std::unordered_set<std::uint64_t> hashes;
        for (const TextView name : names)
            hashes.insert(foldedNameHash(name, key));
        EXPECT_EQ(hashes.size(), kNames);
        const FoldedNameSet set(names, key);
        // At most half full, a spread hash keeps every chain short: a few tens of slots.
        EXPECT_LE(set.longestProbe(), 40u);
        EXPECT_TRUE(set.contains(names[kNames - 1]));
        EXPECT_TRUE(set.contains(u"vla@@@@@@@@@@@@@@@@@"));
        EXPECT_FALSE(set.contains(u"VLA@@@@@@@@@@@@@@@@A"));
    }
}

}  // namespace
}  // namespace vantrel
