#include "vantrel/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_EQ(names, LineList(c.expected)) << c.name << ": storage";
    }
}

// Many names with long shared beginnings and ties: the result is in order, stable, and
// holds exactly the names given.
TEST(SortNames, ManyNames)
{
    std::vector<Text> names;
    for (unsigned i = 0; i < 5000; ++i) {
        const unsigned v = i * 7919U % 5000U;
        Text name = u"VLA-GET-PROPERTY-";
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
    ASSERT_EQ(list.size(), names.size());

    // Reference: a stable sort by the case-folded name (ASCII digits, letters and "-").
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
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

}  // namespace
}  // namespace vantrel
