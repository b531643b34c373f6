// The CONST tab at work: the type filter over constants' names and values, the highlighted
// and annotated listing, copying names, and the tab's keyboard, driven by real key presses
// and mouse clicks on the window's controls.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "fixture.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// AcColor holds 28 constants, more than Memo1 shows at once, with acMagenta on line 26.
// AcBad's second value is not an integer.
QByteArray constTabFile()
{
    QByteArray file = "type\n  AcColor = TOleEnum;\nconst\n  acByBlock = 0;\n  acRed = 1;\n";
    for (int i = 1; i <= 24; ++i)
        file +=
            "  acFiller" + QByteArray::number(i).rightJustified(2, '0') + " = " + QByteArray::number(100 + i) + ";\n";
    file += "  acMagenta = $00000006;\n  acWhite = 7;\n\n";
    file += "type\n  AcLineWeight = TOleEnum;\nconst\n  acLnWtByLayer = $FFFFFFFF;\n  acLnWt005 = 5;\n\n";
    file += "type\n  AcBad = TOleEnum;\nconst\n  acOne = 1;\n  acHuge = $1FFFFFFFF;\n\n";
    return file;
}

class ConstTab : public WindowTest {
protected:
    std::unique_ptr<TForm73> openConstTab()
    {
        writeSampleFiles();
        writeFile(u"Vantrel.txt"_s, constTabFile());
        auto form = openWindow();
        form->Edit1->setFocus(Qt::TabFocusReason);
        return form;
    }
};

QString lineOf(const ConstantMemo& memo, int line)
{
    return memo.document()->findBlockByNumber(line).text();
}

TEST_F(ConstTab, FilterListsTypesByWhatTheyHoldAndHighlightsTheLines)
{
    struct Case {
        const char* name;
        QString typed;
        QStringList types;
        std::vector<int> highlighted;  // lines of the first type's listing
        QStringList errors;
        bool fromTop = false;  // the listing is shown from its first line
    };
    const QString bad = u"'$1FFFFFFFF' は整数ではありません."_s;
    const Case cases[] = {
        {"typeNameOnly", u"weight"_s, {u"AcLineWeight"_s}, {}, {}},
        {"constantName", u"magenta"_s, {u"AcColor"_s}, {26}, {}},
        {"twoWordsOfConstantNames", u"FILLER 2"_s, {u"AcColor"_s}, {3, 13, 21, 22, 23, 24, 25}, {}, true},
        {"hexValue", u"$FFFFFFFF"_s, {u"AcLineWeight"_s}, {0}, {}, true},
        {"decimalValueAndNames", u"5"_s, {u"AcColor"_s, u"AcLineWeight"_s}, {6, 16}, {}, true},
        {"valueBesideABadOne", u"1"_s, {u"AcBad"_s, u"AcColor"_s}, {0}, {bad}, true},
        {"nothing", u"zz"_s, {}, {}, {}},
    };
    const auto form = openConstTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Edit1->clear();
        errors_.clear();
        QTest::keyClicks(form->Edit1, c.typed);
        EXPECT_EQ(rowsOf(*form->ListBox1), c.types);
        EXPECT_EQ(form->Memo1->highlightedLines(), c.highlighted);
        EXPECT_EQ(errors_.texts(), c.errors);
        if (c.highlighted.empty())
            continue;
        // The first highlighted line holds the cursor and is in view, with two lines before it.
        const int first = c.highlighted.front();
        EXPECT_EQ(form->Memo1->textCursor().blockNumber(), first);
        for (int line = std::max(0, first - 2); line <= first; ++line) {
            const QTextCursor at(form->Memo1->document()->findBlockByNumber(line));
            EXPECT_TRUE(form->Memo1->viewport()->rect().contains(form->Memo1->cursorRect(at))) << "line " << line;
        }
        EXPECT_EQ(form->Memo1->verticalScrollBar()->value() == 0, c.fromTop);
    }
    form->Edit1->clear();
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcBad"_s, u"AcColor"_s, u"AcLineWeight"_s}));
    EXPECT_TRUE(form->Memo1->highlightedLines().empty());
}

