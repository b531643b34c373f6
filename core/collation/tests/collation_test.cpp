/*
 * Checks the name sort against hand-written answers for single collation rules, and against
 * reference orders worked out separately over generated names. A reference is a std::stable_sort
 * of indices, by ASCII-folded text in one test and by ucol_strcoll at secondary strength in the
 * others, so the placing of ties is compared as well as the order. The generated names come from
 * fixed arithmetic or fixed seeds, so a failing list comes back the same on the next run. The last
 * test sorts nothing: it checks a property of ICU's root collation.
 */
#include "vantrel/collation/collation.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/uenum.h>
#include <unicode/uset.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/test_support.h"

namespace vantrel {
namespace {

// One row of the table. expected holds the same names as names, and names that tie under the
// locale must stand there in their input order, since the sort is stable.
struct SortCase {
    const char* name;
    const char* locale;
    std::vector<Text> names;
    std::vector<Text> expected;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of SortCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SortCase& row, std::ostream* out)
{
    *out << row.name;
}

class SortNamesRows : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortNamesRows, ByLocaleIgnoringCase)
{
    const SortCase& c = GetParam();
    LineList names(c.names);
    sortNames(names, c.locale);
    EXPECT_EQ(names.toVector(), c.expected);
    // Compares the list itself with one built directly from the expected names, on top of the
    // comparison of contents above.
    EXPECT_EQ(names, LineList(c.expected)) << "storage";
    std::vector<Text> byIndex;
    // The indices refer to c.names as given, not to the list sorted above, so this call gets a
    // fresh list in the original order. For the row "example" they are 2, 3, 1, 4, 0.
    for (const std::uint32_t i : sortedIndices(LineList(c.names), c.locale))
        byIndex.push_back(c.names[i]);
    EXPECT_EQ(byIndex, c.expected) << "sortedIndices";
}

// Most rows pin one rule. With "en-u-kn" digits compare by value, so "A10" follows "a9". With
// "en-u-ka-shifted" punctuation carries no weight at this strength: "a-b" ties with "ab" and stays
// behind it, while "a_c" compares as "ac". In Frisian "y" differs from "i" only in its secondary
// weight, so "y" comes before "iz". Control characters are ignored, so U+0002 sorts like an empty
// name. The two kana tie rows give the same pair in both orders, which shows a tie and not a fixed
// order.
const SortCase kSortRows[] = {
    {"example", "", {u"cdr", u"CAR", u"_X", u"ABS", u"car"}, {u"_X", u"ABS", u"CAR", u"car", u"cdr"}},
    {"caseIgnored", "", {u"b", u"A", u"a", u"B"}, {u"A", u"a", u"b", u"B"}},
    {"tiesKeepOrder", "", {u"car", u"CAR", u"Car", u"abs", u"cAr"}, {u"abs", u"car", u"CAR", u"Car", u"cAr"}},
    {"emptyFirst", "", {u"A", u"", u"_", u""}, {u"", u"", u"_", u"A"}},
    {"prefixFirst",
     "",
     {u"VLA-GET-NAMES", u"VLA-GET-NAME", u"VLA-GET"},
     {u"VLA-GET", u"VLA-GET-NAME", u"VLA-GET-NAMES"}},
    {"longCommonPrefix",
     "",
     {u"VLA-GET-ACTIVE-Z", u"vla-get-active-a", u"VLA-GET-ACTIVE-A"},
     {u"vla-get-active-a", u"VLA-GET-ACTIVE-A", u"VLA-GET-ACTIVE-Z"}},
    {"digitsBeforeLetters", "", {u"B", u"1", u"A"}, {u"1", u"A", u"B"}},
    {"accentsCount", "", {u"\u00E9", u"e", u"f", u"E"}, {u"e", u"E", u"\u00E9", u"f"}},
    {"rootUmlaut", "", {u"z", u"\u00E4", u"a"}, {u"a", u"\u00E4", u"z"}},
    {"german", "de", {u"z", u"\u00C4", u"a", u"A"}, {u"a", u"A", u"\u00C4", u"z"}},
    {"swedish", "sv", {u"z", u"\u00E4", u"a"}, {u"a", u"z", u"\u00E4"}},
    {"swedishWithCodeset", "sv_SE", {u"\u00E4", u"z"}, {u"z", u"\u00E4"}},
    {"rootHan", "", {u"\u4E9C", u"\u4E00"}, {u"\u4E00", u"\u4E9C"}},
    {"japaneseHan", "ja", {u"\u4E00", u"\u4E9C"}, {u"\u4E9C", u"\u4E00"}},
    {"japaneseKanaTie", "ja", {u"\u30A2", u"\u3042", u"\u30A4"}, {u"\u30A2", u"\u3042", u"\u30A4"}},
    {"japaneseKanaTieOtherOrder", "ja", {u"\u3042", u"\u30A2"}, {u"\u3042", u"\u30A2"}},
    {"unknownLocaleIsRoot", "xx_YY", {u"b", u"_", u"A"}, {u"_", u"A", u"b"}},
    {"czechCh", "cs", {u"ch", u"i", u"H", u"c"}, {u"c", u"H", u"ch", u"i"}},
    {"danishAa", "da", {u"aa", u"z", u"ab"}, {u"ab", u"z", u"aa"}},
    {"turkishDotlessI", "tr", {u"j", u"i", u"I", u"h"}, {u"h", u"I", u"i", u"j"}},
    {"frisianYAfterI", "fy", {u"z", u"y", u"I", u"iz", u"i", u"j"}, {u"I", u"i", u"y", u"iz", u"j", u"z"}},
    {"shiftedPunctuation", "en-u-ka-shifted", {u"a_c", u"ab", u"a-b"}, {u"ab", u"a-b", u"a_c"}},
    {"numeric", "en-u-kn", {u"A10", u"a9", u"A1"}, {u"A1", u"a9", u"A10"}},
    {"controlIgnored", "", {u"b", u"a\u0001", u"\u0002", u"a"}, {u"\u0002", u"a\u0001", u"a", u"b"}},
    {"single", "", {u"X"}, {u"X"}},
    {"none", "", {}, {}},
};

// The last argument generates the name of each instance. googletest requires these names to be
// unique and made of ASCII letters, digits and underscores, and the row names keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, SortNamesRows, ::testing::ValuesIn(kSortRows), test::RowName());

// Many names with long shared beginnings and ties: the result is in order, stable, and
// holds exactly the names given.
TEST(SortNames, ManyNames)
{
    std::vector<Text> names;
    for (unsigned i = 0; i < 5000; ++i) {
        // 7919 and 5000 share no factor, so v takes each value from 0 to 4999 once, in scattered
        // order: i = 1 gives 2919, i = 2 gives 838.
        const unsigned v = i * 7919U % 5000U;
        Text name = u"VLA-GET-PROPERTY-";
        // Writes v % 1000 in decimal without leading zeros. The shared beginning is 17 characters
        // long and each digit goes in right behind it, pushing the earlier ones along: 919 grows
        // as "9", "19", "919". The test for the end comes after the insertion, so 0 still yields
        // one digit. Five values of v share each number.
        for (unsigned d = v % 1000;; d /= 10) {
            name.insert(name.begin() + 17, static_cast<char16_t>(u'0' + d % 10));
            if (d < 10)
                break;
        }
        // Odd values get a lower-case name, so v = 2919 gives "vla-get-property-919". Neighbours
        // in the sorted list then differ in case, and a sort that looked at case would separate
        // them.
        if (v % 2 != 0)
            for (char16_t& ch : name)
                if (ch >= u'A' && ch <= u'Z')
                    ch = static_cast<char16_t>(ch + 32);
        names.push_back(name);
    }
    LineList list(names);
    sortNames(list, "");
    ASSERT_EQ(list.size(), names.size());

    // Reference: a stable sort by the case-folded name (ASCII digits, letters and "-").
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Plain code unit order on the folded text serves as the reference because the names differ
    // only in their digits once case is gone.
    const auto folded = [&](std::size_t i) {
        Text f = names[i];
        for (char16_t& ch : f)
            if (ch >= u'a' && ch <= u'z')
                ch = static_cast<char16_t>(ch - 32);
        return f;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return folded(a) < folded(b); });
    // ASSERT stops at the first wrong position, since one misplaced name would shift many of those
    // behind it.
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(list[i], names[order[i]]) << i;
}

