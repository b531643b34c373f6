// The visual style: reading style files, finding a style by name, applying it, the dialog
// for a missing style, and the window's layout under the dark style.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>

#include "style_manager.h"
#include "fixture.h"

namespace vantrel::app::test {
namespace {

// Puts the application's look back as it was before a test changed it.
class RestoredLook {
public:
    RestoredLook() : styleName_(QApplication::style()->name()), palette_(QApplication::palette()) {}
    ~RestoredLook()
    {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(styleName_);
        QApplication::setPalette(palette_);
    }
    RestoredLook(const RestoredLook&) = delete;
    RestoredLook& operator=(const RestoredLook&) = delete;

private:
    QString styleName_;
    QPalette palette_;
};

TEST(StyleFile, GivesNamePaletteAndSheet)
{
    const QString text = QStringLiteral(
        "/* @name  Night Blue \n"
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
    EXPECT_LT(dark->palette.color(QPalette::Window).lightness(), 64);
    EXPECT_LT(dark->palette.color(QPalette::Base).lightness(), 64);
    EXPECT_GT(dark->palette.color(QPalette::WindowText).lightness(), 192);
    EXPECT_GT(dark->palette.color(QPalette::Text).lightness(), 192);
}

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
    EXPECT_EQ(styles.loadedStyles().size(), 1u);

    // Found among the loaded styles now, even with its file gone.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("B.qss"))));
    EXPECT_EQ(styles.find(QStringLiteral("second STYLE")), second);
    EXPECT_EQ(styles.loadedStyles().size(), 1u);

    EXPECT_EQ(styles.find(QStringLiteral("B")), nullptr);
    EXPECT_EQ(styles.find(QStringLiteral("Second")), nullptr);
}

TEST(ApplyStyle, PutsTheDarkPaletteOnTheApplication)
{
    const RestoredLook restore;
    StyleManager styles;
    QStringList dialogs;
    EXPECT_TRUE(applyStyle(QStringLiteral("windows10 DARK"), styles, [&](const QString& t) { dialogs.append(t); }));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), styles.find(kDarkStyleName)->palette.color(QPalette::Window));
}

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
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QMap<QString, QRect> plain = geometries(*openWindow());

    StyleManager styles;
    ASSERT_TRUE(applyStyle(kDarkStyleName, styles, {}));
    const QMap<QString, QRect> dark = geometries(*openWindow());

    ASSERT_TRUE(plain.contains(QStringLiteral("TabSheet1")));
    EXPECT_EQ(dark, plain);
}

}  // namespace
}  // namespace vantrel::app::test