// Whether any pixel of the image, in the columns from left and the rows of rect, differs from
// the rect's bottom-right background pixel.
bool inkInRight(const QImage& image, const QRect& line, int left)
{
    const QRgb background = image.pixel(image.width() - 1, line.center().y());
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = left; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

TEST_F(ConstTab, HexFormIsDrawnBesideTheLineButNotPartOfItsText)
{
    writeSampleFiles();
    const auto form = openWindow();
    ConstantMemo& memo = *form->Memo1;
    ASSERT_EQ(memo.toPlainText(), u"acFalse = 0\nacTrue = -1"_s);
    EXPECT_EQ(memo.annotationAt(0), u"$00000000"_s);
    EXPECT_EQ(memo.annotationAt(1), u"$FFFFFFFF"_s);

    // A line typed by the user, and a listing line the user changed, have none.
    memo.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, u"x = 5"_s);
    EXPECT_EQ(memo.toPlainText(), u"acFalse = 0\nacTrue = -1\nx = 5"_s);
    EXPECT_TRUE(memo.annotationAt(2).isEmpty());
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Delete);
    EXPECT_TRUE(memo.annotationAt(0).isEmpty());
    EXPECT_EQ(memo.annotationAt(1), u"$FFFFFFFF"_s);

    // Drawn: ink at the right end of the listing line, none at that of the typed line.
    const QImage pixels = memo.viewport()->grab().toImage();
    const QTextCursor typed(memo.document()->findBlockByNumber(2));
    const QTextCursor listed(memo.document()->findBlockByNumber(1));
    const int annotationLeft = pixels.width() - 40;
    EXPECT_TRUE(inkInRight(pixels, memo.cursorRect(listed), annotationLeft));
    EXPECT_FALSE(inkInRight(pixels, memo.cursorRect(typed), annotationLeft));
}

TEST_F(ConstTab, ListingStopsBeforeABadValueAndThoseLinesAreAnnotated)
{
    const auto form = openConstTab();
    ASSERT_EQ(form->ListBox1->selectedText(), u"AcBad"_s);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acOne = 1"_s);
    EXPECT_EQ(form->Memo1->annotationAt(0), u"$00000001"_s);
    EXPECT_EQ(errors_.texts(), QStringList({u"'$1FFFFFFFF' は整数ではありません."_s}));
}

QPoint lineCentre(const ConstantMemo& memo, int line)
{
    const QRect at = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(line)));
    return {at.left() + 10, at.center().y()};
}

QPoint rowCentre(const ListBox& box, int row)
{
    return box.visualRect(box.names()->index(row)).center();
}

// The type list says why it is empty: a filter that finds nothing, or a constants file
// without any enumeration; Escape in the filter box empties it.
TEST_F(ConstTab, EmptyTypeListSaysWhyAndEscapeEmptiesTheFilter)
{
    const auto form = openConstTab();
    EXPECT_EQ(form->ListBox1->emptyText(), QString());
    QTest::keyClicks(form->Edit1, u"zz"_s);
    EXPECT_TRUE(rowsOf(*form->ListBox1).isEmpty());
    EXPECT_EQ(form->ListBox1->emptyText(), u"No match"_s);
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_EQ(form->Edit1->text(), QString());
    EXPECT_TRUE(form->Edit1->hasFocus());
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcBad"_s, u"AcColor"_s, u"AcLineWeight"_s}));
    EXPECT_EQ(form->ListBox1->emptyText(), QString());

    for (const QByteArray& file :
         {QByteArray("// an import without enumerations\r\nconst\r\n  x = 1;\r\n"), QByteArray()}) {
        writeFile(u"Vantrel.txt"_s, file);
        const auto bare = openWindow();
        EXPECT_TRUE(rowsOf(*bare->ListBox1).isEmpty());
        EXPECT_EQ(bare->ListBox1->emptyText(), u"No enumeration in Vantrel.txt"_s);
        QTest::keyClicks(bare->Edit1, u"ac"_s);
        EXPECT_EQ(bare->ListBox1->emptyText(), u"No enumeration in Vantrel.txt"_s);
    }
}

// A listing with lines wider than Memo1: two long names, then a short one.
QByteArray wideLinesFile()
{
    return "type\n  AcWide = TOleEnum;\nconst\n"
           "  acTheFirstVeryLongConstantNameOfAnImport = $00000001;\n"
           "  acTheSecondVeryLongConstantNameOfAnImport = $00000002;\n"
           "  acShort = $00000003;\n\n";
}

QImage rowsOf(const QImage& image, const QRect& rows)
{
    return image.copy(0, rows.top(), image.width(), rows.height());
}