// Names that share long beginnings, end within or just past the first eight-byte steps of
// their sort keys, differ only in case or accents or not at all: every way the sort can tie. The result is the
// collator's own order, a stable sort by ucol_strcoll at secondary strength.
TEST(SortNames, SameAsStableSortByCollator)
{
    const Text stems[] = {u"",
                          u"A",
                          u"VLA",
                          u"VLA-GET-",
                          u"VLA-GET-ACT",
                          u"VLA-GET-ACTIVE",
                          u"vla-get-active-",
                          u"VLAX-GET-PROPERTY-",
                          u"\u00C9T\u00C9-",
                          u"ETE-",
                          u"_",
                          u"A B",
                          u"\u30A2\u30A4-"};
    const Text tails[] = {u"", u"X", u"x", u"\u00E9", u"E", u"e", u"1", u"10", u"-", u"ZZ", u"zz", u"Q-R"};
    std::vector<Text> names;
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps at 32 bits. It returns the upper 16 bits, because
    // the low bits of such a generator repeat after short periods.
    const auto next = [&seed] { return seed = seed * 1103515245U + 12345U, seed >> 16; };
    for (int i = 0; i < 6000; ++i) {
        Text name = stems[next() % std::size(stems)];
        // Adds none to three tails, so bare stems, and with the first stem empty names, turn up
        // many times as exact duplicates.
        for (unsigned parts = next() % 4; parts > 0; --parts)
            name += tails[next() % std::size(tails)];
        names.push_back(name);
    }

    for (const char* locale : {"", "de", "ja"}) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open(locale, &status), &ucol_close);
        // U_SUCCESS also accepts ICU's warnings, such as the one for falling back to another
        // locale's data. Only a real error ends the test, before the collator is used.
        ASSERT_TRUE(U_SUCCESS(status)) << locale;
        // Secondary strength lets accents count and case not. The default, tertiary, would order
        // "x" and "X" and leave no case ties to check.
        ucol_setStrength(collator.get(), UCOL_SECONDARY);
        std::vector<std::size_t> order(names.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const auto* x = reinterpret_cast<const UChar*>(names[a].data());
            const auto* y = reinterpret_cast<const UChar*>(names[b].data());
            // Only UCOL_LESS counts as before. Equal names answer false both ways round, which
            // stable_sort takes as a tie. The lengths are passed, so the comparison needs no
            // terminating zero.
            return ucol_strcoll(collator.get(), x, static_cast<int32_t>(names[a].size()), y,
                                static_cast<int32_t>(names[b].size())) == UCOL_LESS;
        });
        // Large enough for the radix pass; a small slice takes the comparison sort.
        for (const std::size_t size : {names.size(), std::size_t{600}}) {
            std::vector<Text> input(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(size));
            // The stable order of a slice is the reference order restricted to its indices.
            std::vector<Text> want;
            std::vector<std::uint32_t> wantIndices;
            // For example, an order of 4, 0, 2 cut to size 3 leaves 0, 2. The indices stay valid
            // because the slice is the front of names.
            for (const std::size_t i : order)
                if (i < size) {
                    want.push_back(names[i]);
                    wantIndices.push_back(static_cast<std::uint32_t>(i));
                }
            const LineList list(input);
            const LineList copy = sortedNames(list, locale);
            EXPECT_EQ(list, LineList(input)) << locale << " " << size << ": input untouched";
            EXPECT_EQ(copy.toVector(), want) << locale << " " << size;
            LineList inPlace(input);
            sortNames(inPlace, locale);
            // sortNames and sortedNames must agree as lists, and copy has already been checked
            // against the reference.
            EXPECT_EQ(inPlace, copy) << locale << " " << size << ": sortNames";
            EXPECT_EQ(sortedIndices(list, locale), wantIndices) << locale << " " << size << ": sortedIndices";
        }
    }
}

