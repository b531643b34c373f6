#include "vantrel/search/missing_names.h"

#include <gtest/gtest.h>

#include "vantrel/test_support.h"

#include <random>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vantrel {
namespace {

using namespace std::string_view_literals;

struct MissingRow {
    const char* name;
    LineList names;
    LineList other;
    std::vector<bool> missing;  // of names; and of other, by the same rule, below
};

void PrintTo(const MissingRow& row, std::ostream* out)
{
    *out << row.name;
}

class MissingNamesRows : public ::testing::TestWithParam<MissingRow> {};

TEST_P(MissingNamesRows, MarksNamesTheOtherListLacks)
{
    const MissingRow& c = GetParam();
    const MissingNames both = findMissingNames(c.names, c.other);
    EXPECT_EQ(both.first, c.missing);
    // Each direction answers the same as the other direction with the lists swapped.
    EXPECT_EQ(both.second, findMissingNames(c.other, c.names).first);
}

const MissingRow kMissingRows[] = {
    {"exact", {u"CAR", u"CDR"}, {u"CDR"}, {true, false}},
    {"asciiCaseIgnored", {u"vla-get-name", u"GetVar"}, {u"VLA-GET-NAME", u"getvar"}, {false, false}},
    {"nonAsciiCaseKept", {u"\u00c9COLE", u"\u00e9cole"}, {u"\u00e9COLE"}, {true, false}},
    {"fullWidthNotFolded", {u"\uff41"}, {u"\uff21"}, {true}},
    {"japanese", {u"関数名", u"検索"}, {u"検索"}, {true, false}},
    {"lengthDiffers", {u"CAR", u"CA"}, {u"CARS", u"C"}, {true, true}},
    {"duplicatesInNames", {u"A", u"A", u"B"}, {u"a"}, {false, false, true}},
    {"duplicatesInOther", {u"A", u"B"}, {u"B", u"b", u"B"}, {true, false}},
    {"blankName", {u"", u" "}, {u""}, {false, true}},
    {"nulIsACodeUnit", {u"CA\0R"sv, u"CA"sv, u"AB\0CD"sv}, {u"ca\0r"sv, u"CA\0"sv, u"AB\0XY"sv}, {false, true, true}},
    {"emptyOther", {u"A", u"A"}, {}, {true, true}},
    {"emptyNames", {}, {u"A"}, {}},
    {"bothEmpty", {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, MissingNamesRows, ::testing::ValuesIn(kMissingRows), test::RowName());

// Many names hash into one table: every name of one half is found, none of the other.
TEST(MissingNames, FindsEveryNameOfALargeList)
{
    LineList names;
    LineList other;
    for (int i = 0; i < 20000; ++i) {
        const Text name = u"VLA-NAME-" + fromUtf8(std::to_string(i));
        names.push_back(name);
        if (i % 2 == 0)
            other.push_back(lowerText(name));
    }
    const MissingNames missing = findMissingNames(names, other);
    ASSERT_EQ(missing.first.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(missing.first[i], i % 2 == 1) << toUtf8(names[i]);
    EXPECT_EQ(missing.second, std::vector<bool>(other.size(), false));
}

// Random short names over an alphabet that holds ASCII letters in both cases, non-ASCII
// letters in both cases (which must not fold) and pairs of other units that differ only in
// bit 0x20 like ASCII case ('@' and '`', '[' and '{', '_' and U+007F, '-' and U+000D), checked
// against a plain set of the upper-cased names. Lengths up to nine cover every remainder of
// four code units.
TEST(MissingNames, AgreesWithASetOfUpperCasedNames)
{
    // Small alphabets give many equal names, the full one few.
    const std::u16string alphabets[] = {
        u"aA\u00e9\u00c9",
        u"aAbB\u00e9\u00c9@`[{_\u007f",
        u"aAbBzZ\u00e9\u00c9\u03b1\u0391@`[{_\u007f-\r09\u691c",
    };
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> length(0, 9);
    for (const std::u16string& alphabet : alphabets) {
        std::uniform_int_distribution<std::size_t> unit(0, alphabet.size() - 1);
        LineList lists[2];
        for (LineList& list : lists) {
            for (int i = 0; i < 3000; ++i) {
                Text name(length(rng), u' ');
                for (char16_t& c : name)
                    c = alphabet[unit(rng)];
                list.push_back(name);
            }
        }
        std::unordered_set<Text> upper[2];
        for (int side = 0; side < 2; ++side)
            for (const TextView name : lists[side])
                upper[side].insert(upperText(name));
        const MissingNames missing = findMissingNames(lists[0], lists[1]);
        const std::vector<bool>* marks[2] = {&missing.first, &missing.second};
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(marks[side]->size(), lists[side].size());
            for (std::size_t i = 0; i < lists[side].size(); ++i)
                ASSERT_EQ((*marks[side])[i], upper[1 - side].count(upperText(lists[side][i])) == 0)
                    << "alphabet " << toUtf8(alphabet) << ", side " << side << ", " << toUtf8(lists[side][i]);
        }
    }
}

}  // namespace
}  // namespace vantrel