// A sideways scroll (End on a long line) draws the hex forms again where they belong: what
// the window's backing store holds is what a fresh paint of Memo1 gives.
TEST_F(ConstTab, HexFormsRepaintWhereTheyBelongAfterASidewaysScroll)
{
    writeSampleFiles();
    writeFile(u"Vantrel.txt"_s, wideLinesFile());
    const auto form = openWindow();
    ConstantMemo& memo = *form->Memo1;
    ASSERT_EQ(memo.annotationAt(2), u"$00000003"_s);
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, lineCentre(memo, 0));
    QTest::keyClick(&memo, Qt::Key_End);
    ASSERT_GT(memo.horizontalScrollBar()->value(), 0);
    QCoreApplication::processEvents();

    const QPoint origin = memo.viewport()->mapTo(form.get(), QPoint(0, 0));
    const QImage stored =
        form->screen()
            ->grabWindow(form->winId(), origin.x(), origin.y(), memo.viewport()->width(), memo.viewport()->height())
            .toImage();
    if (stored.isNull())
        GTEST_SKIP() << "this platform gives no image of a window";
    const QImage fresh = memo.viewport()->grab().toImage();
    // The rows of the lines without the caret: the second and the short third.
    const QRect second = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(1)));
    const QRect third = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(2)));
    const QRect rows(0, second.top(), 1, third.bottom() - second.top() + 1);
    EXPECT_EQ(rowsOf(stored.convertToFormat(QImage::Format_RGB32), rows),
              rowsOf(fresh.convertToFormat(QImage::Format_RGB32), rows));
}