using Collator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

Collator secondaryCollator(const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale, &status), &ucol_close);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns one.
    EXPECT_TRUE(U_SUCCESS(status)) << locale;
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// The names in a stable sort by ucol_strcoll.
std::vector<Text> stableSortByCollator(const std::vector<Text>& names, const UCollator* collator)
{
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ucol_strcoll(collator, reinterpret_cast<const UChar*>(names[a].data()),
                            static_cast<int32_t>(names[a].size()), reinterpret_cast<const UChar*>(names[b].data()),
                            static_cast<int32_t>(names[b].size())) == UCOL_LESS;
    });
    std::vector<Text> sorted;
    for (const std::size_t i : order)
        sorted.push_back(names[i]);
    return sorted;
}

// ASCII names of every kind a list can hold: long shared beginnings, case variants, digits,
// every ASCII punctuation and control character, the pairs that some languages sort as one
// letter, empty names, exact duplicates and names that begin others.
std::vector<Text> asciiNames(std::uint32_t seed)
{
    std::vector<Text> pieces = {u"ch", u"CH", u"Ch",  u"cH",   u"aa",   u"Aa",      u"AA", u"ll",
                                u"LL", u"lj", u"ny",  u"dzs",  u"cs",   u"th",      u"ae", u"oe",
                                u"10", u"9",  u"007", u"GET-", u"get-", u"PROPERTY"};
    // Adds each character from U+0001 to U+007F as a piece of its own, 127 in all. U+0000 is left
    // out.
    for (char16_t c = 1; c < 0x80; ++c)
        pieces.emplace_back(1, c);
    const Text stems[] = {u"",      u"",  u"VLA-GET-", u"vla-get-", u"Vla-Get-", u"VLAX-",
                          u"ACAD_", u"C", u"c",        u"I",        u"i",        u"A"};
    const auto next = [&seed] { return seed = seed * 1103515245U + 12345U, seed >> 16; };
    std::vector<Text> names;
    while (names.size() < 3000) {
        const unsigned kind = next() % 16;
        // About one name in sixteen repeats an earlier one and about one in sixteen is cut from
        // one. The check for an empty list keeps the remainder from dividing by zero.
        if (kind == 0 && !names.empty()) {
            names.push_back(names[next() % names.size()]);  // a duplicate
        } else if (kind == 1 && !names.empty()) {
            // other refers into names, which push_back may reallocate. substr makes its own string
            // first, so the reference is not needed after that. The length runs from 0 to the
            // whole name, so the result can be empty or another duplicate.
            const Text& other = names[next() % names.size()];  // the beginning of another name
            names.push_back(other.substr(0, next() % (other.size() + 1)));
        } else {
            Text name = stems[next() % std::size(stems)];
            for (unsigned parts = next() % 5; parts > 0; --parts)
                name += pieces[next() % pieces.size()];
            names.push_back(name);
        }
    }
    return names;
}

