// Type libraries dropped on the CONST tab: drags synthesized as the platform delivers them
// (to the window, which finds the control under the point), libraries built in code or
// Wine's own, and the ways back to Vantrel.txt.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <QWindow>

#include "fixture.h"
#include "fixtures.h"
#include "vantrel/test_support.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;
using vantrel::test::msftLibrary;
using vantrel::test::peImage;

// The types listed from the sample Vantrel.txt, in the order ListBox1 shows them. Finding them
// again after a drop is how the tests tell that the tab still shows the file and not a library.
const QStringList kVantrelTypes = {u"acBoolean"_s, u"AcColor"_s, u"AcLineWeight"_s};

QByteArray bytesOf(const std::string& bytes)
{
    // The length is passed along because library and image bytes contain zeros, and a QByteArray
    // made from the pointer alone would end at the first one.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// colours.tlb: library "Fixture" 1.2 with Colour (red 0, black -1, white $7FFFFFFF) and the
// hidden Zone (zNear 1, zFar $80000000).
QByteArray coloursLibrary()
{
    // The values sit at the edges of a signed 32-bit number. The cast turns the unsigned literal
    // 0x80000000 into -2147483648, which is how the listing prints zFar.
    return bytesOf(msftLibrary({{"Colour", false, {{"red", 0}, {"black", -1}, {"white", 0x7FFFFFFF}}},
                                {"Zone", true, {{"zNear", 1}, {"zFar", static_cast<std::int32_t>(0x80000000)}}}})
                       .bytes);
}

// shapes.dll: a 32-bit PE image holding library "Shapes" 1.2 as TYPELIB 1, with Axis.
QByteArray shapesImage()
{
    const std::string library =
        msftLibrary({{"Axis", false, {{"axX", 0}, {"axY", 1}}}}, {}, 0x409, false, "Shapes").bytes;
    std::string image = peImage({{u"TYPELIB", 0, {{1, u"", library}}}}, true).bytes;
    return bytesOf(image);
}

// dropped can be true only together with entered, since drag() sends no drop after a refused
// enter. Both flags start false, so a refused drag needs no further setting.
struct DragResult {
    bool entered = false;  // the drag was accepted as it entered
    bool dropped = false;  // the drop was accepted
};

class TypeLibraryDrop : public WindowTest {
protected:
    // The sample files are written before the window is opened, so that it finds them from the
    // start. The focus goes to the filter, where the tests that send keys right away expect it.
    std::unique_ptr<TForm73> openConstTab()
    {
        writeSampleFiles();
        auto form = openWindow();
        form->Edit1->setFocus(Qt::TabFocusReason);
        return form;
    }

    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(dir_.filePath(name)); }

    // Drags urls into the window at point of target (the centre by default) and drops them
    // there when the drag is accepted, then lets the window handle the drop.
    static DragResult drag(TForm73& form, QWidget* target, const QList<QUrl>& urls, QPoint at = {-1, -1})
    {
        // The events carry a pointer to this object, so it has to live until the last of them has
        // been sent.
        QMimeData data;
        data.setUrls(urls);
        // The point (-1, -1) stands for no point given: the centre depends on target and so cannot
        // be written as a default argument.
        if (at == QPoint(-1, -1))
            at = target->rect().center();
        // The events go to the window and not to the control, so the point is converted from the
        // control's coordinates to the form's. Which control gets the drag is then decided by the
        // window, as in a real drag.
        const QPointF point = target->mapTo(&form, at);
        // A widget has a window handle only once its native window exists, so the form must have
        // been opened before drag() is called.
        QWindow* window = form.windowHandle();
        DragResult result;
        // Copy, move and link are all offered, as a file manager may do, which leaves the choice
        // of action to the form; the check after the drop tells which one it took.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        result.entered = enter.isAccepted();
        if (result.entered) {
            QDragMoveEvent move(point.toPoint(), enter.possibleActions(), &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
            // No button is given here, unlike in the enter and the move, because releasing the
            // button is what makes the drop.
            QDropEvent drop(point, enter.possibleActions(), &data, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &drop);
            // Acceptance says only that the form took the files. A file that turns out not to be a
            // library still counts as dropped, and its failure shows up in errors_ instead.
            result.dropped = drop.isAccepted();
            // Copy has to be chosen although move was offered: a source that is told move may
            // delete its file afterwards.
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        } else {
            // A refused drag ends with a leave and gets no move or drop, as when the pointer
            // wanders off again.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
        }
        QCoreApplication::processEvents();
        return result;
    }
};

// The control a drag is over.
enum class Over { constants, typeList, filter, labels };

// The list and the listing are scroll areas, whose visible surface is the viewport, so that is the
// widget under the pointer there; the filter and the label are hit directly. The switch has no
// default, which lets a compiler warn when a value is added to Over without a case.
QWidget* widgetOf(TForm73& form, Over over)
{
    switch (over) {
    case Over::typeList:
        return form.ListBox1->viewport();
    case Over::filter:
        return form.Edit1;
    case Over::labels:
        return form.Label1;
    case Over::constants:
        break;
    }
    return form.Memo1->viewport();
}

struct DroppedFile {
    const char* name;  // written into the directory; a name starting "https:" is a remote url
    QByteArray bytes;
};

// accepted and errors are independent: a file with a library's extension and the wrong content is
// accepted and then reported, while a drag refused as it enters leaves no error at all.
struct DropRow {
    const char* name;
    std::vector<DroppedFile> files;  // dropped together, in this order
    Over over;
    bool accepted;
    QStringList types;  // ListBox1 afterwards
    QString label;      // Label6 afterwards; empty: hidden
    QStringList errors;
};

// GoogleTest finds this function through the row's namespace and prints the name with a failure in
// place of the struct's raw bytes, so it has to stay in the same namespace as DropRow.
void PrintTo(const DropRow& row, std::ostream* out)
{
    *out << row.name;
}

class DropOnTheConstTab : public TypeLibraryDrop, public ::testing::WithParamInterface<DropRow> {};

TEST_P(DropOnTheConstTab, ShowsTheLibrariesOrKeepsTheTab)
{
    const DropRow& row = GetParam();
    const auto form = openConstTab();
    QList<QUrl> urls;
    for (const DroppedFile& file : row.files) {
        const QString name = QString::fromLatin1(file.name);
        // A remote url has no file behind it, so nothing is written for it and its bytes are left
        // empty in the table.
        if (name.startsWith(u"https:"_s)) {
            urls.append(QUrl(name));
        } else {
            writeFile(name, file.bytes);
            urls.append(fileUrl(name));
        }
    }
    // Taken after the dropped files are written and before the drag, so that a difference at the
    // end can come only from what the program did with the drop.
    const vantrel::test::DirectorySnapshot before = vantrel::test::DirectorySnapshot::of(dir_.path().toStdString());

    const DragResult result = drag(*form, widgetOf(*form, row.over), urls);

    EXPECT_EQ(result.entered, row.accepted);
    EXPECT_EQ(result.dropped, row.accepted);
    EXPECT_EQ(rowsOf(*form->ListBox1), row.types);
    EXPECT_EQ(form->Label6->isHidden(), row.label.isEmpty());
    EXPECT_EQ(form->Label6->text(), row.label);
    EXPECT_EQ(errors_.texts(), row.errors);
    // The action that leads back to Vantrel.txt is enabled exactly when Label6 names a library.
    EXPECT_EQ(form->showFileAction->isEnabled(), !row.label.isEmpty());
    // Nothing is written.
    EXPECT_TRUE(vantrel::test::DirectorySnapshot::of(dir_.path().toStdString()) == before);
}

// Lines in the manner of a constants file, given a library's extension below: the name gets the
// file through the drag, and the missing header is what has to stop it.
const QByteArray kNotALibrary = "type\n  AcColor = TOleEnum;\n";

// The rows pin several rules. Extensions match in either case (a.DLL). Several libraries are
// listed in the order dropped, with a count and the file names as the label. One unreadable
// library among good ones leaves the tab unchanged, and one text file or remote url makes the form
// refuse the whole drag, without an error.
INSTANTIATE_TEST_SUITE_P(
    Rows, DropOnTheConstTab,
    ::testing::Values(
        DropRow{"libraryOnTheConstants",
                {{"colours.tlb", coloursLibrary()}},
                Over::constants,
                true,
                {u"Colour"_s, u"Zone"_s},
                u"Fixture 1.2 \u00b7 colours.tlb"_s,
                {}},
        DropRow{"imageOnTheTypeList",
                {{"shapes.dll", shapesImage()}},
                Over::typeList,
                true,
                {u"Axis"_s},
                u"Shapes 1.2 \u00b7 shapes.dll"_s,
                {}},
        DropRow{"twoFilesOnTheFilter",
                {{"a.DLL", shapesImage()}, {"c.tlb", coloursLibrary()}},
                Over::filter,
                true,
                {u"Axis"_s, u"Colour"_s, u"Zone"_s},
                u"2 libraries \u00b7 a.DLL, c.tlb"_s,
                {}},
        DropRow{"libraryOnTheLabels",
                {{"colours.olb", coloursLibrary()}},
                Over::labels,
                true,
                {u"Colour"_s, u"Zone"_s},
                u"Fixture 1.2 \u00b7 colours.olb"_s,
                {}},
        DropRow{"notALibrary",
                {{"notes.tlb", kNotALibrary}},
                Over::constants,
                true,
                kVantrelTypes,
                QString(),
                {u"notes.tlb: not a type library (no MSFT header)"_s}},
        DropRow{"imageWithoutTypeLibraryOnTheTypeList",
                {{"acax.dll", bytesOf(peImage({{u"", 10, {{1, u"", "x"}}}}).bytes)}},
                Over::typeList,
                true,
                kVantrelTypes,
                QString(),
                {u"acax.dll: no type library inside (no TYPELIB resource)"_s}},
        DropRow{"oneBadAmongGood",
                {{"colours.tlb", coloursLibrary()}, {"notes.ocx", kNotALibrary}},
                Over::constants,
                true,
                kVantrelTypes,
                QString(),
                {u"notes.ocx: not a type library (no MSFT header)"_s}},
        DropRow{
            "textFileIgnored", {{"Other.txt", kSampleConstants}}, Over::constants, false, kVantrelTypes, QString(), {}},
        DropRow{"textFileIgnoredOnTheFilter",
                {{"Other.txt", kSampleConstants}},
                Over::filter,
                false,
                kVantrelTypes,
                QString(),
                {}},
        DropRow{"libraryWithATextFile",
                {{"colours.tlb", coloursLibrary()}, {"Other.txt", kSampleConstants}},
                Over::typeList,
                false,
                kVantrelTypes,
                QString(),
                {}},
        DropRow{"remoteFile",
                {{"https://example.com/mshtml.tlb", {}}},
                Over::constants,
                false,
                kVantrelTypes,
                QString(),
                {}}),
    vantrel::test::RowName());

TEST_F(TypeLibraryDrop, ABadFileKeepsTheLibraryShown)
{
    const auto form = openConstTab();
    writeFile(u"colours.tlb"_s, coloursLibrary());
    writeFile(u"notes.tlb"_s, kNotALibrary);
    ASSERT_TRUE(drag(*form, form->Memo1->viewport(), {fileUrl(u"colours.tlb"_s)}).dropped);
    // Zone is selected so that the state to be kept differs from the one a fresh load would show,
    // which selects the first type. The click handler is called directly because the selection is
    // made from code.
    form->ListBox1->selectRow(1);
    form->ListBox1Click();
    // The drop itself is accepted; the file is refused only when it is read. List, selection,
    // listing and label must then all be as before.
    ASSERT_TRUE(drag(*form, form->ListBox1->viewport(), {fileUrl(u"notes.tlb"_s)}).dropped);
    EXPECT_EQ(errors_.texts(), QStringList({u"notes.tlb: not a type library (no MSFT header)"_s}));
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"Colour"_s, u"Zone"_s}));
    EXPECT_EQ(form->ListBox1->selectedText(), u"Zone"_s);
    EXPECT_EQ(form->Memo1->toPlainText(), u"zNear = 1\nzFar = -2147483648"_s);
    EXPECT_EQ(form->Label6->text(), u"Fixture 1.2 \u00b7 colours.tlb"_s);
}

