// The list model under the name lists: which rows it shows, their text, and that every
// change reaches a view as one reset.

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "name_list_model.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// Reads each row through rowCount() and data(), the calls a view makes, and leaves out
// displayText(), which the first test compares on its own.
QStringList rows(const NameListModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.data(model.index(row), Qt::DisplayRole).toString());
    return result;
}

// The lower-case form of É stays É in the tests below, the empty name still takes a row, and the
// last name is stored in mixed case so that both display forms differ from an all-upper list.
const LineList kList{u"VLA-GET-É", u"CAR", u"", u"vl-Mixed"};

TEST(NameListModel, ShowsRowsAsAskedWithTheirDisplayForm)
{
    struct Case {
        const char* name;
        // No value means showAll(), while an empty vector is a request for zero rows; the case
        // named none depends on keeping the two apart.
        std::optional<std::vector<std::uint32_t>> indices;
        bool keepCase;
        QStringList expected;
    };
    const Case cases[] = {
        {"allLower", std::nullopt, false, {u"vla-get-É"_s, u"car"_s, u""_s, u"vl-mixed"_s}},
        {"allAsStored", std::nullopt, true, {u"VLA-GET-É"_s, u"CAR"_s, u""_s, u"vl-Mixed"_s}},
        {"someLower", std::vector<std::uint32_t>{1, 3}, false, {u"car"_s, u"vl-mixed"_s}},
        {"someAsStored", std::vector<std::uint32_t>{0, 2}, true, {u"VLA-GET-É"_s, u""_s}},
        {"none", std::vector<std::uint32_t>{}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameListModel model;
        if (c.indices)
            model.showIndices(kList, *c.indices, c.keepCase);
        else
            model.showAll(kList, c.keepCase);
        EXPECT_EQ(model.rowCount(), c.expected.size());
        EXPECT_EQ(rows(model), c.expected);
        // displayText() has to give the same string as the display role, including for the empty
        // name.
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.displayText(row), c.expected[row]);
    }
}

TEST(NameListModel, RowsAnswerTheirMarksThroughTheRoles)
{
    // Indexed like kList: VLA-GET-É and vl-Mixed are missing from the other system.
    const std::vector<bool> missing{true, false, false, true};
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        bool keepCase;
        std::vector<Text> words;
        // One entry per shown row, not per name of kList: indices 0, 1, 3 pick missing[0],
        // missing[1], missing[3], that is true, false, true.
        std::vector<bool> marked;
        std::vector<TextSpans> spans;
    };
    // A span is a start and a length in the row's text: GET follows the four units of VLA-, so it
    // is {4, 3}. CA and AR in CAR overlap and keep a span each. Words meet the stored text, not
    // the displayed one, so MIXED finds nothing in vl-Mixed and only the hyphen at 2 is marked.
    const Case cases[] = {
        {"noWords", {0, 1, 3}, false, {}, {true, false, true}, {{}, {}, {}}},
        {"oneWord", {0, 1}, false, {u"GET"}, {true, false}, {{{4, 3}}, {}}},
        {"everyOccurrence", {0}, true, {u"-"}, {true}, {{{3, 1}, {7, 1}}}},
        {"overlapping", {1}, true, {u"CA", u"AR"}, {false}, {{{0, 2}, {1, 2}}}},
        {"storedLowerCaseNotFound", {3}, false, {u"MIXED", u"-"}, {true}, {{{2, 1}}}},
        {"nonAscii", {0}, false, {u"-\u00c9"}, {true}, {{{7, 2}}}},
        {"emptyWordIgnored", {1}, true, {u""}, {false}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameListModel model;
        model.showIndices(kList, c.indices, c.keepCase, {&missing, Query{c.words}});
        // This has to stop the test on a mismatch, because the loop below uses the row number as
        // an index into marked and spans.
        ASSERT_EQ(model.rowCount(), static_cast<int>(c.indices.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const auto r = static_cast<std::size_t>(row);
            EXPECT_EQ(model.data(model.index(row), MissingRole).toBool(), c.marked[r]) << row;
            EXPECT_EQ(model.data(model.index(row), MatchSpansRole).value<TextSpans>(), c.spans[r]) << row;
        }
    }
    // Without marks and words passed in, the two roles still answer, with false and with an empty
    // span list.
    NameListModel unmarked;
    unmarked.showAll(kList, true);
    EXPECT_FALSE(unmarked.data(unmarked.index(0), MissingRole).toBool());
    EXPECT_TRUE(unmarked.data(unmarked.index(0), MatchSpansRole).value<TextSpans>().isEmpty());
}

TEST(NameListModel, AnswersOnlyTheDisplayRoleOfExistingRows)
{
    NameListModel model;
    model.showAll(kList, true);
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);  // a list: rows have no children
}

TEST(NameListModel, EveryChangeIsOneResetAndNoRowInsertions)
{
    NameListModel model;
    // The spies are attached before the first change, since a spy records only what is emitted
    // after it was made.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    model.showAll(kList, false);
    model.showIndices(kList, {0, 1}, true);
    model.clear();
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(removals.count(), 0);
}

}  // namespace
}  // namespace vantrel::app::test
