#include "vantrel/missing_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

TEST(MissingNames, MarksNamesTheOtherListLacks)
{
    struct Case {
        const char* name;
        LineList names;
        LineList other;
        std::vector<bool> missing;  // of names; and of other, by the same rule, below
    };
    const Case cases[] = {
        {"exact", {u"CAR", u"CDR"}, {u"CDR"}, {true, false}},
        {"asciiCaseIgnored", {u"vla-get-name", u"GetVar"}, {u"VLA-GET-NAME", u"getvar"}, {false, false}},
        {"nonAsciiCaseKept", {u"\u00c9COLE", u"\u00e9cole"}, {u"\u00e9COLE"}, {true, false}},
        {"fullWidthNotFolded", {u"\uff41"}, {u"\uff21"}, {true}},
        {"japanese", {u"関数名", u"検索"}, {u"検索"}, {true, false}},
        {"lengthDiffers", {u"CAR", u"CA"}, {u"CARS", u"C"}, {true, true}},
        {"duplicatesInNames", {u"A", u"A", u"B"}, {u"a"}, {false, false, true}},
        {"duplicatesInOther", {u"A", u"B"}, {u"B", u"b", u"B"}, {true, false}},
        {"blankName", {u"", u" "}, {u""}, {false, true}},
        {"emptyOther", {u"A", u"A"}, {}, {true, true}},
        {"emptyNames", {}, {u"A"}, {}},
        {"bothEmpty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const MissingNames both = findMissingNames(c.names, c.other);
        EXPECT_EQ(both.first, c.missing) << c.name;
        // Each direction answers the same as the other direction with the lists swapped.
        EXPECT_EQ(both.second, findMissingNames(c.other, c.names).first) << c.name;
    }
}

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

}  // namespace
}  // namespace vantrel
