// The window's layout: every control's place, text, font and settings, the tab order, and
// the window itself.

#include <cstdlib>
#include <utility>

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
#include "vantrel/test_support.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// Adds nothing to WindowTest but the suite's name. Each test opens a window of its own, so none
// depends on what another typed, focused or switched, and none of them writes reference files
// first.
class Layout : public WindowTest {};

// The window's size and every designed control's place (left, top, width, height in its
// parent's client area), as the design gives them. Controls added beyond the design take
// free space on their page and move none of these.
TEST_F(Layout, ControlsStandWhereTheDesignPutsThem)
{
    const auto form = openWindow();
    EXPECT_EQ(form->size(), QSize(538, 310));
    // Pairs of object name and place. Places count from the parent's corner, so controls on
    // different tabs may share the same area: ListBox1 and ListBox2 both start at x = 3, one pixel
    // apart in height.
    const std::pair<const char*, QRect> designed[] = {
        {"PageControl1", {0, 0, 538, 310}}, {"Label1", {6, 11, 37, 16}},      {"Label2", {268, 11, 41, 16}},
        {"Button1", {348, 3, 49, 24}},      {"Edit1", {76, 8, 186, 24}},      {"Memo1", {268, 30, 260, 251}},
        {"ListBox1", {3, 30, 260, 251}},    {"Label3", {3, 11, 58, 14}},      {"Label4", {269, 11, 55, 14}},
        {"Label5", {106, 11, 24, 14}},      {"Edit2", {132, 7, 134, 24}},     {"ListBox2", {3, 31, 260, 251}},
        {"ListBox3", {269, 31, 260, 251}},  {"CheckBox1", {471, 14, 55, 17}},
    };
    for (const auto& [name, place] : designed) {
        // The search goes by object name through all levels, so renaming a control breaks this
        // test even if nothing moves.
        const auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        // Fatal, because the next line and the second loop below use the pointer without asking
        // again.
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->geometry(), place) << name;
    }
    // The added controls ("Missing only", the labels of dropped libraries and LISP files) cover
    // no designed control that shows on their page.
    for (const QWidget* added :
         {static_cast<const QWidget*>(form->CheckBox2), static_cast<const QWidget*>(form->Label6),
          static_cast<const QWidget*>(form->Label7)}) {
        for (const auto& [name, place] : designed) {
            const auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
            // Geometries can be compared only under the same parent. isHidden() is true just for a
            // control hidden on its own account; isVisible() would also be false for everything on
            // the tab that is not current, and that page would go unchecked.
            if (w->parentWidget() == added->parentWidget() && !w->isHidden()) {
                EXPECT_FALSE(added->geometry().intersects(place))
                    << added->objectName().toStdString() << " covers " << name;
            }
        }
    }
}

