// The LISP Function tab beyond the search itself: names missing from the other system,
// the counts, the keyboard from the search box to the clipboard, and the copy notice, all
// through real key presses and clicks on the window.

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "copy_notice.h"
#include "cue_line_edit.h"
#include "fixture.h"
#include "footer_text.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// The sample set: nanoCAD holds ABS, CAR and entmod that BricsCAD lacks; BricsCAD holds
// ACAD_STRLSORT and CDR that nanoCAD lacks.
struct MissingCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores and
    // must differ from row to row.
    const char* name;
    const char* typed;
    // Whether CheckBox2 is clicked, which leaves in each list the names that the other system does
    // not have.
    bool onlyMissing;
    QStringList ncad;
    QStringList bcad;
    // Reads "shown / held · missing": the rows now listed, the names in the file, and how many of
    // the names found by the search the other system lacks.
    QString ncadCount;
    QString bcadCount;
    QString emptyText;  // both lists'
};

// Lets gtest name the case in a failure instead of dumping its bytes; it is looked up in the
// namespace of MissingCase.
void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

// The window fixture is not itself parameterized, so the parameter interface is added as a second
// base.
class MissingNames : public WindowTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingNames, ListsCountsAndTheSwitch)
{
    const MissingCase& c = GetParam();
    writeSampleFiles();
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    if (c.onlyMissing)
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    // An empty string sends no key at all, so those rows check the lists as the window first fills
    // them.
    QTest::keyClicks(form->Edit2, QString::fromUtf8(c.typed));
    // Checked for both values: a row that does not click also confirms that the box starts
    // cleared.
    EXPECT_EQ(form->CheckBox2->isChecked(), c.onlyMissing);
    EXPECT_EQ(rowsOf(*form->ListBox2), c.ncad);
    EXPECT_EQ(rowsOf(*form->ListBox3), c.bcad);
    EXPECT_EQ(form->ListBox2->footerText(), c.ncadCount);
    EXPECT_EQ(form->ListBox3->footerText(), c.bcadCount);
    // The text for an empty list belongs to a list without rows; as soon as there is one row it
    // must be empty again.
    EXPECT_EQ(form->ListBox2->emptyText(), form->ListBox2->names()->rowCount() == 0 ? c.emptyText : QString());
    EXPECT_EQ(form->ListBox3->emptyText(), form->ListBox3->names()->rowCount() == 0 ? c.emptyText : QString());
}

// The third count follows the search but not the switch. For "a", nanoCAD shows five of its six
// names; abs and car among them are missing from BricsCAD, so it reads "5 / 6 · 2". Switching to
// missing names only cuts the rows to those two and gives "2 / 6 · 2". The search "var" finds
// getvar and setvar, which both systems have, so with the switch on nothing is left and the lists
// say "No match".
INSTANTIATE_TEST_SUITE_P(
    Queries, MissingNames,
    ::testing::Values(MissingCase{"everyName",
                                  "",
                                  false,
                                  {u"abs"_s, u"car"_s, u"entmod"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s},
                                  {u"acad_strlsort"_s, u"cdr"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s},
                                  u"6 / 6 · 3 not in BricsCAD"_s,
                                  u"5 / 5 · 2 not in nanoCAD"_s,
                                  u""_s},
                      MissingCase{"onlyMissing",
                                  "",
                                  true,
                                  {u"abs"_s, u"car"_s, u"entmod"_s},
                                  {u"acad_strlsort"_s, u"cdr"_s},
                                  u"3 / 6 · 3 not in BricsCAD"_s,
                                  u"2 / 5 · 2 not in nanoCAD"_s,
                                  u""_s},
                      MissingCase{"searchThenMissing",
                                  "a",
                                  true,
                                  {u"abs"_s, u"car"_s},
                                  {u"acad_strlsort"_s},
                                  u"2 / 6 · 2 not in BricsCAD"_s,
                                  u"1 / 5 · 1 not in nanoCAD"_s,
                                  u""_s},
                      MissingCase{"countsOfASearch",
                                  "a",
                                  false,
                                  {u"abs"_s, u"car"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s},
                                  {u"acad_strlsort"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s},
                                  u"5 / 6 · 2 not in BricsCAD"_s,
                                  u"4 / 5 · 1 not in nanoCAD"_s,
                                  u""_s},
                      MissingCase{"noMatch",
                                  "zzz",
                                  false,
                                  {},
                                  {},
                                  u"0 / 6 · 0 not in BricsCAD"_s,
                                  u"0 / 5 · 0 not in nanoCAD"_s,
                                  u"No match"_s},
                      MissingCase{"noMissingMatch",
                                  "var",
                                  true,
                                  {},
                                  {},
                                  u"0 / 6 · 0 not in BricsCAD"_s,
                                  u"0 / 5 · 0 not in nanoCAD"_s,
                                  u"No match"_s}),
    [](const ::testing::TestParamInfo<MissingCase>& row) { return std::string(row.param.name); });

