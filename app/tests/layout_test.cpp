// The window's layout: every control against its place, parent, text, font and settings,
// the tab order, and the window itself.

#include <cstdlib>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "cue_line_edit.h"
#include "fixture.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

struct ControlCase {
    const char* name;
    const char* kind;    // the Qt class it is, or derives from
    const char* parent;  // object name of the parent widget
    QRect geometry;      // left, top, width, height; empty for tab pages
    bool hidden;         // Button1 by design; TabSheet2 as the page not showing at start;
                         // Label6 while Vantrel.txt is shown
    QString text;
    int fontPixels;
    QString tooltip;
    QString cue;
};

const QString kCopyHint = u"ダブルクリックで選択行をコピー"_s;

const ControlCase kControls[] = {
    {"PageControl1", "QTabWidget", "Form73", {0, 0, 538, 310}, false, u""_s, 11, u""_s, u""_s},
    {"TabSheet1", "QWidget", "qt_tabwidget_stackedwidget", {}, false, u"CONST"_s, 11, u""_s, u""_s},
    {"Label1", "QLabel", "TabSheet1", {6, 11, 37, 16}, false, u"Type :"_s, 13, u""_s, u""_s},
    {"Label2", "QLabel", "TabSheet1", {268, 11, 41, 16}, false, u"Const :"_s, 13, u""_s, u""_s},
    {"Button1", "QPushButton", "TabSheet1", {348, 3, 49, 24}, true, u"検索"_s, 12, u""_s, u""_s},
    {"Edit1", "QLineEdit", "TabSheet1", {76, 8, 186, 24}, false, u""_s, 13, u""_s, u"部分一致検索"_s},
    {"Memo1", "QPlainTextEdit", "TabSheet1", {268, 30, 260, 251}, false, u""_s, 13, u""_s, u""_s},
    {"ListBox1", "vantrel::app::ListBox", "TabSheet1", {3, 30, 260, 251}, false, u""_s, 13, u""_s, u""_s},
    {"TabSheet2", "QWidget", "qt_tabwidget_stackedwidget", {}, true, u"LISP Function"_s, 11, u""_s, u""_s},
    {"Label3", "QLabel", "TabSheet2", {3, 11, 58, 14}, false, u"nanoCAD :"_s, 12, u""_s, u""_s},
    {"Label4", "QLabel", "TabSheet2", {269, 11, 55, 14}, false, u"BricsCAD :"_s, 12, u""_s, u""_s},
    {"Label5", "QLabel", "TabSheet2", {106, 11, 24, 14}, false, u"AND"_s, 12, u""_s, u""_s},
    {"Edit2", "QLineEdit", "TabSheet2", {132, 7, 134, 24}, false, u""_s, 13, u""_s, u"関数名 AND 検索"_s},
    {"ListBox2", "vantrel::app::ListBox", "TabSheet2", {3, 31, 260, 251}, false, u""_s, 13, kCopyHint, u""_s},
    {"ListBox3", "vantrel::app::ListBox", "TabSheet2", {269, 31, 260, 251}, false, u""_s, 13, kCopyHint, u""_s},
    {"CheckBox1", "QCheckBox", "TabSheet2", {471, 14, 55, 17}, false, u"A->a"_s, 12, u""_s, u""_s},
    {"CheckBox2", "QCheckBox", "TabSheet2", {345, 14, 110, 17}, false, u"Missing only"_s, 12, u""_s, u""_s},
    {"Label6", "QLabel", "TabSheet1", {314, 12, 214, 16}, true, u""_s, 12, u""_s, u""_s},
};

// The text a control shows: a label's, a button's, an edit box's, a memo's, or a page's
// tab caption.
QString shownText(const TForm73& form, const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    const int page = form.PageControl1->indexOf(const_cast<QWidget*>(w));
    return page >= 0 ? form.PageControl1->tabText(page) : QString();
}

class Layout : public WindowTest {};

TEST_F(Layout, EveryControlAsTheTableGivesIt)
{
    const auto form = openWindow();
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        const auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        if (!c.geometry.isNull()) {
            EXPECT_EQ(w->geometry(), c.geometry);
        }
        EXPECT_EQ(w->isHidden(), c.hidden);
        EXPECT_EQ(shownText(*form, w), c.text);
        EXPECT_EQ(w->font().pixelSize(), c.fontPixels);
        EXPECT_EQ(w->toolTip(), c.tooltip);
        if (const auto* edit = qobject_cast<const CueLineEdit*>(w)) {
            EXPECT_EQ(edit->cueText(), c.cue);
            EXPECT_EQ(edit->placeholderText(), edit->hasFocus() ? QString() : c.cue);
        }
    }
}

