// The window at work: the first show, and user events as real key presses and mouse clicks
// on the controls, down to what the lists, the memo, the clipboard and the error box get.

#include <filesystem>
#include <future>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "cue_line_edit.h"
#include "fixture.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// The rows with CheckBox1 cleared: lower case, in the order of the stored names. That order
// ignores case, as entmod, stored in lower case, stands between CAR and GETVAR.
const QStringList kNcadLower = {u"abs"_s, u"car"_s, u"entmod"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};
const QStringList kBcadLower = {u"acad_strlsort"_s, u"cdr"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};

// The point comes from the row's rectangle in the viewport, so the row has to be scrolled into
// view. Events go to the viewport because that is where a Qt item view takes its mouse input.
void clickRow(ListBox& box, int row, bool twice = false)
{
    const QPoint at = box.visualRect(box.names()->index(row)).center();
    if (twice)
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
}

// A point of the list below its last row.
QPoint blankPoint(const ListBox& box)
{
    // Four pixels above the bottom edge. This is blank only while the rows leave the viewport's
    // end free, as the three to six sample rows must; a longer sample list would put a row here.
    return {box.viewport()->width() / 2, box.viewport()->height() - 4};
}

class FirstShow : public WindowTest {};

TEST_F(FirstShow, FillsBothTabs)
{
    writeSampleFiles();
    const auto form = openWindow();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"acBoolean"_s, u"AcColor"_s, u"AcLineWeight"_s}));
    // The first show selects the first type, and that selection is what fills the memo below. The
    // two function lists start with no row selected, which reads as -1.
    EXPECT_EQ(form->ListBox1->selectedRow(), 0);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);
    EXPECT_EQ(rowsOf(*form->ListBox2), kNcadLower);
    EXPECT_EQ(rowsOf(*form->ListBox3), kBcadLower);
    EXPECT_EQ(form->ListBox2->selectedRow(), -1);
    EXPECT_EQ(form->ListBox3->selectedRow(), -1);
    EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
}

// The program prepares the reference data on a thread of its own while Qt starts; the window
// it makes from that must be the one that would have loaded the files itself, load messages
// included.
TEST_F(FirstShow, DataPreparedOnAnotherThreadFillsTheSameWindow)
{
    // The byte C3 opens a two-byte UTF-8 sequence, but "(" cannot continue one, so decoding fails
    // after a good first line. The literal is split after the byte order mark because C and A are
    // hex digits and would otherwise be read as part of the \xBF escape.
    const QByteArray badNcad("\xEF\xBB\xBF"
                             "CAR\n\xC3(\n");
    for (const bool badFile : {false, true}) {
        SCOPED_TRACE(badFile ? "a file that does not decode" : "the sample files");
        // Both rounds share one temporary directory, so the good files are written first and the
        // bad one then replaces its counterpart.
        writeSampleFiles();
        if (badFile)
            writeFile(u"NcadFuncList.txt"_s, badNcad);
        const std::filesystem::path directory(dir_.path().toStdString());
        std::vector<QStringList> seen;
        for (const bool prepared : {false, true}) {
            // The recorder lives as long as the test, and load messages arrive while the window is
            // being built, so it has to be emptied before the constructor runs.
            errors_.clear();
            // The path is captured by value, so the closure running on the other thread carries
            // its own copy.
            const auto prepare = [directory] { return prepareReferenceData(directory); };
            // The explicit async policy matters: the default one may put the work off until the
            // result is asked for and then run it on the asking thread, and nothing would be
            // prepared elsewhere.
            const auto form = prepared ? std::make_unique<TForm73>(directory, std::async(std::launch::async, prepare))
                                       : std::make_unique<TForm73>(directory);
            // Shown directly, as openWindow() builds a window of its own and has no way to take
            // the prepared data.
            form->show();
            // Rows, memo, footers and messages are flattened into one list, so a single comparison
            // covers them all, order included.
            seen.push_back(QStringList() << rowsOf(*form->ListBox1) << form->Memo1->toPlainText()
                                         << rowsOf(*form->ListBox2) << rowsOf(*form->ListBox3)
                                         << form->ListBox2->footerText() << form->ListBox3->footerText()
                                         << errors_.texts());
        }
        // Index 0 is the window that loaded the files itself, index 1 the one given prepared data.
        EXPECT_EQ(seen[1], seen[0]);
        // This looks for a whole entry "abs", which in the sample set comes from the nanoCAD list
        // alone. Without it, two windows that were equally wrong would pass the comparison above.
        EXPECT_EQ(seen[0].contains(u"abs"_s), !badFile) << "the bad file leaves the nanoCAD list empty";
    }
}