// The texts the window shows, its fonts, and the one hidden control.
TEST_F(Layout, TextsFontsAndHints)
{
    const auto form = openWindow();
    EXPECT_EQ(form->PageControl1->tabText(0), u"CONST"_s);
    EXPECT_EQ(form->PageControl1->tabText(1), u"LISP Function"_s);
    const std::pair<const QLabel*, QString> labels[] = {
        {form->Label1, u"Type :"_s},     {form->Label2, u"Const :"_s}, {form->Label3, u"nanoCAD :"_s},
        {form->Label4, u"BricsCAD :"_s}, {form->Label5, u"AND"_s},
    };
    for (const auto& [label, text] : labels)
        EXPECT_EQ(label->text(), text);
    EXPECT_EQ(form->Button1->text(), u"検索"_s);
    // isHidden() and not !isVisible(), which would hold for any control on a tab that is not
    // showing.
    EXPECT_TRUE(form->Button1->isHidden());
    EXPECT_EQ(form->CheckBox1->text(), u"A->a"_s);
    EXPECT_EQ(form->CheckBox2->text(), u"Missing only"_s);
    // cueText() is the stored hint. What the box displays is placeholderText(), which goes empty
    // while it has the focus.
    EXPECT_EQ(form->Edit1->cueText(), u"部分一致検索"_s);
    EXPECT_EQ(form->Edit2->cueText(), u"関数名 AND 検索"_s);
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_TRUE(form->Edit2->text().isEmpty());
    // Character heights: 13 for the CONST tab's controls and the edit boxes and lists, 12 for
    // the LISP Function tab's labels and check boxes and the hidden button, 11 for the rest.
    for (const QWidget* w :
         {static_cast<QWidget*>(form->Label1), static_cast<QWidget*>(form->Label2), static_cast<QWidget*>(form->Edit1),
          static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->ListBox1), static_cast<QWidget*>(form->Edit2),
          static_cast<QWidget*>(form->ListBox2), static_cast<QWidget*>(form->ListBox3)})
        EXPECT_EQ(w->font().pixelSize(), 13) << w->objectName().toStdString();
    // The casts give the braced list one element type; without them the differing pointer classes
    // would not compile.
    for (const QWidget* w : {static_cast<QWidget*>(form->Button1), static_cast<QWidget*>(form->Label3),
                             static_cast<QWidget*>(form->Label4), static_cast<QWidget*>(form->Label5),
                             static_cast<QWidget*>(form->CheckBox1), static_cast<QWidget*>(form->CheckBox2)})
        EXPECT_EQ(w->font().pixelSize(), 12) << w->objectName().toStdString();
    // pixelSize() is -1 for a font set in points, so these checks also require that sizes be given
    // in pixels and do not vary with the screen's resolution.
    for (const QWidget* w : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->PageControl1),
                             static_cast<QWidget*>(form->TabSheet1), static_cast<QWidget*>(form->TabSheet2)})
        EXPECT_EQ(w->font().pixelSize(), 11) << w->objectName().toStdString();
    // Only the two function lists show a tooltip.
    const QString copyHint = u"ダブルクリックで選択行をコピー"_s;
    // This walks the inner widgets that Qt creates too, such as viewports and scroll bars. The
    // form itself is not among its own children; its tooltip is checked with the window's flags.
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        const bool hinted = w == form->ListBox2 || w == form->ListBox3;
        EXPECT_EQ(w->toolTip(), hinted ? copyHint : QString()) << w->objectName().toStdString();
    }
}

TEST_F(Layout, TabPagesHoldTheirControlsWhole)
{
    const auto form = openWindow();
    for (QWidget* page : {form->TabSheet1, form->TabSheet2}) {
        SCOPED_TRACE(page->objectName().toStdString());
        // Direct children only, because a deeper widget's geometry counts from another corner than
        // page->rect(). ListBox3 sets the tightest bounds among the designed controls: the page
        // must be at least 269 + 260 = 529 wide and 31 + 251 = 282 high.
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << child->objectName().toStdString() << " outside " << page->width() << "x" << page->height();
    }
}

TEST_F(Layout, SettingsOfTheControls)
{
    const auto form = openWindow();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    // Long lines are neither wrapped nor given a scroll bar.
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The memo accepts typing, which is why Tab needs its own check further down.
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
        // The row height comes from lineMetrics(), so a change of font must carry the height with
        // it.
        EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), lineMetrics(list->font()).height());
        // Guards against lineMetrics() giving less than Qt's own font height, which would cut off
        // the letters.
        EXPECT_GE(list->verticalHeader()->defaultSectionSize(), QFontMetrics(list->font()).height());
        EXPECT_FALSE(list->showGrid());
        // With tab key navigation on, Tab would step through the rows and never leave the list.
        EXPECT_FALSE(list->tabKeyNavigation());
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        // A double click is meant for copying the row, so it must not open an editor.
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
}

TEST_F(Layout, WindowIsFixedCentredAndWithoutMaximise)
{
    const auto form = openWindow();
    EXPECT_EQ(form->objectName(), u"Form73"_s);
    EXPECT_EQ(form->windowTitle(), u"Vantrel"_s);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->size());
    EXPECT_EQ(form->maximumSize(), form->size());
    EXPECT_TRUE(form->toolTip().isEmpty());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The available area leaves out panels and docks, so the window is centred in what remains of
    // the screen.
    const QRect work = form->screen()->availableGeometry();
    // QRect::center() rounds to whole pixels: a width of 538 from x = 0 has its centre at 268, not
    // 268.5. One pixel of difference is therefore allowed. The frame is measured, title bar
    // included.
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - work.center().y()), 1);
}