TEST_F(TypeLibraryDrop, WinesStdole2ShowsItsEnumerations)
{
#ifdef _WIN32
    // The Windows build of this test runs under Wine, where drive Z: stands for the root of the
    // host's file system, so both paths name the same file.
    const QString stdole2 = u"Z:/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/stdole2.tlb"_s;
#else
    const QString stdole2 = u"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/stdole2.tlb"_s;
#endif
    // Without the file the test has nothing to check, so it is skipped and not failed.
    if (!QFile::exists(stdole2))
        VANTREL_SKIP_WITHOUT_PACKAGE("libwine", "no Wine installed (" + stdole2.toStdString() + ")");
    const auto form = openConstTab();
    ASSERT_TRUE(drag(*form, form->Memo1->viewport(), {QUrl::fromLocalFile(stdole2)}).dropped);
    EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"LoadPictureConstants"_s, u"OLE_TRISTATE"_s}));
    EXPECT_EQ(form->Label6->text(), u"stdole 2.0 \u00b7 stdole2.tlb"_s);
    EXPECT_EQ(form->Memo1->toPlainText(), u"Default = 0\nMonochrome = 1\nVgaColor = 2\nColor = 4"_s);
    EXPECT_EQ(form->Memo1->annotationAt(3), u"$00000004"_s);
}