// An absent file counts as an empty one and raises no message, unlike a file that is there but
// does not decode.
TEST_F(FirstShow, WithoutReferenceFilesShowsEmptyListsAndNoMessage)
{
    const auto form = openWindow();
    EXPECT_EQ(form->ListBox1->names()->rowCount(), 0);
    EXPECT_EQ(form->ListBox1->selectedRow(), -1);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form->ListBox2->names()->rowCount(), 0);
    EXPECT_EQ(form->ListBox3->names()->rowCount(), 0);
    EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
}

struct SearchCase {
    // Becomes the last part of the test's name, where gtest accepts letters, digits and
    // underscores; it must also be unique within the suite.
    const char* name;
    const char* typed;
    // Whether CheckBox1 is clicked before typing, which switches the rows from lower case to the
    // stored spelling.
    bool keepCase;
    QStringList ncad;  // ListBox2
    QStringList bcad;  // ListBox3
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SearchCase;
// otherwise a failure prints the raw bytes of the row.
void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << c.name << " \"" << c.typed << '"';
}

class FunctionSearch : public WindowTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FunctionSearch, TypingFiltersBothLists)
{
    const SearchCase& c = GetParam();
    writeSampleFiles();
    const auto form = openWindow();
    // Controls on a page that is not current are hidden and cannot take the focus, so the tab
    // comes forward before the click and the typing.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    if (c.keepCase)
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    form->Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->Edit2, QString::fromUtf8(c.typed));
    // The rows are read straight after the last key with no wait between, so the filtering has to
    // be finished when the key event returns. A delayed search would fail here.
    EXPECT_EQ(rowsOf(*form->ListBox2), c.ncad);
    EXPECT_EQ(rowsOf(*form->ListBox3), c.bcad);
    // A list left with its updates switched off would hold the right rows but no longer repaint,
    // which the row checks above cannot notice.
    EXPECT_TRUE(form->ListBox2->updatesEnabled());
    EXPECT_TRUE(form->ListBox3->updatesEnabled());
}

// Words are split at blanks, and a name must hold each of them, in any order: "var set" finds
// setvar. They may share letters, so "getvar get" finds getvar, while vla-get-name fails on the
// first word. A lone blank holds no word and lists everything. The case of the typed text makes no
// difference, but the stored spelling does: "ent" finds nothing although entmod is listed, because
// that name is stored in lower case.
INSTANTIATE_TEST_SUITE_P(
    Queries, FunctionSearch,
    ::testing::Values(
        SearchCase{"lowerCase", "get", false, {u"getvar"_s, u"vla-get-name"_s}, {u"getvar"_s, u"vla-get-name"_s}},
        SearchCase{"upperCase", "GET", false, {u"getvar"_s, u"vla-get-name"_s}, {u"getvar"_s, u"vla-get-name"_s}},
        SearchCase{"twoWords", "var set", false, {u"setvar"_s}, {u"setvar"_s}},
        SearchCase{"overlappingWords", "getvar get", false, {u"getvar"_s}, {u"getvar"_s}},
        SearchCase{"twoSpaces", "get  var", false, {u"getvar"_s}, {u"getvar"_s}},
        SearchCase{"blanksAround", "  cdr ", false, {}, {u"cdr"_s}},
        SearchCase{"lowerCaseStoredName", "ent", false, {}, {}},
        SearchCase{"asStored", "get", true, {u"GETVAR"_s, u"VLA-GET-NAME"_s}, {u"GETVAR"_s, u"VLA-GET-NAME"_s}},
        SearchCase{"blankOnlyAsStored",
                   " ",
                   true,
                   {u"ABS"_s, u"CAR"_s, u"entmod"_s, u"GETVAR"_s, u"SETVAR"_s, u"VLA-GET-NAME"_s},
                   {u"ACAD_STRLSORT"_s, u"CDR"_s, u"GETVAR"_s, u"SETVAR"_s, u"VLA-GET-NAME"_s}}),
    [](const ::testing::TestParamInfo<SearchCase>& row) { return std::string(row.param.name); });

class Events : public WindowTest {};

TEST_F(Events, TogglingTheCheckBoxSwitchesTheDisplayForm)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QTest::keyClicks(form->Edit2, u"a"_s);
    // Five of the six names hold an "a"; entmod does not.
    const QStringList lower = {u"abs"_s, u"car"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};
    const QStringList stored = {u"ABS"_s, u"CAR"_s, u"GETVAR"_s, u"SETVAR"_s, u"VLA-GET-NAME"_s};
    EXPECT_EQ(rowsOf(*form->ListBox2), lower);

    // The search text stays in force across the switch: the same five names remain and change only
    // their spelling.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(rowsOf(*form->ListBox2), stored);
    EXPECT_EQ(rowsOf(*form->ListBox3), QStringList({u"ACAD_STRLSORT"_s, u"GETVAR"_s, u"SETVAR"_s, u"VLA-GET-NAME"_s}));

    // Space toggles the box from the keyboard, so both ways of switching are covered, one in each
    // direction.
    QTest::keyClick(form->CheckBox1, Qt::Key_Space);
    ASSERT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(rowsOf(*form->ListBox2), lower);
}