TEST_F(Layout, FontIsTahomaWhereTheWineFontIsInstalled)
{
    // Without the font file the window uses another family, so the test is skipped and does not
    // fail.
    if (!QFile::exists(u"/usr/share/wine/fonts/tahoma.ttf"_s))
        VANTREL_SKIP_WITHOUT_PACKAGE("fonts-wine", "Tahoma is missing, so the window falls back to DejaVu Sans");
    const auto form = openWindow();
    for (const QWidget* w : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->Label1),
                             static_cast<QWidget*>(form->Edit2), static_cast<QWidget*>(form->ListBox3)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // QFontInfo tells which font is really used; font().family() would answer with the
        // requested name even where it is not installed.
        EXPECT_EQ(QFontInfo(w->font()).family(), u"Tahoma"_s);
    }
}

TEST_F(Layout, TabOrderWithinEachPage)
{
    const auto form = openWindow();
    // The window's focus chain, keeping the controls that are tab stops by design.
    const QList<QWidget*> stops = {form->PageControl1, form->Button1,  form->Edit1,    form->Memo1,
                                   form->ListBox1,     form->Edit2,    form->ListBox2, form->ListBox3,
                                   form->CheckBox1,    form->CheckBox2};
    QStringList chain;
    // The focus chain is a ring through all the window's widgets, inner ones included, so a walk
    // that begins at the form comes back to it.
    QWidget* w = form.get();
    do {
        w = w->nextInFocusChain();
        // Drops pages, labels and Qt's inner widgets, which are links in the ring but not stops by
        // design.
        if (stops.contains(w))
            chain.append(w->objectName());
    } while (w != form.get() && chain.size() < 50);
    // Button1 stays in the chain although it is hidden; the Tab key passes over hidden widgets,
    // but their place is kept. The size limit of 50 ends the loop if the ring should fail to
    // return to the form.
    EXPECT_EQ(chain,
              QStringList({u"PageControl1"_s, u"Button1"_s, u"Edit1"_s, u"Memo1"_s, u"ListBox1"_s, u"Edit2"_s,
                           u"ListBox2"_s, u"ListBox3"_s, u"CheckBox1"_s, u"CheckBox2"_s}));
}

TEST_F(Layout, TabKeyWalksTheConstTabSkippingTheHiddenButton)
{
    const auto form = openWindow();
    form->Edit1->setFocus(Qt::OtherFocusReason);
    // Fatal, since the keys below go to whatever widget has the focus; with another start the walk
    // would mean nothing.
    ASSERT_TRUE(form->Edit1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(form->Memo1->hasFocus()) << "Tab in the memo moves on instead of typing a tab";
    // focusWidget() is asked anew for every key, so each press goes where the one before it led.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(form->ListBox1->hasFocus());
    // Two steps back undo the two forward, so the order must hold in both directions.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(form->Edit1->hasFocus());
    // A tab character in the memo would mean that it took the key as text.
    EXPECT_FALSE(form->Memo1->toPlainText().contains(u'\t'));
}

TEST_F(Layout, CueTextShowsOnlyWhileTheBoxHasNoFocus)
{
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // Moves the focus to a known place off Edit2, so the first check does not hang on which
    // control had it after the tab switch.
    form->ListBox2->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(form->Edit2->placeholderText(), u"関数名 AND 検索"_s);
    form->Edit2->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(form->Edit2->hasFocus());
    // Qt goes on showing a placeholder in an empty box that has the focus, so the text itself must
    // be taken away on focus and put back on leaving.
    EXPECT_EQ(form->Edit2->placeholderText(), QString());
    form->CheckBox1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->Edit2->placeholderText(), u"関数名 AND 検索"_s);
}

}  // namespace
}  // namespace vantrel::app::test