TEST_F(Layout, TabPagesHoldTheirControlsWhole)
{
    const auto form = openWindow();
    for (QWidget* page : {form->TabSheet1, form->TabSheet2}) {
        SCOPED_TRACE(page->objectName().toStdString());
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << child->objectName().toStdString() << " outside " << page->width() << "x" << page->height();
    }
}

TEST_F(Layout, SettingsOfTheControls)
{
    const auto form = openWindow();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(form->Memo1->isReadOnly());
    EXPECT_TRUE(form->Edit2->testAttribute(Qt::WA_InputMethodEnabled) == false);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    for (const ListBox* list : {form->ListBox1, form->ListBox2, form->ListBox3}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // One column of rows of one height, fitted to the list's font (its whole ascent and
        // descent): no per-row layout.
        EXPECT_TRUE(list->horizontalHeader()->isHidden());
        EXPECT_TRUE(list->verticalHeader()->isHidden());
        EXPECT_TRUE(list->horizontalHeader()->stretchLastSection());
        EXPECT_EQ(list->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), lineMetrics(list->font()).height());
        EXPECT_GE(list->verticalHeader()->defaultSectionSize(), QFontMetrics(list->font()).height());
        EXPECT_FALSE(list->showGrid());
        EXPECT_FALSE(list->tabKeyNavigation());
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
}

TEST_F(Layout, WindowIsFixedCentredAndWithoutMaximise)
{
    const auto form = openWindow();
    EXPECT_EQ(form->objectName(), u"Form73"_s);
    EXPECT_EQ(form->windowTitle(), u"Vantrel"_s);
    EXPECT_EQ(form->size(), QSize(538, 310));
    EXPECT_EQ(form->minimumSize(), QSize(538, 310));
    EXPECT_EQ(form->maximumSize(), QSize(538, 310));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_TRUE(form->toolTip().isEmpty());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QRect work = form->screen()->availableGeometry();
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - work.center().y()), 1);
}

TEST_F(Layout, FontIsTahomaWhereTheWineFontIsInstalled)
{
    if (!QFile::exists(u"/usr/share/wine/fonts/tahoma.ttf"_s))
        GTEST_SKIP() << "fonts-wine is not installed; the window falls back to DejaVu Sans";
    const auto form = openWindow();
    for (const QWidget* w : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->Label1),
                             static_cast<QWidget*>(form->Edit2), static_cast<QWidget*>(form->ListBox3)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(QFontInfo(w->font()).family(), u"Tahoma"_s);
    }
}

TEST_F(Layout, TabOrderWithinEachPage)
{
    const auto form = openWindow();
    // The window's focus chain, keeping the controls that are tab stops by design.
    const QList<QWidget*> stops = {form->PageControl1, form->Button1, form->Edit1, form->Memo1, form->ListBox1,
                                   form->Edit2, form->ListBox2, form->ListBox3, form->CheckBox1,
                                   form->CheckBox2};
    QStringList chain;
    QWidget* w = form.get();
    do {
        w = w->nextInFocusChain();
        if (stops.contains(w))
            chain.append(w->objectName());
    } while (w != form.get() && chain.size() < 50);
    EXPECT_EQ(chain, QStringList({u"PageControl1"_s, u"Button1"_s, u"Edit1"_s, u"Memo1"_s, u"ListBox1"_s,
                                  u"Edit2"_s, u"ListBox2"_s, u"ListBox3"_s, u"CheckBox1"_s,
                                  u"CheckBox2"_s}));
}

TEST_F(Layout, TabKeyWalksTheConstTabSkippingTheHiddenButton)
{
    const auto form = openWindow();
    form->Edit1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(form->Edit1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(form->Memo1->hasFocus()) << "Tab in the memo moves on instead of typing a tab";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(form->ListBox1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(form->Edit1->hasFocus());
    EXPECT_FALSE(form->Memo1->toPlainText().contains(u'\t'));
}

TEST_F(Layout, CueTextShowsOnlyWhileTheBoxHasNoFocus)
{
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->ListBox2->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(form->Edit2->placeholderText(), u"関数名 AND 検索"_s);
    form->Edit2->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(form->Edit2->hasFocus());
    EXPECT_EQ(form->Edit2->placeholderText(), QString());
    form->CheckBox1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->Edit2->placeholderText(), u"関数名 AND 検索"_s);
}

}  // namespace
}  // namespace vantrel::app::test
