/*
 * Checks sortNames and sortedNames in three ways: small lists with hand-written results per
 * locale, a large generated list against a stable sort of case-folded names, and a mixed list
 * against ICU's own collator. Names that differ only in case count as equal and must keep their
 * input order, so the expected results depend on the order of the input as well as on the names.
 */
#include "vantrel/collation.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vantrel {
namespace {

struct SortCase {
    const char* name;
    const char* locale;
    std::vector<Text> names;
    std::vector<Text> expected;
};

TEST(SortNames, ByLocaleIgnoringCase)
{
    const SortCase cases[] = {
        {"example", "", {u"cdr", u"CAR", u"_X", u"ABS", u"car"}, {u"_X", u"ABS", u"CAR", u"car", u"cdr"}},
        {"caseIgnored", "", {u"b", u"A", u"a", u"B"}, {u"A", u"a", u"b", u"B"}},
        {"tiesKeepOrder", "", {u"car", u"CAR", u"Car", u"abs", u"cAr"}, {u"abs", u"car", u"CAR", u"Car", u"cAr"}},
        {"emptyFirst", "", {u"A", u"", u"_", u""}, {u"", u"", u"_", u"A"}},
        {"prefixFirst", "", {u"VLA-GET-NAMES", u"VLA-GET-NAME", u"VLA-GET"}, {u"VLA-GET", u"VLA-GET-NAME", u"VLA-GET-NAMES"}},
        {"longCommonPrefix", "", {u"VLA-GET-ACTIVE-Z", u"vla-get-active-a", u"VLA-GET-ACTIVE-A"},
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
        {"single", "", {u"X"}, {u"X"}},
        {"none", "", {}, {}},
    };
    for (const auto& c : cases) {
        LineList names(c.names);
        sortNames(names, c.locale);
        EXPECT_EQ(names.toVector(), c.expected) << c.name;
        // The list itself must also equal one built afresh from the expected names, not just give
        // the same names when read out.
        EXPECT_EQ(names, LineList(c.expected)) << c.name << ": storage";
    }
}

// Many names with long shared beginnings and ties: the result is in order, stable, and
// holds exactly the names given.
TEST(SortNames, ManyNames)
{
    std::vector<Text> names;
    for (unsigned i = 0; i < 5000; ++i) {
        // 7919 and 5000 share no factor, so v takes each value from 0 to 4999 once, in scattered
        // order. The largest product, about 39.6 million, fits in 32 bits.
        const unsigned v = i * 7919U % 5000U;
        Text name = u"VLA-GET-PROPERTY-";
        // Digits go in lowest first, each at index 17, just past the prefix, so 123 ends up
        // reading 123. The exit test sits at the end so that 0 still gives one digit. Five values
        // of v share each number: 7, 1007, 2007, 3007 and 4007 give five equal names.
        for (unsigned d = v % 1000; ; d /= 10) {
            name.insert(name.begin() + 17, static_cast<char16_t>(u'0' + d % 10));
            if (d < 10)
                break;
        }
        if (v % 2 != 0)
            for (char16_t& ch : name)
                if (ch >= u'A' && ch <= u'Z')
                    ch = static_cast<char16_t>(ch + 32);
        names.push_back(name);
    }
    LineList list(names);
    sortNames(list, "");
    // Fatal, because the last loop indexes the list by the positions of names.
    ASSERT_EQ(list.size(), names.size());

    // Reference: a stable sort by the case-folded name (ASCII digits, letters and "-").
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Numbers compare as text here, so 10 comes before 2.
    const auto folded = [&](std::size_t i) {
        Text f = names[i];
        for (char16_t& ch : f)
            if (ch >= u'a' && ch <= u'z')
                ch = static_cast<char16_t>(ch - 32);
        return f;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return folded(a) < folded(b); });
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(list[i], names[order[i]]) << i;
}

// Names that share long beginnings, end within or just past the first eight-byte steps of
// their sort keys, differ only in case or accents or not at all: every way the sort can tie. The result is the
// collator's own order, a stable sort by ucol_strcoll at secondary strength.
TEST(SortNames, SameAsStableSortByCollator)
{
    const Text stems[] = {u"", u"A", u"VLA", u"VLA-GET-", u"VLA-GET-ACT", u"VLA-GET-ACTIVE", u"vla-get-active-",
                          u"VLAX-GET-PROPERTY-", u"\u00C9T\u00C9-", u"ETE-", u"_", u"A B", u"\u30A2\u30A4-"};
    const Text tails[] = {u"", u"X", u"x", u"\u00E9", u"E", u"e", u"1", u"10", u"-", u"ZZ", u"zz", u"Q-R"};
    std::vector<Text> names;
    std::uint32_t seed = 12345;
    // The fixed start value gives the same names on every run. The unsigned product may wrap,
    // which is well defined, and the upper 16 bits are used because the low bits of such a
    // generator repeat in short cycles.
    const auto next = [&seed] { return seed = seed * 1103515245U + 12345U, seed >> 16; };
    for (int i = 0; i < 6000; ++i) {
        Text name = stems[next() % std::size(stems)];
        // Adds zero to three tails; the empty stem with none gives an empty name.
        for (unsigned parts = next() % 4; parts > 0; --parts)
            name += tails[next() % std::size(tails)];
        names.push_back(name);
    }

    for (const char* locale : {"", "de", "ja"}) {
        UErrorCode status = U_ZERO_ERROR;
        // The collator is closed however the test ends, also when a fatal assertion returns early.
        const std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open(locale, &status), &ucol_close);
        ASSERT_TRUE(U_SUCCESS(status)) << locale;
        // Secondary strength compares base letters and accents but not case.
        ucol_setStrength(collator.get(), UCOL_SECONDARY);
        std::vector<std::size_t> order(names.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const auto* x = reinterpret_cast<const UChar*>(names[a].data());
            const auto* y = reinterpret_cast<const UChar*>(names[b].data());
            // Equal names give false in both directions, so stable_sort leaves them in input
            // order.
            return ucol_strcoll(collator.get(), x, static_cast<int32_t>(names[a].size()), y,
                                static_cast<int32_t>(names[b].size())) == UCOL_LESS;
        });
        // Large enough for the radix pass; a small slice takes the comparison sort.
        for (const std::size_t size : {names.size(), std::size_t{600}}) {
            std::vector<Text> input(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(size));
            // The stable order of a slice is the reference order restricted to its indices.
            std::vector<Text> want;
            // Dropping indices outside the slice leaves the others in stable order: with size 600,
            // the order 700, 5, 650, 12 becomes names 5 and 12.
            for (const std::size_t i : order)
                if (i < size)
                    want.push_back(names[i]);
            const LineList list(input);
            const LineList copy = sortedNames(list, locale);
            EXPECT_EQ(list, LineList(input)) << locale << " " << size << ": input untouched";
            EXPECT_EQ(copy.toVector(), want) << locale << " " << size;
            LineList inPlace(input);
            sortNames(inPlace, locale);
            EXPECT_EQ(inPlace, copy) << locale << " " << size << ": sortNames";
        }
    }
}

}  // namespace
}  // namespace vantrel
