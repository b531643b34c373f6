// The CONST tab at work: the type filter over constants' names and values, the highlighted
// and annotated listing, copying names, and the tab's keyboard, driven by real key presses
// and mouse clicks on the window's controls.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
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
        file += "  acFiller" + QByteArray::number(i).rightJustified(2, '0') + " = " + QByteArray::number(100 + i) + ";\n";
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
        bool firstOnTop = false;       // the first highlighted line is the top one shown
    };
    const QString bad = u"'$1FFFFFFFF' は整数ではありません."_s;
    const Case cases[] = {
        {"typeNameOnly", u"weight"_s, {u"AcLineWeight"_s}, {}, {}},
        {"constantName", u"magenta"_s, {u"AcColor"_s}, {26}, {}},
        {"twoWordsOfConstantNames", u"FILLER 2"_s, {u"AcColor"_s}, {3, 13, 21, 22, 23, 24, 25}, {}, true},
        {"hexValue", u"$FFFFFFFF"_s, {u"AcLineWeight"_s}, {0}, {}},
        {"decimalValueAndNames", u"5"_s, {u"AcColor"_s, u"AcLineWeight"_s}, {6, 16}, {}},
        {"valueBesideABadOne", u"1"_s, {u"AcBad"_s, u"AcColor"_s}, {0}, {bad}},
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
        // The first highlighted line holds the cursor and is in view.
        EXPECT_EQ(form->Memo1->textCursor().blockNumber(), c.highlighted.front());
        EXPECT_TRUE(form->Memo1->viewport()->rect().contains(form->Memo1->cursorRect()));
        if (c.firstOnTop) {
            EXPECT_LT(form->Memo1->cursorRect().top(), form->Memo1->fontMetrics().height());
        }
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