// ASCII names sorted as the collator sorts them, where its keys are short-cut and
// where the short cut does not hold: contractions, a dotless i, ASCII letters that differ
// only in their secondary weight (Frisian and Lithuanian "y" after "i"), shifted punctuation,
// French accents, numbers by value, and one name beyond ASCII in the list.
TEST(SortNames, AsciiNamesSameAsStableSortByCollator)
{
    struct Row {
        const char* name;
        const char* locale;
        bool oneNameBeyondAscii;
    };
    const Row rows[] = {
        {"root", "", false},
        {"english", "en", false},
        {"german", "de", false},
        {"japanese", "ja", false},
        {"swedish", "sv", false},
        {"turkish", "tr", false},
        {"frisian", "fy", false},
        {"lithuanian", "lt", false},
        {"danish", "da", false},
        {"czech", "cs", false},
        {"hungarian", "hu", false},
        {"spanishTraditional", "es@collation=traditional", false},
        {"serbianLatinImports", "sr-Latn", false},
        {"frenchCanada", "fr_CA", false},
        {"shifted", "en-u-ka-shifted", false},
        {"shiftedKeyword", "en@colAlternate=shifted", false},
        {"numeric", "en-u-kn", false},
        {"rootBeyondAscii", "", true},
        {"japaneseBeyondAscii", "ja", true},
    };
    std::uint32_t seed = 2024;
    for (const Row& row : rows) {
        // Each row moves the seed on by one and so sorts a different list. Adding or removing a
        // row changes the names of the rows after it.
        std::vector<Text> names = asciiNames(seed++);
        // Position 1234 lies inside the full list but beyond the slice of 300, so for these rows
        // the small slice is still pure ASCII and only the full list mixes.
        if (row.oneNameBeyondAscii)
            names.insert(names.begin() + 1234, u"VLA-GET-\u00C9T\u00C9");
        const Collator collator = secondaryCollator(row.locale);
        // Large enough for the radix pass; a small slice takes the comparison sort.
        for (const std::size_t size : {names.size(), std::size_t{300}}) {
            const std::vector<Text> input(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(size));
            LineList list(input);
            sortNames(list, row.locale);
            EXPECT_EQ(list.toVector(), stableSortByCollator(input, collator.get())) << row.name << " " << size;
        }
    }
}