TEST_F(TypeLibraryDrop, FilterCopyAndKeysWorkOnTheLibrary)
{
    const auto form = openConstTab();
    writeFile(u"colours.tlb"_s, coloursLibrary());
    ASSERT_TRUE(drag(*form, form->Memo1->viewport(), {fileUrl(u"colours.tlb"_s)}).dropped);
    EXPECT_EQ(form->Memo1->toPlainText(), u"red = 0\nblack = -1\nwhite = 2147483647"_s);

    // The filter by value and by constant name, with the matched lines highlighted.
    form->Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->Edit1, u"$80000000"_s);
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"Zone"_s}));
    EXPECT_EQ(form->Memo1->highlightedLines(), std::vector<int>({1}));
    // Typed keys are added to what the field holds, so it is emptied before the next filter is
    // typed.
    form->Edit1->clear();
    QTest::keyClicks(form->Edit1, u"whi"_s);
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"Colour"_s}));
    EXPECT_EQ(form->Memo1->highlightedLines(), std::vector<int>({2}));

    // Copy: a double click on a listing line, and on the type.
    QGuiApplication::clipboard()->setText(u"kept"_s);
    // The position comes from the document's own layout: the rectangle of the cursor at the start
    // of block 1, ten pixels in, lands on the line black = -1. Only the constant's name is copied,
    // not its value.
    const QRect line = form->Memo1->cursorRect(QTextCursor(form->Memo1->document()->findBlockByNumber(1)));
    QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton, {}, {line.left() + 10, line.center().y()});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"black"_s);
    // The filter still holds whi here, so row 0 is Colour, the one type left in the list.
    QTest::mouseDClick(form->ListBox1->viewport(), Qt::LeftButton, {},
                       form->ListBox1->visualRect(form->ListBox1->names()->index(0)).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Colour"_s);

    // Keys: from the filter into the types and on to the constants.
    form->Edit1->clear();
    form->Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Edit1, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox1);
    // Moving in the list by key has to refresh the listing as well, without a click.
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(form->ListBox1->selectedText(), u"Zone"_s);
    EXPECT_EQ(form->Memo1->toPlainText(), u"zNear = 1\nzFar = -2147483648"_s);
    QTest::keyClick(form->ListBox1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    EXPECT_TRUE(errors_.texts().isEmpty());
}