TEST_F(Events, KeyboardAndMouseSelectionListTheTypesConstants)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->ListBox1->setFocus(Qt::TabFocusReason);
    // Row 0 is already selected by the first show, so one Down reaches row 1.
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(form->ListBox1->selectedRow(), 1);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acByBlock = 0\nacRed = 1"_s);

    clickRow(*form->ListBox1, 2);
    EXPECT_EQ(form->ListBox1->selectedRow(), 2);
    // acLnWtByLayer comes before acLnWt000, and acFalse = 0 before acTrue = -1, so the memo sorts
    // its constants neither by name nor by value.
    EXPECT_EQ(form->Memo1->toPlainText(), u"acLnWtByLayer = -1\nacLnWt000 = 0"_s);

    QTest::keyClick(form->ListBox1, Qt::Key_Home);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);
    QTest::keyClick(form->ListBox1, Qt::Key_End);
    EXPECT_EQ(form->ListBox1->selectedRow(), 2);
}

TEST_F(Events, ClicksThatChooseNoOtherTypeKeepTheSelection)
{
    writeSampleFiles();
    const auto form = openWindow();
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, blankPoint(*form->ListBox1));
    EXPECT_EQ(form->ListBox1->selectedRow(), 0);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);

    const QPoint first = form->ListBox1->visualRect(form->ListBox1->names()->index(0)).center();
    // In Qt's single-selection mode a Ctrl click on the selected row deselects it. The list must
    // not allow that here, or the memo would show constants with no type chosen.
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    EXPECT_EQ(form->ListBox1->selectedRow(), 0);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);
}

TEST_F(Events, DoubleClickBelowTheEntriesCopiesTheSelectedOne)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    clickRow(*form->ListBox3, 1);
    // The pointer is over no row, so what gets copied is the selected entry, cdr, and not an entry
    // looked up under the mouse.
    QTest::mouseDClick(form->ListBox3->viewport(), Qt::LeftButton, {}, blankPoint(*form->ListBox3));
    EXPECT_EQ(form->ListBox3->selectedRow(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"cdr"_s);
}

TEST_F(Events, TypingInTheMemoLastsUntilTheNextListing)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->Memo1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->Memo1, u"note"_s);
    EXPECT_TRUE(form->Memo1->toPlainText().contains(u"note"_s));
    // The key goes straight to the list although the memo has the focus. Listing the next type
    // replaces the memo's whole text, the typed note included.
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acByBlock = 0\nacRed = 1"_s);
}

TEST_F(Events, TypingInEdit1FiltersTheTypeList)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->Edit1->setFocus(Qt::TabFocusReason);
    // Upper and lower case are treated alike, so "co" finds AcColor. The selection moves to the
    // first row left, and the memo follows it.
    QTest::keyClicks(form->Edit1, u"co"_s);
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcColor"_s}));
    EXPECT_EQ(form->ListBox1->selectedRow(), 0);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acByBlock = 0\nacRed = 1"_s);

    // "cox" matches no type; the memo must be emptied and not keep the constants of a type that is
    // no longer listed.
    QTest::keyClicks(form->Edit1, u"x"_s);
    EXPECT_EQ(form->ListBox1->names()->rowCount(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());

    // Three presses take back "cox" letter by letter. With the box empty the selection is on the
    // first row again, acBoolean, and does not stay with AcColor, which was selected under "co".
    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    QTest::keyClick(form->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"acBoolean"_s, u"AcColor"_s, u"AcLineWeight"_s}));
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);
}

TEST_F(Events, DoubleClickCopiesTheEntryAsShown)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QClipboard* clipboard = QGuiApplication::clipboard();

    clickRow(*form->ListBox3, 4, true);
    EXPECT_EQ(clipboard->text(), u"vla-get-name"_s);
    clickRow(*form->ListBox2, 2, true);
    EXPECT_EQ(clipboard->text(), u"entmod"_s);

    // From here on the copy carries the stored spelling: it is the text of the row as displayed
    // that reaches the clipboard.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    clickRow(*form->ListBox2, 5, true);
    EXPECT_EQ(clipboard->text(), u"VLA-GET-NAME"_s);
}