struct FooterCase {
    const char* name;
    // Rows listed, names in the file, and names the other system lacks, in the order footerText()
    // takes them. All three have the same type, so a swap would compile without a word.
    std::size_t shown, held, missing;
    const char16_t* other;
    // The other system's list holds no names at all, which replaces the count of missing ones by a
    // sentence of its own.
    bool otherEmpty;
    QLocale locale;
    QString expected;
};

void PrintTo(const FooterCase& c, std::ostream* out)
{
    *out << c.name;
}

// The text is built from plain values, so these cases need neither a window nor files.
class FooterText : public ::testing::TestWithParam<FooterCase> {};

TEST_P(FooterText, SaysWhichSystemLacksTheNamesInTheUsersDigits)
{
    const FooterCase& c = GetParam();
    EXPECT_EQ(footerText(c.shown, c.held, c.missing, c.other, c.otherEmpty, c.locale), c.expected);
}

// Both the large counts and the missing one are grouped by the locale given: 3128742 reads
// "3,128,742" in English and "3.128.742" in German, while 999 stays as it is. In the last case all
// six names are missing, but because the other list is empty the footer says so and leaves the 6
// out.
INSTANTIATE_TEST_SUITE_P(
    Counts, FooterText,
    ::testing::Values(
        FooterCase{"nanoCadList", 18, 478, 3, u"BricsCAD", false, QLocale(QLocale::English, QLocale::UnitedStates),
                   u"18 / 478 · 3 not in BricsCAD"_s},
        FooterCase{"bricsCadList", 0, 5, 0, u"nanoCAD", false, QLocale(QLocale::English, QLocale::UnitedStates),
                   u"0 / 5 · 0 not in nanoCAD"_s},
        FooterCase{"groupedEnglish", 3128742, 3128742, 1000, u"nanoCAD", false,
                   QLocale(QLocale::English, QLocale::UnitedStates), u"3,128,742 / 3,128,742 · 1,000 not in nanoCAD"_s},
        FooterCase{"groupedGerman", 12345, 3128742, 999, u"BricsCAD", false, QLocale(QLocale::German, QLocale::Germany),
                   u"12.345 / 3.128.742 · 999 not in BricsCAD"_s},
        FooterCase{"otherListEmpty", 6, 6, 6, u"BricsCAD", true, QLocale(QLocale::English, QLocale::UnitedStates),
                   u"6 / 6 · BricsCAD list is empty"_s}),
    [](const ::testing::TestParamInfo<FooterCase>& row) { return std::string(row.param.name); });

// The part after the counts, in rooms measured in the test's own font: the width of line,
// less some pixels.
struct CalledPartCase {
    const char* name;
    QString from;
    bool shortenable;  // a file's name, not "3 files"
    // The text whose width makes the room. It is measured and never shown, so a case can ask for
    // the space of a line other than the one it expects.
    QString line;
    // One pixel less is enough to make the text in line fail to fit, whatever the font.
    int less;
    QString expected;  // "~" stands for the shortened name, checked apart
};