// A line wider than Memo1 shows no hex form over its name or value, before and after a
// sideways scroll: its pixels are those of the same line without a hex form. Nor does a line
// that leaves too little room for the whole hex form at its right; the short line shows its
// hex form.
TEST_F(ConstTab, HexFormNeverCoversALineWiderThanThePane)
{
    writeSampleFiles();
    const auto form = openWindow();
    const ConstantMemo& shown = *form->Memo1;
    // A name whose line ends 30 pixels before the right edge, where no hex form fits whole.
    QString tight = u"acTight"_s;
    while (QFontMetrics(shown.font()).horizontalAdvance(tight + u"x = 1"_s) < shown.viewport()->width() - 30)
        tight += u'x';
    const auto memoWith = [&](bool annotated) {
        auto memo = std::make_unique<ConstantMemo>();
        memo->setFont(shown.font());
        memo->setPalette(shown.palette());
        memo->setFrameShape(shown.frameShape());
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->resize(shown.size());
        const QString hex = annotated ? u"$00000001"_s : QString();
        memo->showListing(
            {{u"acTheFirstVeryLongConstantNameOfAnImport = 1"_s, u"acTheFirstVeryLongConstantNameOfAnImport"_s, hex},
             {u"acShort = 1"_s, u"acShort"_s, hex},
             {tight + u" = 1"_s, tight, hex}});
        memo->show();
        return memo;
    };
    const auto annotated = memoWith(true);
    const auto plain = memoWith(false);
    const QRect wide = annotated->cursorRect(QTextCursor(annotated->document()->findBlockByNumber(0)));
    const QRect narrow = annotated->cursorRect(QTextCursor(annotated->document()->findBlockByNumber(1)));
    const auto pixels = [](const ConstantMemo& memo) {
        return memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_GT(QFontMetrics(annotated->font()).horizontalAdvance(annotated->document()->firstBlock().text()),
              annotated->viewport()->width());
    const QRect tightLine = annotated->cursorRect(QTextCursor(annotated->document()->findBlockByNumber(2)));
    EXPECT_EQ(rowsOf(pixels(*annotated), wide), rowsOf(pixels(*plain), wide));
    EXPECT_EQ(rowsOf(pixels(*annotated), tightLine), rowsOf(pixels(*plain), tightLine));
    EXPECT_NE(rowsOf(pixels(*annotated), narrow), rowsOf(pixels(*plain), narrow));

    // Scrolled to the end of the long line: left of where its text ends, nothing differs.
    for (ConstantMemo* memo : {annotated.get(), plain.get()})
        memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->maximum());
    ASSERT_GT(annotated->horizontalScrollBar()->value(), 0);
    QTextCursor end(annotated->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    const int textEnd = annotated->cursorRect(end).right();
    ASSERT_GT(textEnd, 0);
    EXPECT_EQ(rowsOf(pixels(*annotated), wide).copy(0, 0, textEnd, wide.height()),
              rowsOf(pixels(*plain), wide).copy(0, 0, textEnd, wide.height()));
}

// After a filter, the lines just above the first match are drawn in Memo1, not scrolled
// out of sight with nothing to show they exist.
TEST_F(ConstTab, LinesBeforeTheFirstMatchStayInSight)
{
    const auto form = openConstTab();
    QTest::keyClicks(form->Edit1, u"magenta"_s);
    ConstantMemo& memo = *form->Memo1;
    ASSERT_EQ(memo.highlightedLines(), std::vector<int>{26});
    const QImage pixels = memo.viewport()->grab().toImage();
    for (const int line : {24, 25, 26}) {
        const QRect at = memo.cursorRect(QTextCursor(memo.document()->findBlockByNumber(line)));
        ASSERT_TRUE(pixels.rect().contains(at)) << "line " << line;
        EXPECT_TRUE(inkInRight(pixels, QRect(0, at.top(), 1, at.height()), 2)) << "line " << line;
    }
}

TEST_F(ConstTab, CopiesNamesOfConstantsAndTypes)
{
    struct Case {
        const char* name;
        std::function<void(TForm73&)> act;
        QString clipboard;
    };
    const Case cases[] = {
        {"doubleClickListingLine",
         [](TForm73& f) { QTest::mouseDClick(f.Memo1->viewport(), Qt::LeftButton, {}, lineCentre(*f.Memo1, 1)); },
         u"acRed"_s},
        {"ctrlCWithoutSelection",
         [](TForm73& f) {
             f.Memo1->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.Memo1, Qt::Key_Down);
             QTest::keyClick(f.Memo1, Qt::Key_Down);
             QTest::keyClick(f.Memo1, Qt::Key_Right);
             QTest::keyClick(f.Memo1, Qt::Key_C, Qt::ControlModifier);
         },
         u"acFiller01"_s},
        {"ctrlCCopiesASelection",
         [](TForm73& f) {
             f.Memo1->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.Memo1, Qt::Key_End, Qt::ShiftModifier);
             QTest::keyClick(f.Memo1, Qt::Key_C, Qt::ControlModifier);
         },
         u"acByBlock = 0"_s},
        {"doubleClickBelowTheLines",
         [](TForm73& f) {
             f.ListBox1->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.ListBox1, Qt::Key_End);  // AcLineWeight: two lines
             QTest::mouseDClick(f.Memo1->viewport(), Qt::LeftButton, {}, {20, f.Memo1->viewport()->height() - 5});
         },
         u"kept"_s},
        {"doubleClickTypedLine",
         [](TForm73& f) {
             f.Memo1->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.Memo1, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClicks(f.Memo1, u"note "_s);
             QTest::mouseDClick(f.Memo1->viewport(), Qt::LeftButton, {}, lineCentre(*f.Memo1, 0));
         },
         u"kept"_s},
        {"doubleClickType",
         [](TForm73& f) { QTest::mouseDClick(f.ListBox1->viewport(), Qt::LeftButton, {}, rowCentre(*f.ListBox1, 2)); },
         u"AcLineWeight"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto form = openConstTab();
        form->ListBox1->selectRow(1);
        form->ListBox1Click();
        ASSERT_EQ(form->ListBox1->selectedText(), u"AcColor"_s);
        QGuiApplication::clipboard()->setText(u"kept"_s);
        c.act(*form);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
    }
}

TEST_F(ConstTab, KeyboardMovesBetweenFilterTypesAndConstants)
{
    const auto form = openConstTab();
    struct Step {
        const char* name;
        Qt::Key key;
        QWidget* expectedFocus;
    };
    const Step steps[] = {
        {"downIntoTypes", Qt::Key_Down, form->ListBox1},
        {"downInTypesMovesTheSelection", Qt::Key_Down, form->ListBox1},
        {"enterToConstants", Qt::Key_Return, form->Memo1},
        {"escapeToFilter", Qt::Key_Escape, form->Edit1},
        {"downAgain", Qt::Key_Down, form->ListBox1},
        {"escapeFromTypes", Qt::Key_Escape, form->Edit1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.expectedFocus);
    }
    EXPECT_EQ(form->ListBox1->selectedText(), u"AcColor"_s);
    EXPECT_EQ(lineOf(*form->Memo1, 0), u"acByBlock = 0"_s);
    EXPECT_EQ(form->Edit1->text(), QString());
}

}  // namespace
}  // namespace vantrel::app::test
