// The plain texts beside the function lists: what the dropped files are called in the footers
// and beside the search box, and the footers' tooltip.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>

#include "fixture.h"
#include "footer_text.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// A fixed locale keeps the expected digit grouping independent of the machine: 1200 reads "1,200"
// wherever the tests run.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(FooterSides, EachListCountsWhatTheOtherSystemLacks)
{
    EXPECT_EQ(otherSide(FunctionSide::nanoCad), FunctionSide::bricsCad);
    EXPECT_EQ(otherSide(FunctionSide::bricsCad), FunctionSide::nanoCad);
    EXPECT_EQ(systemName(FunctionSide::nanoCad), u"nanoCAD"_s);
    EXPECT_EQ(systemName(FunctionSide::bricsCad), u"BricsCAD"_s);
}

// One file gives its name less a .lsp ending in either case, unless nothing would remain, as with
// ".lsp" itself; two or more give a count.
TEST(DroppedFrom, NamesTheOneFileWithoutItsExtensionOrCountsThem)
{
    struct Row {
        const char* name;
        std::vector<Text> files;
        QLocale locale;
        QString expected;
    };
    // The last row repeats one name 1234 times and still expects 1234, so equal names are counted
    // and not merged.
    const Row rows[] = {
        {"oneFile", {u"go.lsp"}, kEnglish, u"go"_s},
        {"upperCaseExtension", {u"GO2.LSP"}, kEnglish, u"GO2"_s},
        {"nothingButTheExtension", {u".lsp"}, kEnglish, u".lsp"_s},
        {"twoFiles", {u"a.lsp", u"b.lsp"}, kEnglish, u"2 files"_s},
        {"countInTheUsersDigits", std::vector<Text>(1234, u"a.lsp"), QLocale(QLocale::German, QLocale::Germany),
         u"1.234 files"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(droppedFrom(row.files, row.locale), row.expected);
    }
}

// Rooms measured in the test's own font: the width of fit, less some pixels.
TEST(DroppedFilesLabel, TakesTheRoomBesideTheSearchBox)
{
    const QFontMetrics metrics(QApplication::font());
    struct Row {
        const char* name;
        std::vector<Text> files;
        QString fit;
        int less;
        QString expected;  // "~" stands for a name shortened in its middle, checked apart
    };
    // The room for "routines-of-blocks" is one pixel short, so even the name without its extension
    // must be cut. A count is kept whole instead: with room for "3" alone, "3 files" still comes
    // back.
    const Row rows[] = {
        {"wholeName", {u"blocks.lsp"}, u"blocks.lsp"_s, 0, u"blocks.lsp"_s},
        {"withoutItsExtension", {u"blocks.lsp"}, u"blocks"_s, 0, u"blocks"_s},
        {"shortenedInItsMiddle", {u"routines-of-blocks.lsp"}, u"routines-of-blocks"_s, 1, u"r~s"_s},
        {"filesCounted", {u"a.lsp", u"b.lsp", u"c.lsp"}, u"3 files"_s, 0, u"3 files"_s},
        {"countNeverShortened", {u"a.lsp", u"b.lsp", u"c.lsp"}, u"3"_s, 0, u"3 files"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int room = metrics.horizontalAdvance(row.fit) - row.less;
        const QString label = droppedFilesLabel(row.files, metrics, room, kEnglish);
        if (!row.expected.contains(u'~')) {
            EXPECT_EQ(label, row.expected);
            continue;
        }
        // "r~s" splits into "r" and "s": the label must keep both ends and hold an ellipsis, while
        // the letters between depend on the font.
        const QStringList sides = row.expected.split(u'~');
        EXPECT_TRUE(label.startsWith(sides[0]) && label.endsWith(sides[1]) && label.contains(QChar(0x2026)))
            << label.toStdString();
        // Checked for shortened names alone, since a whole count may be wider than its room.
        EXPECT_LE(metrics.horizontalAdvance(label), room) << label.toStdString();
    }
}

TEST(CalledNamesTip, NamesTheFilesWhatEachSystemLacksAndWhatNeitherHolds)
{
    CalledNames one;
    one.files = {u"go.lsp"};
    one.notInNanoCad = {u"cdr"};
    one.inNeither = {u"defun", u"lm:get"};
    EXPECT_EQ(calledNamesTip(one, FunctionSide::nanoCad, kEnglish),
              u"Names called in go.lsp\nnanoCAD lacks 1: cdr\nIn neither list: defun, lm:get"_s);
    // notInBricsCad is empty, so the middle line says "none of them"; the last line does not
    // depend on the side asked for.
    EXPECT_EQ(calledNamesTip(one, FunctionSide::bricsCad, kEnglish),
              u"Names called in go.lsp\nBricsCAD lacks none of them\nIn neither list: defun, lm:get"_s);
    // Until these two are set the tip has no Check line, as the texts above show.
    one.globals = 1200;
    one.unused = 2;
    EXPECT_EQ(
        calledNamesTip(one, FunctionSide::nanoCad, kEnglish),
        u"Names called in go.lsp\nnanoCAD lacks 1: cdr\nIn neither list: defun, lm:get\nCheck: 1,200 global, 2 unused"_s);

    CalledNames many;
    // Of 1,025 files the tip names the first 20 and counts the rest: 1025 - 20 = 1005. Both
    // numbers are grouped by the locale.
    for (int i = 1; i <= 1025; ++i)
        many.files.push_back(u"f%1.lsp"_s.arg(i).toStdU16String());
    many.notInBricsCad = {u"car"};
    QStringList first;
    for (int i = 1; i <= 20; ++i)
        first.append(u"f%1.lsp"_s.arg(i));
    // inNeither is empty here, so its line is left out altogether.
    EXPECT_EQ(calledNamesTip(many, FunctionSide::bricsCad, kEnglish),
              u"Names called in 1,025 files: "_s + first.join(u", "_s) + u" and 1,005 more\nBricsCAD lacks 1: car"_s);
    EXPECT_EQ(calledFilesLine({u"a.lsp", u"b.lsp"}, kEnglish), u"Names called in 2 files: a.lsp, b.lsp"_s);
}

}  // namespace
}  // namespace vantrel::app::test