// The same for every collation ICU holds (each locale's types too), over fewer names.
TEST(SortNames, AsciiNamesInEveryInstalledCollation)
{
    std::vector<std::string> locales;
    for (int32_t i = 0; i < ucol_countAvailable(); ++i) {
        const std::string locale = ucol_getAvailable(i);
        locales.push_back(locale);
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<UEnumeration, decltype(&uenum_close)> types(
            ucol_getKeywordValuesForLocale("collation", locale.c_str(), false, &status), &uenum_close);
        ASSERT_TRUE(U_SUCCESS(status)) << locale;
        // uenum_next returns null at the end. Each remaining type becomes a locale of its own
        // beside the plain one, as in "es@collation=traditional".
        for (const char* type = uenum_next(types.get(), nullptr, &status); type != nullptr && U_SUCCESS(status);
             type = uenum_next(types.get(), nullptr, &status))
            if (std::string_view(type) != "standard" && std::string_view(type).substr(0, 7) != "private")
                locales.push_back(locale + "@collation=" + type);
    }
    // Guards against an ICU with little collation data, with which the loop below would pass after
    // checking next to nothing.
    ASSERT_GT(locales.size(), 100U);
    std::vector<Text> names = asciiNames(99);
    names.resize(600);
    for (const std::string& locale : locales) {
        // The list is built anew for each locale. Sorting the previous result again would change
        // the input order, and with it the expected order of ties.
        LineList list(names);
        sortNames(list, locale);
        const Collator collator = secondaryCollator(locale.c_str());
        EXPECT_EQ(list.toVector(), stableSortByCollator(names, collator.get())) << locale;
    }
}

// The short cut for ASCII names takes every collation's ASCII characters to map on their own
// unless its tailoring says otherwise: true of the root collation.
TEST(SortNames, RootMapsEachAsciiCharacterAlone)
{
    const Collator collator = secondaryCollator("");
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<USet, decltype(&uset_close)> contractions(uset_openEmpty(), &uset_close);
    const std::unique_ptr<USet, decltype(&uset_close)> expansions(uset_openEmpty(), &uset_close);
    // The argument true also collects mappings that depend on the preceding characters, not just
    // contractions proper.
    ucol_getContractionsAndExpansions(collator.get(), contractions.get(), expansions.get(), true, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (int32_t i = 0; i < uset_getItemCount(contractions.get()); ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        UChar text[64];
        const int32_t length = uset_getItem(contractions.get(), i, &start, &end, text, 64, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        // uset_getItem returns 0 for a range of single characters and leaves text unset, so the
        // length has to be tested first. For a string it returns the length, and two ASCII units
        // at its start would mean that a pair of ASCII characters sorts as a unit.
        EXPECT_FALSE(length >= 2 && text[0] < 0x80 && text[1] < 0x80) << "contraction " << i;
    }
    // A character in expansions maps to more than one collation element, so it would not stand for
    // a single weight in a key.
    for (UChar32 c = 1; c < 0x80; ++c)
        EXPECT_FALSE(uset_contains(expansions.get(), c)) << c;
}

}  // namespace
}  // namespace vantrel