// The counts come first in the line and are never cut; the part under test gets what they leave
// over.
const QString kCounts = u"2 / 6 · 1 not in BricsCAD"_s;

void PrintTo(const CalledPartCase& c, std::ostream* out)
{
    *out << c.name;
}

class CalledNamesPart : public ::testing::TestWithParam<CalledPartCase> {};

TEST_P(CalledNamesPart, TakesOnlyTheRoomTheCountsLeave)
{
    const CalledPartCase& c = GetParam();
    const QFontMetrics metrics(QApplication::font());
    // The room is for the whole line, counts included, and not just for the part that is returned.
    const int room = metrics.horizontalAdvance(c.line) - c.less;
    // The number of lacking names is handed over as finished text, so no locale plays a part here.
    const QString part = calledNamesPart(kCounts, c.from, c.shortenable, u"12"_s, metrics, room);
    // An empty part is exempt from the width check, because the counts alone may already be wider
    // than the room, as in the last case.
    if (!part.isEmpty()) {
        EXPECT_LE(metrics.horizontalAdvance(kCounts + part), room) << part.toStdString();
    }
    if (!c.expected.contains(u'~')) {
        EXPECT_EQ(part, c.expected);
        return;
    }
    // " · r~s: 12 lacking" splits into " · r" and "s: 12 lacking": the separator and the number
    // must survive whole, and only the name between may lose letters.
    const QStringList sides = c.expected.split(u'~');
    EXPECT_TRUE(part.startsWith(sides[0]) && part.endsWith(sides[1]) && part.contains(QChar(0x2026)))
        << part.toStdString();
    // The right side is the length with the full name between the two sides. An ellipsis merely
    // added to an uncut name would not pass.
    EXPECT_LT(part.size(), (sides[0] + c.from + sides[1]).size()) << part.toStdString();
}

// The cases walk down the order in which the part gives way. With full room it has the name and
// the number; one pixel less shortens a file's name in its middle, but drops "3 files" outright,
// since a cut count would mislead. When no letter of the name fits, the number stands alone, and
// when the counts fill the line nothing is added.
INSTANTIATE_TEST_SUITE_P(
    Rooms, CalledNamesPart,
    ::testing::Values(
        CalledPartCase{"wholeLine", u"go"_s, true, kCounts + u" · go: 12 lacking"_s, 0, u" · go: 12 lacking"_s},
        CalledPartCase{"nameShortenedInItsMiddle", u"routines-of-blocks"_s, true,
                       kCounts + u" · routines-of-blocks: 12 lacking"_s, 1, u" · r~s: 12 lacking"_s},
        CalledPartCase{"severalFilesAreNotShortened", u"3 files"_s, false, kCounts + u" · 3 files: 12 lacking"_s, 1,
                       u" · 12 lacking"_s},
        CalledPartCase{"noRoomForALetter", u"go"_s, true, kCounts + u" · 12 lacking"_s, 0, u" · 12 lacking"_s},
        CalledPartCase{"countsFillTheLine", u"go"_s, true, kCounts, 0, u""_s},
        CalledPartCase{"countsWiderThanTheLine", u"go"_s, true, u"2 / 6"_s, 0, u""_s}),
    [](const ::testing::TestParamInfo<CalledPartCase>& row) { return std::string(row.param.name); });

class FunctionTab : public WindowTest {
protected:
    // The files have to be written before the window is made, because it reads them at creation.
    // The tab is changed by a real click on the second caption, the way a user does it, and the
    // search box is expected to have the focus afterwards.
    std::unique_ptr<TForm73> openFunctionTab()
    {
        writeSampleFiles();
        auto form = openWindow();
        QTabBar* tabs = form->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        return form;
    }
};