TEST_F(Events, DoubleClickWithoutASelectionLeavesTheClipboard)
{
    writeSampleFiles();
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text, so that an unwanted copy shows up even if it would have copied an empty
    // string.
    clipboard->setText(u"kept"_s);

    QTest::mouseDClick(form->ListBox3->viewport(), Qt::LeftButton, {}, blankPoint(*form->ListBox3));
    ASSERT_EQ(form->ListBox3->selectedRow(), -1);
    EXPECT_EQ(clipboard->text(), u"kept"_s);

    QTest::keyClicks(form->Edit2, u"nothing matches this"_s);
    ASSERT_EQ(form->ListBox2->names()->rowCount(), 0);
    // A point near the top, where the first row would be if the search had left one.
    QTest::mouseDClick(form->ListBox2->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(clipboard->text(), u"kept"_s);
}

// $1FFFFFFFF needs 33 bits, one more than a 32-bit integer has. The bad constant stands between
// two good ones to show where a listing stops, and a second, good type follows to show that the
// rest of the file is still read.
const QByteArray kBadFirstType = "type\n"
                                 "  AcBad = TOleEnum;\n"
                                 "const\n"
                                 "  acOne = 1;\n"
                                 "  acHuge = $1FFFFFFFF;\n"
                                 "  acTwo = 2;\n"
                                 "\n"
                                 "type\n"
                                 "  AcGood = TOleEnum;\n"
                                 "const\n"
                                 "  acZero = 0;\n"
                                 "\n";

TEST_F(Events, BadConstantShowsOneErrorAndTheWindowStillFills)
{
    writeSampleFiles();
    writeFile(u"Vantrel.txt"_s, kBadFirstType);
    const QString bad = u"'$1FFFFFFFF' は整数ではありません."_s;
    const auto form = openWindow();

    // Exactly one message: loading accepts the file, and the error comes from the one listing that
    // the first show makes.
    EXPECT_EQ(errors_.texts(), QStringList({bad}));
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcBad"_s, u"AcGood"_s}));
    EXPECT_EQ(form->ListBox1->selectedRow(), 0);
    // The constants before the bad one stay in the memo; acTwo, which follows it, is not reached.
    EXPECT_EQ(form->Memo1->toPlainText(), u"acOne = 1"_s);
    EXPECT_EQ(rowsOf(*form->ListBox2), kNcadLower);
    EXPECT_EQ(rowsOf(*form->ListBox3), kBcadLower);

    // The window answers afterwards, and choosing the bad type again repeats the error.
    errors_.clear();
    form->ListBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acZero = 0"_s);
    EXPECT_TRUE(errors_.texts().isEmpty());
    // Going back to the bad type lists it again, which gives the first of the two messages
    // expected below.
    QTest::keyClick(form->ListBox1, Qt::Key_Up);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acOne = 1"_s);
    // The row is already selected, yet a click on it lists the type once more and gives the second
    // message.
    clickRow(*form->ListBox1, 0);
    EXPECT_EQ(errors_.texts(), QStringList({bad, bad}));
}

TEST_F(Events, LoadErrorIsShownAndTheOtherFilesStillLoad)
{
    writeSampleFiles();
    writeFile(u"NcadFuncList.txt"_s,
              QByteArray("\xEF\xBB\xBF"
                         "CAR\n\xC3(\n"));
    const auto form = openWindow();

    EXPECT_EQ(errors_.texts(),
              QStringList({u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."_s}));
    // The file is dropped as a whole: CAR, which stands before the undecodable bytes, is not
    // listed either.
    EXPECT_EQ(form->ListBox2->names()->rowCount(), 0);
    EXPECT_EQ(rowsOf(*form->ListBox3), kBcadLower);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);

    // The search must go on working for the list that did load while the other one is empty.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QTest::keyClicks(form->Edit2, u"cd"_s);
    EXPECT_EQ(rowsOf(*form->ListBox3), QStringList({u"cdr"_s}));
}

TEST_F(Events, EachLoadErrorGetsItsOwnBoxInFileOrder)
{
    // FF FE marks UTF-16 in little-endian order, and the single byte after it is half a code unit,
    // so the file cannot be decoded. The literal is split because A is a hex digit and would join
    // the \xFE escape.
    writeFile(u"BcadAtomsFamily.txt"_s,
              QByteArray("\xFF\xFE"
                         "A",
                         3));
    // A UTF-8 byte order mark followed by FF, a byte that UTF-8 never uses.
    writeFile(u"NcadFuncList.txt"_s, QByteArray("\xEF\xBB\xBF\xFF", 4));
    writeFile(u"Vantrel.txt"_s, kBadFirstType);
    const auto form = openWindow();
    const QString decoding = u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."_s;
    // The load messages come at creation, before the first show lists the bad constant.
    EXPECT_EQ(errors_.texts(), QStringList({decoding, decoding, u"'$1FFFFFFFF' は整数ではありません."_s}));
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcBad"_s, u"AcGood"_s}));
}

}  // namespace
}  // namespace vantrel::app::test