// The entries of ListBox1's context menu, and the last one triggered when trigger is set.
QStringList typeListMenu(TForm73& form, bool trigger, std::vector<bool>* enabled = nullptr)
{
    return contextMenuOf(*form.ListBox1, trigger, enabled);
}

// gesture is one way back to Vantrel.txt. It runs on a form that already shows a library, and it
// may make checks of its own along the way.
struct ReturnRow {
    const char* name;
    std::function<void(TForm73&)> gesture;
};

void PrintTo(const ReturnRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReturnToVantrelTxt : public TypeLibraryDrop, public ::testing::WithParamInterface<ReturnRow> {};

TEST_P(ReturnToVantrelTxt, ShowsTheFileAgain)
{
    const auto form = openConstTab();
    writeFile(u"colours.tlb"_s, coloursLibrary());
    ASSERT_TRUE(drag(*form, form->Memo1->viewport(), {fileUrl(u"colours.tlb"_s)}).dropped);
    // Makes sure that the library really is shown first; otherwise the checks after the gesture
    // would also pass on a tab that had never left Vantrel.txt.
    ASSERT_EQ(rowsOf(*form->ListBox1), QStringList({u"Colour"_s, u"Zone"_s}));

    GetParam().gesture(*form);

    EXPECT_EQ(rowsOf(*form->ListBox1), kVantrelTypes);
    // The return does not bring back an earlier selection from the library: the first type is
    // selected and its constants are listed.
    EXPECT_EQ(form->ListBox1->selectedText(), u"acBoolean"_s);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acFalse = 0\nacTrue = -1"_s);
    EXPECT_TRUE(form->Label6->isHidden());
    EXPECT_FALSE(form->showFileAction->isEnabled());
    EXPECT_TRUE(errors_.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReturnToVantrelTxt,
    ::testing::Values(
        ReturnRow{"contextMenuEntry",
                  [](TForm73& f) {
                      // Show Vantrel.txt is the last entry, so reading the menu with trigger set
                      // also fires it. Its flag is true here because a library is shown.
                      std::vector<bool> enabled;
                      EXPECT_EQ(typeListMenu(f, true, &enabled), QStringList({u"Copy"_s, u"Show Vantrel.txt"_s}));
                      EXPECT_EQ(enabled, std::vector<bool>({true, true}));
                  }},
        ReturnRow{"escapeInTheEmptyFilter",
                  [](TForm73& f) {
                      f.Edit1->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(f.Edit1, Qt::Key_Escape);
                      // Escape changes what is listed but must leave the focus in the filter, so
                      // that typing can go on.
                      EXPECT_EQ(QApplication::focusWidget(), f.Edit1);
                  }}),
    vantrel::test::RowName());

TEST_F(TypeLibraryDrop, EscapeInAFilterHoldingTextKeepsTheLibrary)
{
    const auto form = openConstTab();
    writeFile(u"colours.tlb"_s, coloursLibrary());
    ASSERT_TRUE(drag(*form, form->Memo1->viewport(), {fileUrl(u"colours.tlb"_s)}).dropped);
    form->Edit1->setFocus(Qt::TabFocusReason);
    // With text in the filter, Escape must not leave the library; only in an empty filter does it
    // lead back to Vantrel.txt.
    QTest::keyClicks(form->Edit1, u"zone"_s);
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_EQ(form->Label6->text(), u"Fixture 1.2 \u00b7 colours.tlb"_s);
    EXPECT_FALSE(form->Label6->isHidden());
}

TEST_F(TypeLibraryDrop, OverVantrelTxtTheMenuEntryIsOffAndEscapeChangesNothing)
{
    const auto form = openConstTab();
    std::vector<bool> enabled;
    // The entry is triggered although it is disabled. A disabled QAction ignores that, so the
    // checks below must find the tab unchanged.
    EXPECT_EQ(typeListMenu(*form, true, &enabled), QStringList({u"Copy"_s, u"Show Vantrel.txt"_s}));
    EXPECT_EQ(enabled, std::vector<bool>({true, false}));
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_EQ(rowsOf(*form->ListBox1), kVantrelTypes);
    EXPECT_TRUE(form->Label6->isHidden());
    EXPECT_TRUE(errors_.texts().isEmpty());
}

TEST_F(TypeLibraryDrop, ALongLabelIsCutToItsPlace)
{
    const auto form = openConstTab();
    // Sixty letters give a library name too wide for the label, so the text has to be shortened.
    const std::string name(60, 'L');
    writeFile(u"long.tlb"_s, bytesOf(msftLibrary({{"Colour", false, {{"red", 0}}}}, {}, 0, false, name).bytes));
    ASSERT_TRUE(drag(*form, form->Memo1->viewport(), {fileUrl(u"long.tlb"_s)}).dropped);
    const QString label = form->Label6->text();
    EXPECT_TRUE(label.startsWith(u"LLLL"_s)) << label.toStdString();
    EXPECT_TRUE(label.endsWith(u"\u2026"_s)) << label.toStdString();
    // The shortened text is measured in the label's own font. The ellipsis alone would not prove
    // that it fits, and the next check makes sure that the label has not grown out of the tab
    // instead.
    EXPECT_LE(form->Label6->fontMetrics().horizontalAdvance(label), form->Label6->width());
    EXPECT_TRUE(form->TabSheet1->rect().contains(form->Label6->geometry()));
}

}  // namespace
}  // namespace vantrel::app::test
