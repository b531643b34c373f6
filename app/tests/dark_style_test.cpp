// The visual style: reading style files, finding a style by name, applying it, the dialog
// for a missing style, and the window's layout under the dark style.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "fixture.h"
#include "style_manager.h"

namespace vantrel::app::test {
namespace {

// Puts the application's look back as it was before a test changed it.
class RestoredLook {
public:
    // The style is kept by name, not by pointer, because QApplication owns its style object and
    // deletes it when another one is set.
    RestoredLook() : styleName_(QApplication::style()->name()), palette_(QApplication::palette()) {}
    ~RestoredLook()
    {
        // The sheet goes first, so that the old style is not set beneath a dark sheet. The palette
        // goes last, so that the saved colours have the final word over whatever the style change
        // brings with it.
        qApp->setStyleSheet(QString());
        QApplication::setStyle(styleName_);
        QApplication::setPalette(palette_);
    }
    // A copy would put the look back a second time, at its own destruction, perhaps in the middle
    // of another test.
    RestoredLook(const RestoredLook&) = delete;
    RestoredLook& operator=(const RestoredLook&) = delete;

private:
    QString styleName_;
    QPalette palette_;
};

// The name loses the blanks around it, and a role nobody knows is passed over without failing the
// file. A palette line without a group reaches the Active and Inactive colours, while the prefix
// Disabled: addresses that group. The sheet is the whole text, header included, since the header
// is an ordinary comment to Qt.
TEST(StyleFile, GivesNamePaletteAndSheet)
{
    const QString text = QStringLiteral("/* @name  Night Blue \n"
                                        "   @palette Window #102030\n"
                                        "   @palette Disabled:Text #707070\n"
                                        "   @palette NoSuchRole #ffffff\n"
                                        "*/\n"
                                        "QToolTip { color: #ffffff; }\n");
    const std::optional<VisualStyle> style = parseStyleFile(text);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->name, QStringLiteral("Night Blue"));
    EXPECT_EQ(style->palette.color(QPalette::Active, QPalette::Window), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(style->palette.color(QPalette::Inactive, QPalette::Window), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(style->palette.color(QPalette::Disabled, QPalette::Text), QColor(0x70, 0x70, 0x70));
    EXPECT_EQ(style->styleSheet, text);
}

// Three ways to have no name: no header comment, a header without @name, and a header that is
// never closed, whose name therefore does not count.
TEST(StyleFile, WithoutANameIsNoStyle)
{
    EXPECT_FALSE(parseStyleFile(QStringLiteral("QToolTip { color: red; }")).has_value());
    EXPECT_FALSE(parseStyleFile(QStringLiteral("/* @palette Window #000000 */")).has_value());
    EXPECT_FALSE(parseStyleFile(QStringLiteral("/* @name Unclosed")).has_value());
}

TEST(EmbeddedStyle, IsWindows10DarkWithADarkWindowAndLightText)
{
    StyleManager styles;
    const VisualStyle* dark = styles.find(QStringLiteral("Windows10 Dark"));
    ASSERT_NE(dark, nullptr);
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/styles/WINDOWSDARK.qss")));
    // Lightness runs from 0 to 255 as the mean of the largest and smallest channel: #102030 gives
    // (16 + 48) / 2 = 32, which passes as dark. Backgrounds must stay in the lowest quarter and
    // texts in the highest.
    EXPECT_LT(dark->palette.color(QPalette::Window).lightness(), 64);
    EXPECT_LT(dark->palette.color(QPalette::Base).lightness(), 64);
    EXPECT_GT(dark->palette.color(QPalette::WindowText).lightness(), 192);
    EXPECT_GT(dark->palette.color(QPalette::Text).lightness(), 192);
}

// The helper returns void because ASSERT_TRUE needs that, and a failed assertion leaves only the
// helper, not the calling test. The file is flushed and closed on return, so a StyleManager
// created afterwards reads it whole.
void writeStyle(const QTemporaryDir& dir, const QString& fileName, const QString& text)
{
    QFile file(QDir(dir.path()).filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(StyleManager, FindsByTheNameInsideTheFileIgnoringCaseAndLoadsOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeStyle(dir, QStringLiteral("A.qss"), QStringLiteral("/* @name First Style */"));
    writeStyle(dir, QStringLiteral("B.qss"), QStringLiteral("/* @name Second Style */"));
    StyleManager styles(dir.path());

    const VisualStyle* second = styles.find(QStringLiteral("SECOND style"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, QStringLiteral("Second Style"));
    // Only the style that was asked for counts as loaded, although A.qss lies in the same
    // directory.
    EXPECT_EQ(styles.loadedStyles().size(), 1u);

    // Found among the loaded styles now, even with its file gone.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("B.qss"))));
    // The comparison is of pointers: the second search must hand out the very same object, not an
    // equal one read again.
    EXPECT_EQ(styles.find(QStringLiteral("second STYLE")), second);
    EXPECT_EQ(styles.loadedStyles().size(), 1u);

    // Neither the file's base name nor the beginning of a style name is enough; the whole name has
    // to match.
    EXPECT_EQ(styles.find(QStringLiteral("B")), nullptr);
    EXPECT_EQ(styles.find(QStringLiteral("Second")), nullptr);
}

TEST(ApplyStyle, PutsTheDarkPaletteOnTheApplication)
{
    // Declared first and so destroyed last, after the manager whose style was applied.
    const RestoredLook restore;
    StyleManager styles;
    QStringList dialogs;
    // The callback collects the texts in place of a dialog, which would wait for a click that
    // never comes.
    EXPECT_TRUE(applyStyle(QStringLiteral("windows10 DARK"), styles, [&](const QString& t) { dialogs.append(t); }));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              styles.find(kDarkStyleName)->palette.color(QPalette::Window));
}

// The look is noted before the call, so the test shows that a failed search leaves palette and
// sheet untouched and reports exactly once, with the name spelled as requested.
TEST(ApplyStyle, MissingStyleShowsTheDialogAndKeepsTheLook)
{
    const RestoredLook restore;
    const QColor windowBefore = QApplication::palette().color(QPalette::Window);
    const QString sheetBefore = qApp->styleSheet();
    StyleManager styles;
    QStringList dialogs;
    EXPECT_FALSE(applyStyle(QStringLiteral("Windows11 Dusk"), styles, [&](const QString& t) { dialogs.append(t); }));
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("スタイル 'Windows11 Dusk' が見つかりません")}));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowBefore);
    EXPECT_EQ(qApp->styleSheet(), sheetBefore);
}

// A directory that does not exist gives the same text and result as an unknown name, with no error
// of its own.
TEST(ApplyStyle, MissingResourceDirectoryIsAMissingStyle)
{
    const RestoredLook restore;
    StyleManager styles(QStringLiteral(":/no-such-styles"));
    QStringList dialogs;
    EXPECT_FALSE(applyStyle(kDarkStyleName, styles, [&](const QString& t) { dialogs.append(t); }));
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("スタイル 'Windows10 Dark' が見つかりません")}));
}