TEST_F(FunctionTab, AnEmptyFileHasNoNamesMissingFromIt)
{
    // The BricsCAD file alone is left out, so one list is full and the other empty.
    writeFile(u"NcadFuncList.txt"_s, kSampleNcad);
    const auto form = openWindow();
    EXPECT_EQ(form->ListBox3->footerText(), u"0 / 0 · 0 not in nanoCAD"_s);
    // Strictly, all six names are missing from an empty list, but a count of 6 would say nothing
    // about nanoCAD; the footer names the reason instead.
    EXPECT_EQ(form->ListBox2->footerText(), u"6 / 6 · BricsCAD list is empty"_s);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QTest::keyClicks(form->Edit2, u"zzz"_s);
    // "No match" is for a list that holds names and shows none of them. ListBox3 holds none, so
    // the same search leaves its text empty while ListBox2 reports the failed search.
    EXPECT_EQ(form->ListBox3->emptyText(), QString()) << "an empty file is not a failed search";
    EXPECT_EQ(form->ListBox2->emptyText(), u"No match"_s);
}

TEST_F(FunctionTab, CountsSitUnderTheRowsInsideTheList)
{
    const auto form = openFunctionTab();
    for (const ListBox* box : {form->ListBox2, form->ListBox3}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The label is found by its object name, the list's own name plus "Footer", as in
        // "ListBox2Footer"; renaming either breaks this lookup.
        const auto* footer = box->findChild<QLabel*>(box->objectName() + u"Footer"_s);
        ASSERT_NE(footer, nullptr);
        EXPECT_TRUE(footer->isVisible());
        EXPECT_EQ(footer->text(), box->footerText());
        const QRect rows = box->viewport()->geometry();
        EXPECT_GT(footer->height(), 0);
        // QRect::bottom() is the last pixel row inside the rectangle, so a footer that touches the
        // rows without gap or overlap starts at bottom() + 1.
        EXPECT_EQ(footer->geometry().top(), rows.bottom() + 1);
        EXPECT_TRUE(box->rect().contains(footer->geometry()));
    }
}

TEST_F(FunctionTab, CtrlDAndTheListMenusSwitchTheSameControl)
{
    const auto form = openFunctionTab();
    // Sent to whichever widget has the focus, as a real key press would be, and not to the check
    // box, so the shortcut itself is what gets tested.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(form->CheckBox2->isChecked());
    // abs, car and entmod, the three of six names that BricsCAD does not have.
    EXPECT_EQ(form->ListBox2->names()->rowCount(), 3);

    form->ListBox3->setFocus(Qt::OtherFocusReason);
    // With true the helper triggers the last entry, so "Missing only" has to stay at the end of
    // the menu. It clears the box that Ctrl+D checked above, which shows that both work on one
    // state.
    EXPECT_EQ(contextMenuOf(*form->ListBox3, true), QStringList({u"Copy"_s, u"Missing only"_s}));
    EXPECT_FALSE(form->CheckBox2->isChecked());
    // Opening the menu on ListBox3 changes the rows of ListBox2 as well, because the switch
    // applies to both lists.
    EXPECT_EQ(form->ListBox2->names()->rowCount(), 6);
}

// One step of a keyboard-only session: keys pressed on the focused widget, then what the
// window must show.
struct Step {
    const char* typed;  // text typed, or nullptr for key with modifiers
    // Ignored when typed is set; the tables leave it as {} in those steps.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Return, Enter or Down in the search box moves to the first list that has rows; when neither
    // has any, the focus stays where it is. Up on a first row leads back to the search box, and so
    // does typing a letter in a list, which is added to the search text.
    const char* focus;  // object name of the focused widget afterwards
    // A selection outlives the focus: after Up on the first row the search box has the focus and
    // ListBox2 still reports row 0. A change of the search text sets both lists back to -1.
    int ncadRow;        // selected rows of ListBox2 and ListBox3 (-1: none)
    int bcadRow;
    const char* edit2;
    // Starts as "kept", so each step also shows whether its key copied. Return in the search box
    // moves into a list and must leave this text alone; Return in a list copies.
    const char* clipboard;
};