TEST(StyleErrorDialog, HasTheErrorCaptionIconAndOneCloseButton)
{
    // The dialog is only built and inspected, never run, so nothing blocks. The button's text
    // still holds the ampersand that marks C as its shortcut key.
    const auto dialog = makeStyleErrorDialog(styleNotFoundText(QStringLiteral("Windows10 Dark")));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("エラー"));
    EXPECT_EQ(dialog->icon(), QMessageBox::Critical);
    EXPECT_EQ(dialog->text(), QStringLiteral("スタイル 'Windows10 Dark' が見つかりません"));
    const QList<QAbstractButton*> buttons = dialog->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("閉じる(&C)"));
}

// The geometry of every widget of the window, children included, by object name.
QMap<QString, QRect> geometries(const QWidget& window)
{
    // Each rectangle is relative to the widget's parent. The window itself is not among its
    // children, and widgets without a name are skipped because nothing could pair them up between
    // two windows. Of several widgets with one name the last one found stays.
    QMap<QString, QRect> result;
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            result.insert(w->objectName(), w->geometry());
    return result;
}

class DarkLayout : public WindowTest {};

TEST_F(DarkLayout, MovesAndResizesNothing)
{
    writeSampleFiles();
    const RestoredLook restore;
    // A fixed style for the baseline, so that the comparison does not depend on the platform's
    // default.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The window lives only until the end of this statement, so it is gone before the dark style
    // is applied; the map holds copies of the rectangles.
    const QMap<QString, QRect> plain = geometries(*openWindow());

    StyleManager styles;
    ASSERT_TRUE(applyStyle(kDarkStyleName, styles, {}));
    const QMap<QString, QRect> dark = geometries(*openWindow());

    // Two empty maps would be equal too, so a known control must be present before the comparison
    // means anything.
    ASSERT_TRUE(plain.contains(QStringLiteral("TabSheet1")));
    EXPECT_EQ(dark, plain);
}

}  // namespace

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b)
{
    // Each channel is first turned from its sRGB value into linear light, then weighted by how
    // bright the eye finds it.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether two colours differ by at most 24 in each channel: the focused row carries the
// style's focus frame over its selection colour.
bool near(const QColor& a, const QColor& b)
{
    // The limit is inclusive: #102030 and #282030 differ by 40 - 16 = 24 in red and are near,
    // #292030 is not.
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
        std::abs(a.blue() - b.blue()) <= 24;
}

// The colour the window shows (its backing store) at the right end of a list's row, where
// the short names leave the row's background bare.
QColor rowColour(const TForm73& form, const ListBox& list, int row)
{
    // The row's rectangle is in viewport coordinates, while the grab counts from the window's
    // corner, hence the mapping. A platform that gives no image yields an invalid colour, which
    // the caller checks for.
    const QRect rect = list.visualRect(list.names()->index(row));
    const QPoint at = list.viewport()->mapTo(&form, QPoint(rect.right() - 8, rect.center().y()));
    const QImage image = form.screen()->grabWindow(form.winId(), at.x(), at.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Of the two function lists, the one with the keyboard shows its selection in the bright
// colour, the other in the inactive grey, still apart from the unselected rows and with its
// text readable; Left and Right move both the keyboard and the bright selection.
TEST_F(DarkLayout, OnlyTheListWithTheKeyboardShowsTheBrightSelection)
{
    writeSampleFiles();
    const RestoredLook restore;
    StyleManager styles;
    ASSERT_TRUE(applyStyle(kDarkStyleName, styles, {}));
    const auto form = openWindow();
    // The page has to be shown first, since a widget on a hidden page does not get the keyboard
    // focus.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->ListBox2->setFocus(Qt::OtherFocusReason);
    // Down selects row 0 of the first list, then Right hands the keyboard to the second list with
    // its row 0 selected.
    QTest::keyClick(form->ListBox2, Qt::Key_Down);
    QTest::keyClick(form->ListBox2, Qt::Key_Right);
    ASSERT_TRUE(form->ListBox3->hasFocus());
    ASSERT_EQ(form->ListBox2->selectedRow(), 0);
    ASSERT_EQ(form->ListBox3->selectedRow(), 0);
    // Lets the pending repaints run; otherwise the grab could still show the colours from before
    // the key presses.
    QCoreApplication::processEvents();

    const QPalette palette = form->ListBox2->palette();
    const QColor bright = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = palette.color(QPalette::Inactive, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // Asked only after the focus and selection checks, so those still count on a platform without
    // window images.
    if (!rowColour(*form, *form->ListBox3, 0).isValid())
        GTEST_SKIP() << "this platform gives no image of a window";
    EXPECT_TRUE(near(rowColour(*form, *form->ListBox3, 0), bright))
        << rowColour(*form, *form->ListBox3, 0).name().toStdString();
    // Exact equality is possible here because a list without the keyboard draws no focus frame
    // over the colour.
    EXPECT_EQ(rowColour(*form, *form->ListBox2, 0), inactive);
    EXPECT_EQ(rowColour(*form, *form->ListBox2, 1), base);
    EXPECT_NE(inactive, base);
    // If the two colours were near each other, the tolerant check for the bright one would also
    // accept the inactive one.
    EXPECT_FALSE(near(inactive, bright));
    // 4.5 is the least contrast WCAG asks of normal text at level AA.
    EXPECT_GE(contrast(palette.color(QPalette::Inactive, QPalette::HighlightedText), inactive), 4.5);

    // The way back must swap the two colours while both lists keep row 0 selected.
    QTest::keyClick(form->ListBox3, Qt::Key_Left);
    ASSERT_TRUE(form->ListBox2->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_TRUE(near(rowColour(*form, *form->ListBox2, 0), bright))
        << rowColour(*form, *form->ListBox2, 0).name().toStdString();
    EXPECT_EQ(rowColour(*form, *form->ListBox3, 0), inactive);
}

}  // namespace vantrel::app::test