struct KeyCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Built on FunctionTab, so each session starts from the sample files with the function tab open.
class Keyboard : public FunctionTab, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keyboard, FromSearchBoxToClipboard)
{
    const auto form = openFunctionTab();
    // The clipboard belongs to the whole application and may still hold a copy from an earlier
    // test, hence the known starting text.
    QGuiApplication::clipboard()->setText(u"kept"_s);
    ASSERT_TRUE(form->Edit2->hasFocus()) << "switching tabs puts the caret in the search box";
    int number = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++number);
        // Asked for again at every step, since the previous key may have moved the focus. After a
        // wrong move the later steps go to the wrong widget too, so the first failing step is the
        // one to look at.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (step.typed != nullptr)
            QTest::keyClicks(focused, QString::fromUtf8(step.typed));
        else
            QTest::keyClick(focused, step.key, step.modifiers);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(step.focus));
        EXPECT_EQ(form->ListBox2->selectedRow(), step.ncadRow);
        EXPECT_EQ(form->ListBox3->selectedRow(), step.bcadRow);
        EXPECT_EQ(form->Edit2->text(), QString::fromUtf8(step.edit2));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(step.clipboard));
    }
}

// Right and Left keep the row number where the other list has it: row 2 goes to row 2, and from
// row 5, the last of nanoCAD's six, Right lands on row 4, the last of BricsCAD's five. Towards an
// empty list the key does nothing. Escape works in two stages, from the list back to the search
// box, then clearing the text along with the selections. Tab enters a list without choosing a row,
// so the first Down after it selects row 0 and not row 1.
INSTANTIATE_TEST_SUITE_P(
    Sessions, Keyboard,
    ::testing::Values(KeyCase{"downThenEnterCopies",
                              {{"get", {}, kNone, "Edit2", -1, -1, "get", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "get", "kept"},
                               {nullptr, Qt::Key_Return, kNone, "ListBox2", 0, -1, "get", "getvar"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 1, -1, "get", "getvar"},
                               {nullptr, Qt::Key_C, Qt::ControlModifier, "ListBox2", 1, -1, "get", "vla-get-name"}}},
                      KeyCase{"enterAndPageDownFromTheSearchBox",
                              {{nullptr, Qt::Key_Return, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Up, kNone, "Edit2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_PageDown, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Enter, Qt::KeypadModifier, "ListBox2", 0, -1, "", "abs"}}},
                      KeyCase{"emptyLeftListGoesRight",
                              {{"cdr", {}, kNone, "Edit2", -1, -1, "cdr", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox3", -1, 0, "cdr", "kept"},
                               {nullptr, Qt::Key_C, Qt::ControlModifier, "ListBox3", -1, 0, "cdr", "cdr"},
                               {nullptr, Qt::Key_Left, kNone, "ListBox3", -1, 0, "cdr", "cdr"}}},
                      KeyCase{"nothingToEnter",
                              {{"zzz", {}, kNone, "Edit2", -1, -1, "zzz", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "Edit2", -1, -1, "zzz", "kept"}}},
                      KeyCase{"upOnTheFirstRowReturns",
                              {{nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 1, -1, "", "kept"},
                               {nullptr, Qt::Key_Up, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Up, kNone, "Edit2", 0, -1, "", "kept"}}},
                      KeyCase{"leftAndRightKeepTheRow",
                              {{nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 1, -1, "", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 2, -1, "", "kept"},
                               {nullptr, Qt::Key_Right, kNone, "ListBox3", 2, 2, "", "kept"},
                               {nullptr, Qt::Key_Right, kNone, "ListBox3", 2, 2, "", "kept"},
                               {nullptr, Qt::Key_Return, kNone, "ListBox3", 2, 2, "", "getvar"},
                               {nullptr, Qt::Key_Left, kNone, "ListBox2", 2, 2, "", "getvar"},
                               {nullptr, Qt::Key_End, kNone, "ListBox2", 5, 2, "", "getvar"},
                               {nullptr, Qt::Key_Right, kNone, "ListBox3", 5, 4, "", "getvar"}}},
                      KeyCase{"typingInAListGoesToTheSearchBox",
                              {{"get", {}, kNone, "Edit2", -1, -1, "get", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "get", "kept"},
                               {"v", {}, kNone, "Edit2", -1, -1, "getv", "kept"},
                               {"ar", {}, kNone, "Edit2", -1, -1, "getvar", "kept"}}},
                      KeyCase{"escape",
                              {{"get", {}, kNone, "Edit2", -1, -1, "get", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "get", "kept"},
                               {nullptr, Qt::Key_Escape, kNone, "Edit2", 0, -1, "get", "kept"},
                               {nullptr, Qt::Key_Escape, kNone, "Edit2", -1, -1, "", "kept"}}},
                      KeyCase{"missingOnlyThenRight",
                              {{nullptr, Qt::Key_D, Qt::ControlModifier, "Edit2", -1, -1, "", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Right, kNone, "ListBox3", 0, 0, "", "kept"},
                               {nullptr, Qt::Key_C, Qt::ControlModifier, "ListBox3", 0, 0, "", "acad_strlsort"}}},
                      KeyCase{"firstDownAfterTab",
                              {{nullptr, Qt::Key_Tab, kNone, "ListBox2", -1, -1, "", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox2", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Tab, kNone, "ListBox3", 0, -1, "", "kept"},
                               {nullptr, Qt::Key_Down, kNone, "ListBox3", 0, 0, "", "kept"}}}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST_F(FunctionTab, SearchBoxKeysReachTheCurrentTabsBox)
{
    const auto form = openFunctionTab();
    // The focus is moved away first; the search box already has it after the tab is opened, and
    // the check would pass without the shortcut.
    form->ListBox3->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->ListBox3, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(form->Edit2->hasFocus());

    QTabBar* tabs = form->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(form->Edit1->hasFocus()) << "switching tabs puts the caret in the search box";
    // Moved away again for the same reason. Ctrl+F does on this tab what Ctrl+L did on the other,
    // and the box it reaches is Edit1, as the first tab is now the current one.
    form->ListBox1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->ListBox1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(form->Edit1->hasFocus());
}

// A long paste starts the search box's undo history afresh, so repeated long pastes do not
// pile up; shorter changes stay undoable. Either way the search runs on the pasted text.
TEST_F(FunctionTab, LongPastesEndTheUndoHistory)
{
    struct Case {
        const char* name;
        qsizetype length;
        bool undoable;
    };
    // The two lengths sit on either side of the limit: a change of exactly kLongChange characters
    // can still be undone, one character more cannot.
    const Case cases[] = {
        {"short", CueLineEdit::kLongChange, true},
        {"long", CueLineEdit::kLongChange + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so the undo history starts empty and the first case cannot
        // make the second look undoable.
        const auto form = openFunctionTab();
        const QString pasted(c.length, u'Q');
        // insert() puts the text in as one change, as a paste does; typing it key by key would
        // never make a long change.
        form->Edit2->insert(pasted);
        EXPECT_EQ(form->Edit2->text(), pasted);
        EXPECT_EQ(form->Edit2->cursorPosition(), c.length);
        EXPECT_EQ(form->Edit2->isUndoAvailable(), c.undoable);
        // No sample name holds such a run of Q, so this text proves that the search ran on the
        // pasted string.
        EXPECT_EQ(form->ListBox2->emptyText(), u"No match"_s);
        QTest::keyClicks(form->Edit2, u"get"_s);
        // One undo takes back as much as the history holds. After the short paste that is "get"
        // together with the paste, which leaves the box empty. After the long one the history
        // began anew behind the paste, so only "get" goes and the pasted text stays.
        QTest::keyClick(form->Edit2, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(form->Edit2->text(), c.undoable ? QString() : pasted);
    }
}

// A name holding a NUL byte is listed whole and found by no search; a copy of it stops at
// the NUL, as a plain-text clipboard does.
TEST_F(FunctionTab, NameHoldingNulIsListedAndCopiedUpToIt)
{
    // The length is given because a QByteArray made from a bare character pointer ends at the
    // first NUL, which would cut the file in the middle of its second name.
    writeFile(u"NcadFuncList.txt"_s, QByteArray("CAR\r\nVLA\0TAIL\r\nZAP\r\n", 19));
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // The _s literal takes its length from the compiler, so the expected name keeps its NUL and
    // the four letters after it.
    EXPECT_EQ(rowsOf(*form->ListBox2), (QStringList{u"car"_s, QString(u"vla\0tail"_s), u"zap"_s}));
    form->ListBox2->setFocus(Qt::OtherFocusReason);
    // No row is selected at first, so the first Down chooses row 0 and the second reaches the name
    // with the NUL on row 1.
    QTest::keyClick(form->ListBox2, Qt::Key_Down);
    QTest::keyClick(form->ListBox2, Qt::Key_Down);
    QTest::keyClick(form->ListBox2, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"vla"_s);
    form->Edit2->setFocus(Qt::OtherFocusReason);
    // The name starts with these three letters and still must not be found, and neither car nor
    // zap holds them, so the list runs empty.
    QTest::keyClicks(form->Edit2, u"vla"_s);
    EXPECT_EQ(form->ListBox2->emptyText(), u"No match"_s);
}

TEST_F(FunctionTab, EveryCopyIsConfirmedBriefly)
{
    const auto form = openFunctionTab();
    // The notice belongs to the window; this reference is good only while form lives.
    const CopyNotice& notice = *form->copyNotice;
    EXPECT_TRUE(notice.isHidden());
    // The point lies within the first row, which starts at the top of the viewport, so no
    // selection is needed beforehand.
    QTest::mouseDClick(form->ListBox3->viewport(), Qt::LeftButton, {}, QPoint(20, 4));
    ASSERT_EQ(QGuiApplication::clipboard()->text(), u"acad_strlsort"_s);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.text(), u"Copied “acad_strlsort”"_s);
    // The timer's state is checked instead of waiting for the notice to go: running, firing once,
    // and set to the right time.
    EXPECT_TRUE(notice.hideTimer().isActive());
    EXPECT_TRUE(notice.hideTimer().isSingleShot());
    EXPECT_EQ(notice.hideTimer().intervalAsDuration(), CopyNotice::kShownFor);
    // The line above compares the timer with the constant, and this one pins the constant itself,
    // so changing the time has to be done here too.
    EXPECT_EQ(CopyNotice::kShownFor, std::chrono::milliseconds(1500));
    // Clear of the tab captions and inside the window, over no control that takes input.
    EXPECT_GT(notice.geometry().left(), form->PageControl1->tabBar()->geometry().right());
    EXPECT_TRUE(form->rect().contains(notice.geometry()));
    // Mouse events pass through the notice to whatever lies beneath it, so it cannot swallow a
    // click while it is up.
    EXPECT_TRUE(notice.testAttribute(Qt::WA_TransparentForMouseEvents));

    form->ListBox2->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->ListBox2, Qt::Key_Down);
    QTest::keyClick(form->ListBox2, Qt::Key_Return);
    // The first notice may still be showing when the second copy is made; its text has to be
    // replaced at once and not after the timer runs out.
    EXPECT_EQ(notice.text(), u"Copied “abs”"_s);

    // A line break in the copied text becomes a blank, which keeps the notice on one line.
    form->confirmCopy(u"line\nbreak"_s);
    EXPECT_EQ(notice.text(), u"Copied “line break”"_s);
    // Long texts are cut to 80 characters with the ellipsis counted in: 79 of the 200 letters
    // stay, and the ellipsis is the eightieth.
    EXPECT_EQ(CopyNotice::noticeText(QString(200, u'X')), u"Copied “"_s + QString(79, u'X') + u"…”"_s);
}

}  // namespace
}  // namespace vantrel::app::test
