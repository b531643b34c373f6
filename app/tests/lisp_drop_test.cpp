// LISP files dropped on the LISP Function tab: synthesized drag-enter and drop events with
// file URLs, sent to the real widgets of the window, and what the lists, their footers and
// the error box show afterwards.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "fixture.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// Against the sample lists: getvar is in both, car only in nanoCAD's, cdr only in
// BricsCAD's; defun, setq and lm:get are in neither; c:go is the program's own.
const QByteArray kGo = "(defun c:go (/ n)\n  (setq n (getvar \"CLAYER\"))\n  (car n) (cdr n) (lm:get n) (c:go))\n";
// entmod only in nanoCAD's list, acad_strlsort only in BricsCAD's, vla-get-name in both.
const QByteArray kTwo = "(entmod e) (VLA-GET-NAME o) (acad_strlsort l)\n";
// A stray ")" on the first line; the rest is read.
const QByteArray kBad = "(car 1))\n(getvar \"x\")\n";

// Sends a drag of urls to target: the enter, then the drop when the enter was taken, and
// lets the window handle what the drop left it. Returns whether the drag was taken.
bool dropOn(QWidget* target, const QList<QUrl>& urls)
{
    // The events keep only a pointer to this data, so it has to outlive both of them and the
    // processing that follows. As a local of the function it lives until the return.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    // A drop event starts out ignored, so a widget that does nothing with the enter counts as
    // refusing it. sendEvent goes straight to target without looking for a child under the point,
    // which is why the centre serves even where another widget covers it.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        // A refused drag ends with a leave and gets no drop. The refused cases therefore expect
        // the lists just as they were when the window opened.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    // The drop has to come after an accepted enter, because QApplication hands it to the widget
    // that took the enter, which may be a parent of target.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The window reads the files once the drop has returned.
    QApplication::processEvents();
    // This is the drop's own acceptance, so true means that both the enter and the drop were
    // taken.
    return drop.isAccepted();
}

// The lists are scroll areas, whose mouse and drag events arrive at the viewport, so the viewport
// is the target for them. A name that is none of the three tested here ends up at the tab sheet.
QWidget* widgetNamed(TForm73& form, const std::string& name)
{
    if (name == "ListBox2")
        return form.ListBox2->viewport();
    if (name == "ListBox3")
        return form.ListBox3->viewport();
    if (name == "Edit2")
        return form.Edit2;
    return form.TabSheet2;
}

// Shared by the tests that walk through one scenario each and, through LispDrop below, by the
// table of cases. The files live in the base's dir_, and the messages of the error box are read
// from errors_.
class LispDropTest : public WindowTest {
protected:
    // Everything is on disk before the window opens. notes.txt has the same content as go.lsp, so
    // only its name can get it refused, and GO2.LSP differs in the case of its extension. gone.lsp
    // is deliberately not written: the cases use it as the file that cannot be read.
    std::unique_ptr<TForm73> openFunctionTab()
    {
        writeSampleFiles();
        writeFile(u"go.lsp"_s, kGo);
        writeFile(u"two.lsp"_s, kTwo);
        writeFile(u"bad.lsp"_s, kBad);
        writeFile(u"notes.txt"_s, kGo);
        writeFile(u"GO2.LSP"_s, kGo);
        auto form = openWindow();
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        return form;
    }
    // A URL of a file of the temporary directory, or an other URL as given.
    QUrl urlOf(const char* name) const
    {
        const QString text = QString::fromUtf8(name);
        return text.contains(u':') ? QUrl(text) : QUrl::fromLocalFile(dir_.filePath(text));
    }
    // Reads the file with the platform's reader and keeps the text of the error it throws, so the
    // expected message carries whatever reason the system gives here. Name only files that cannot
    // be read: for a readable one nothing is thrown and the expected message is built from an
    // empty text.
    QString unreadable(const char* name) const
    {
        // The message reading the file gives, with the system's own reason (Windows words it
        // otherwise).
        Text message;
        try {
            vantrel::platform::readFileDenyWriters(
                std::filesystem::path(dir_.filePath(QString::fromUtf8(name)).toStdU16String()));
        } catch (const vantrel::Error& error) {
            message = error.message();
        }
        return messageWithPeriod(QString::fromStdU16String(message));
    }
};

// The footers with no files dropped. Of the six nanoCAD rows abs, car and entmod are missing from
// the BricsCAD rows, hence 3; of the five BricsCAD rows acad_strlsort and cdr are missing from the
// nanoCAD ones, hence 2.
const QString kNcadAll = u"6 / 6 · 3 not in BricsCAD"_s;
const QString kBcadAll = u"5 / 5 · 2 not in nanoCAD"_s;
// Rows are expected in lower case and in alphabetical order, whatever case the dropped program
// uses, as with VLA-GET-NAME in two.lsp.
const QStringList kNcadRows{u"abs"_s, u"car"_s, u"entmod"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};
const QStringList kBcadRows{u"acad_strlsort"_s, u"cdr"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};

// One row of the table. The cases use designated initializers, which must follow the order of the
// fields here, so moving a field means reordering the cases too. Fields with a default can be left
// out.
struct DropCase {
    const char* name;
    std::vector<const char*> files;  // in the temporary directory (go.lsp, two.lsp, bad.lsp,
                                     // notes.txt, GO2.LSP; gone.lsp is missing), or URLs
    const char* target;              // ListBox2, ListBox3, Edit2 or TabSheet2
    // Typed into the search box after the drop; the default types nothing.
    const char* typed = "";
    // Ticks the box for missing names before the drop, so the drop has to respect a filter that is
    // already on.
    bool missingOnly = false;
    bool taken = true;
    // The rows expected in ListBox2 and, below, in ListBox3, after the drop and the typing.
    QStringList ncad;
    QStringList bcad;
    QString ncadFooter;
    QString bcadFooter;
    std::vector<const char*> unreadable{};  // files reported as not readable, in order
    QStringList faults{};                   // then the faults' messages, after the path
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter in a class of its own, so that the TEST_F tests can use LispDropTest without
// one.
class LispDrop : public LispDropTest, public ::testing::WithParamInterface<DropCase> {};

// box's footer is expected where that fits the footer's room (the fonts of the platforms
// differ), and otherwise expected shortened to fit: its counts, then at most the number of
// names lacking.
void expectFooter(const ListBox& box, const QString& expected)
{
    const QString shown = box.footerText();
    const QFontMetrics metrics(box.font());
    // Measured in the list's own font: whatever fits must appear word for word, so the looser
    // check below cannot hide a wrong text where there is room for the right one.
    if (metrics.horizontalAdvance(expected) <= box.footerRoom()) {
        EXPECT_EQ(shown, expected);
        return;
    }
    // Finds the separator after the "not in" part. "2 / 6 · 1 not in BricsCAD · go: 1 lacking"
    // gives the counts "2 / 6 · 1 not in BricsCAD" and, from its last two words, the ending " 1
    // lacking". A footer that names no files has no such separator, so it fails here if it does
    // not fit.
    const qsizetype part = expected.indexOf(u" · "_s, expected.indexOf(u" not in "_s));
    ASSERT_GE(part, 0) << expected.toStdString();
    const QString counts = expected.left(part);
    const QString lacking = u" "_s + expected.section(u' ', -2);
    EXPECT_LE(metrics.horizontalAdvance(shown), box.footerRoom()) << shown.toStdString();
    // Two shortened forms pass: the counts alone, or the counts and a separator, then anything
    // that ends in the number lacking. The file name between them may be cut in any way.
    EXPECT_TRUE(shown == counts || (shown.startsWith(counts + u" · "_s) && shown.endsWith(lacking)))
        << shown.toStdString() << " for " << expected.toStdString();
}

TEST_P(LispDrop, ListsFootersAndErrors)
{
    const DropCase& c = GetParam();
    const auto form = openFunctionTab();
    // The order is tick, drop, type. With go.lsp the tick alone leaves car in one list and cdr in
    // the other; "var" alone leaves getvar in both. Together they leave nothing, since neither car
    // nor cdr contains "var".
    if (c.missingOnly)
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QList<QUrl> urls;
    for (const char* file : c.files)
        urls.append(urlOf(file));
    EXPECT_EQ(dropOn(widgetNamed(*form, c.target), urls), c.taken);
    QTest::keyClicks(form->Edit2, QString::fromUtf8(c.typed));
    EXPECT_EQ(rowsOf(*form->ListBox2), c.ncad);
    EXPECT_EQ(rowsOf(*form->ListBox3), c.bcad);
    expectFooter(*form->ListBox2, c.ncadFooter);
    expectFooter(*form->ListBox3, c.bcadFooter);
    // Unreadable files come first, then the faults, each with the full path put before it. The
    // texts are compared as a whole, so a case that lists neither also demands that no error was
    // shown.
    QStringList errors;
    for (const char* file : c.unreadable)
        errors.append(unreadable(file));
    for (const QString& fault : c.faults)
        errors.append(dir_.filePath(fault));
    EXPECT_EQ(errors_.texts(), errors);
}

// For go.lsp, car and getvar are the called names in nanoCAD's list of six: "2 / 6". Of these only
// car is not in BricsCAD's, hence 1, and cdr is the one called name that only the other list has,
// hence "1 lacking". Names in neither list, such as setq, are not counted as lacking. Two files
// are taken together: with two.lsp added, nanoCAD shows four names and lacks cdr and
// acad_strlsort. A search or the tick changes the first two counts but not the number lacking.
const DropCase kDropCases[] = {
    DropCase{
        .name = "oneFileOnTheNanoCadList",
        .files = {"go.lsp"},
        .target = "ListBox2",
        .ncad = {u"car"_s, u"getvar"_s},
        .bcad = {u"cdr"_s, u"getvar"_s},
        .ncadFooter = u"2 / 6 · 1 not in BricsCAD · go: 1 lacking"_s,
        .bcadFooter = u"2 / 5 · 1 not in nanoCAD · go: 1 lacking"_s,
    },
    DropCase{
        .name = "twoFilesOnTheBricsCadList",
        .files = {"go.lsp", "two.lsp"},
        .target = "ListBox3",
        .ncad = {u"car"_s, u"entmod"_s, u"getvar"_s, u"vla-get-name"_s},
        .bcad = {u"acad_strlsort"_s, u"cdr"_s, u"getvar"_s, u"vla-get-name"_s},
        .ncadFooter = u"4 / 6 · 2 not in BricsCAD · 2 files: 2 lacking"_s,
        .bcadFooter = u"4 / 5 · 2 not in nanoCAD · 2 files: 2 lacking"_s,
    },
    DropCase{
        .name = "onTheSearchBox",
        .files = {"two.lsp"},
        .target = "Edit2",
        .ncad = {u"entmod"_s, u"vla-get-name"_s},
        .bcad = {u"acad_strlsort"_s, u"vla-get-name"_s},
        .ncadFooter = u"2 / 6 · 1 not in BricsCAD · two: 1 lacking"_s,
        .bcadFooter = u"2 / 5 · 1 not in nanoCAD · two: 1 lacking"_s,
    },
    DropCase{
        .name = "onTheTabBesideTheLists",
        .files = {"GO2.LSP"},
        .target = "TabSheet2",
        .ncad = {u"car"_s, u"getvar"_s},
        .bcad = {u"cdr"_s, u"getvar"_s},
        .ncadFooter = u"2 / 6 · 1 not in BricsCAD · GO2: 1 lacking"_s,
        .bcadFooter = u"2 / 5 · 1 not in nanoCAD · GO2: 1 lacking"_s,
    },
    DropCase{
        .name = "otherFilesAreRefused",
        .files = {"notes.txt"},
        .target = "ListBox2",
        .taken = false,
        .ncad = kNcadRows,
        .bcad = kBcadRows,
        .ncadFooter = kNcadAll,
        .bcadFooter = kBcadAll,
    },
    DropCase{
        .name = "remoteFilesAreRefused",
        .files = {"https://example.com/go.lsp"},
        .target = "Edit2",
        .taken = false,
        .ncad = kNcadRows,
        .bcad = kBcadRows,
        .ncadFooter = kNcadAll,
        .bcadFooter = kBcadAll,
    },
    DropCase{
        .name = "otherFilesAmongThemAreLeftOut",
        .files = {"notes.txt", "go.lsp"},
        .target = "ListBox3",
        .ncad = {u"car"_s, u"getvar"_s},
        .bcad = {u"cdr"_s, u"getvar"_s},
        .ncadFooter = u"2 / 6 · 1 not in BricsCAD · go: 1 lacking"_s,
        .bcadFooter = u"2 / 5 · 1 not in nanoCAD · go: 1 lacking"_s,
    },
    DropCase{
        .name = "anUnreadableFileIsReported",
        .files = {"gone.lsp", "go.lsp"},
        .target = "ListBox2",
        .ncad = {u"car"_s, u"getvar"_s},
        .bcad = {u"cdr"_s, u"getvar"_s},
        .ncadFooter = u"2 / 6 · 1 not in BricsCAD · go: 1 lacking"_s,
        .bcadFooter = u"2 / 5 · 1 not in nanoCAD · go: 1 lacking"_s,
        .unreadable = {"gone.lsp"},
    },
    DropCase{
        .name = "nothingReadableLeavesTheLists",
        .files = {"gone.lsp"},
        .target = "ListBox2",
        .ncad = kNcadRows,
        .bcad = kBcadRows,
        .ncadFooter = kNcadAll,
        .bcadFooter = kBcadAll,
        .unreadable = {"gone.lsp"},
    },
    DropCase{
        .name = "aFaultIsReportedAndTheRestFilters",
        .files = {"bad.lsp"},
        .target = "ListBox2",
        .ncad = {u"car"_s, u"getvar"_s},
        .bcad = {u"getvar"_s},
        .ncadFooter = u"2 / 6 · 1 not in BricsCAD · bad: 0 lacking"_s,
        .bcadFooter = u"1 / 5 · 0 not in nanoCAD · bad: 1 lacking"_s,
        .faults = {u"bad.lsp:1:8: ')' without a matching '('"_s},
    },
    DropCase{
        .name = "theSearchNarrowsFurther",
        .files = {"go.lsp"},
        .target = "ListBox2",
        .typed = "var",
        .ncad = {u"getvar"_s},
        .bcad = {u"getvar"_s},
        .ncadFooter = u"1 / 6 · 0 not in BricsCAD · go: 1 lacking"_s,
        .bcadFooter = u"1 / 5 · 0 not in nanoCAD · go: 1 lacking"_s,
    },
    DropCase{
        .name = "missingOnlyNarrowsFurther",
        .files = {"go.lsp"},
        .target = "ListBox2",
        .missingOnly = true,
        .ncad = {u"car"_s},
        .bcad = {u"cdr"_s},
        .ncadFooter = u"1 / 6 · 1 not in BricsCAD · go: 1 lacking"_s,
        .bcadFooter = u"1 / 5 · 1 not in nanoCAD · go: 1 lacking"_s,
    },
    DropCase{
        .name = "bothNarrowToNothing",
        .files = {"go.lsp"},
        .target = "ListBox2",
        .typed = "var",
        .missingOnly = true,
        .ncad = {},
        .bcad = {},
        .ncadFooter = u"0 / 6 · 0 not in BricsCAD · go: 1 lacking"_s,
        .bcadFooter = u"0 / 5 · 0 not in nanoCAD · go: 1 lacking"_s,
    },
};

// The case's name becomes the last part of the test's name, so it has to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Drops, LispDrop, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& row) { return std::string(row.param.name); });

TEST_F(LispDropTest, TheFootersTooltipNamesTheFilesAndWhatIsMissing)
{
    const auto form = openFunctionTab();
    EXPECT_EQ(form->ListBox2->footerToolTip(), QString());
    ASSERT_TRUE(dropOn(form->ListBox2->viewport(), {urlOf("go.lsp")}));
    // c:go is called too but is defined in the file, so it is not listed among the names in
    // neither list.
    EXPECT_EQ(form->ListBox2->footerToolTip(),
              u"Names called in go.lsp\nnanoCAD lacks 1: cdr\nIn neither list: defun, setq, lm:get"_s);
    EXPECT_EQ(form->ListBox3->footerToolTip(),
              u"Names called in go.lsp\nBricsCAD lacks 1: car\nIn neither list: defun, setq, lm:get"_s);

    // This second drop replaces go.lsp, so cdr and the names in neither list are gone. Each name
    // called in these two files is in at least one list, and the tooltip has no third line.
    ASSERT_TRUE(dropOn(form->ListBox2->viewport(), {urlOf("two.lsp"), urlOf("bad.lsp")}));
    EXPECT_EQ(form->ListBox2->footerToolTip(),
              u"Names called in 2 files: two.lsp, bad.lsp\nnanoCAD lacks 1: acad_strlsort"_s);
    // The names stand in the order of their calls across the files, not alphabetically: entmod
    // from two.lsp comes before car from bad.lsp.
    EXPECT_EQ(form->ListBox3->footerToolTip(),
              u"Names called in 2 files: two.lsp, bad.lsp\nBricsCAD lacks 2: entmod, car"_s);
}

TEST_F(LispDropTest, TheCheckFindingsAreCountedInTheTooltipAndOpenNoErrorBox)
{
    // pt set without being declared, n never used, f defined again with another count and
    // called with a wrong one.
    writeFile(u"kinds.lsp"_s,
              "(defun f (a) a)\n(defun c:go (/ n) (setq pt (f 1 2)))\n(defun g (a b) a)\n(defun g (a) a)\n");
    const auto form = openFunctionTab();
    ASSERT_TRUE(dropOn(form->ListBox2->viewport(), {urlOf("kinds.lsp")}));
    // The counts come from pt, set without a declaration; (f 1 2), two arguments for the single
    // parameter of f; g, defined twice; and the local n, never used. The parameter b of the first
    // g is not used either, yet the unused count stays at 1. f is called but defined here, so it
    // is not named as being in neither list.
    EXPECT_EQ(form->ListBox2->footerToolTip(),
              u"Names called in kinds.lsp\nnanoCAD lacks none of them\nIn neither list: defun, setq\n"
              u"Check: 1 global, 1 arity, 1 redefined, 1 unused"_s);
    // These findings stay in the tooltip, unlike the stray parenthesis of bad.lsp, which is
    // reported as an error.
    EXPECT_EQ(errors_.texts(), QStringList{});
}

TEST_F(LispDropTest, LongListsInTheTooltipEndInAndMore)
{
    QByteArray program;
    // Calls lm:n1 to lm:n25, none of which is in a sample list. The tooltip names the first 20 in
    // the order of the calls and sums up the other 5.
    for (int i = 1; i <= 25; ++i)
        program += "(lm:n" + QByteArray::number(i) + ")\n";
    writeFile(u"many.lsp"_s, program);
    const auto form = openFunctionTab();
    ASSERT_TRUE(dropOn(form->ListBox3->viewport(), {urlOf("many.lsp")}));
    QStringList first;
    for (int i = 1; i <= 20; ++i)
        first.append(u"lm:n"_s + QString::number(i));
    EXPECT_EQ(form->ListBox3->footerToolTip(),
              u"Names called in many.lsp\nBricsCAD lacks none of them\nIn neither list: "_s + first.join(u", "_s) +
                  u" and 5 more"_s);
    // No row is left to show, and the list says so in its own area. The footer still counts 0
    // lacking, since a name that neither list has is not lacking from one of them.
    EXPECT_EQ(form->ListBox3->emptyText(), u"No called names"_s);
    expectFooter(*form->ListBox3, u"0 / 5 · 0 not in nanoCAD · many: 0 lacking"_s);
}

TEST_F(LispDropTest, ALongFileNameIsShortenedToTheFootersRoom)
{
    writeFile(u"a-very-long-routine-name.lsp"_s, kGo);
    const auto form = openFunctionTab();
    ASSERT_TRUE(dropOn(form->TabSheet2, {urlOf("a-very-long-routine-name.lsp")}));
    // Stricter than expectFooter, which would accept the counts alone: here part of the file name
    // has to survive. It is cut in the middle, so the footer keeps its first letter, an ellipsis
    // (U+2026) and its last letter before the number lacking.
    const QString footer = form->ListBox2->footerText();
    EXPECT_LE(QFontMetrics(form->ListBox2->font()).horizontalAdvance(footer), form->ListBox2->footerRoom())
        << footer.toStdString();
    EXPECT_TRUE(footer.startsWith(u"2 / 6 · 1 not in BricsCAD · a"_s)) << footer.toStdString();
    EXPECT_TRUE(footer.endsWith(u"e: 1 lacking"_s)) << footer.toStdString();
    EXPECT_TRUE(footer.contains(QChar(0x2026))) << footer.toStdString();
    // The tooltip's first line still has the whole name with its extension.
    EXPECT_EQ(form->ListBox2->footerToolTip().section(u'\n', 0, 0), u"Names called in a-very-long-routine-name.lsp"_s);
}

// Lists of the size of the real ones (614 names each) leave the footers no room beside their
// counts; the files are named beside the search box instead, as the font of the test allows.
TEST_F(LispDropTest, TheFilesAreNamedBesideTheSearchBoxWithListsOfRealSize)
{
    QByteArray ncad;
    QByteArray bcad = "(";
    QByteArray program;
    // Both lists get the same 614 names, one as plain lines and the other as a single list of
    // quoted strings, so nothing is missing from either. The program calls every twentieth name up
    // to 560, which makes 560 / 20 = 28, and calls them in lower case although the lists hold
    // capitals.
    for (int i = 1; i <= 614; ++i) {
        const QByteArray name = "VLA-GET-PROPERTY-" + QByteArray::number(i);
        ncad += name + "\r\n";
        bcad += "\"" + name + "\" ";
        if (i % 20 == 0 && i <= 560)
            program += "(" + name.toLower() + " x)\n";
    }
    bcad += ")\r\n";
    writeFile(u"Vantrel.txt"_s, kSampleConstants);
    writeFile(u"NcadFuncList.txt"_s, ncad);
    writeFile(u"BcadAtomsFamily.txt"_s, bcad);
    // All three files hold the same calls, so dropping them together still gives 28 names.
    writeFile(u"blocks.lsp"_s, program);
    writeFile(u"doors.lsp"_s, program);
    writeFile(u"walls.lsp"_s, program);
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // isVisibleTo asks whether the label would show if the tab sheet did, so the answer depends on
    // the label's own state and not on the window being on screen.
    EXPECT_FALSE(form->Label7->isVisibleTo(form->TabSheet2));

    ASSERT_TRUE(dropOn(form->ListBox2->viewport(), {urlOf("blocks.lsp")}));
    EXPECT_TRUE(form->Label7->isVisibleTo(form->TabSheet2));
    const QFontMetrics metrics(form->Label7->font());
    const QString label = form->Label7->text();
    EXPECT_LE(metrics.horizontalAdvance(label), form->Label7->width()) << label.toStdString();
    // The label takes the longest form that fits: the full file name, then the name without its
    // extension, then that name cut in the middle. Which one applies depends on the font, so the
    // test measures before it chooses.
    if (metrics.horizontalAdvance(u"blocks.lsp"_s) <= form->Label7->width())
        EXPECT_EQ(label, u"blocks.lsp"_s);
    else if (metrics.horizontalAdvance(u"blocks"_s) <= form->Label7->width())
        EXPECT_EQ(label, u"blocks"_s);
    else
        EXPECT_TRUE(label.startsWith(u'b') && label.endsWith(u's') && label.contains(QChar(0x2026)))
            << label.toStdString();
    EXPECT_EQ(form->Label7->toolTip(), u"Names called in blocks.lsp"_s);
    // Only the start of the footer is fixed. What follows the counts depends on the font, but it
    // has to stay within the footer's room.
    for (const ListBox* box : {form->ListBox2, form->ListBox3}) {
        const QString footer = box->footerText();
        EXPECT_TRUE(footer.startsWith(u"28 / 614 · 0 not in "_s)) << footer.toStdString();
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(footer), box->footerRoom()) << footer.toStdString();
    }

    // Several files are given as a number in the label, and the tooltip names them in the order of
    // the drop.
    ASSERT_TRUE(dropOn(form->TabSheet2, {urlOf("blocks.lsp"), urlOf("doors.lsp"), urlOf("walls.lsp")}));
    EXPECT_EQ(form->Label7->text(), u"3 files"_s);
    EXPECT_EQ(form->Label7->toolTip(), u"Names called in 3 files: blocks.lsp, doors.lsp, walls.lsp"_s);

    // Showing all names drops the files: the label hides again and the footer is back to counts
    // without a file part.
    form->ShowAllNamesClick();
    EXPECT_FALSE(form->Label7->isVisibleTo(form->TabSheet2));
    EXPECT_EQ(form->ListBox2->footerText(), u"614 / 614 · 0 not in BricsCAD"_s);
}

TEST_F(LispDropTest, EscapeInTheEmptySearchBoxShowsAllNames)
{
    const auto form = openFunctionTab();
    ASSERT_TRUE(dropOn(form->Edit2, {urlOf("go.lsp")}));
    form->Edit2->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(form->Edit2, u"var"_s);
    // Escape works in two steps. With text in the box it only clears the text and the files keep
    // filtering, so car and getvar remain; with the box already empty it lets go of the files as
    // well.
    QTest::keyClick(form->Edit2, Qt::Key_Escape);
    EXPECT_EQ(form->Edit2->text(), QString());
    EXPECT_EQ(rowsOf(*form->ListBox2), QStringList({u"car"_s, u"getvar"_s})) << "the first Escape empties the box";
    QTest::keyClick(form->Edit2, Qt::Key_Escape);
    EXPECT_FALSE(form->showsCalledNames());
    EXPECT_EQ(rowsOf(*form->ListBox2), kNcadRows);
    EXPECT_EQ(rowsOf(*form->ListBox3), kBcadRows);
    EXPECT_EQ(form->ListBox2->footerText(), kNcadAll);
    EXPECT_EQ(form->ListBox3->footerText(), kBcadAll);
    EXPECT_EQ(form->ListBox2->footerToolTip(), QString());
}

TEST_F(LispDropTest, TheListMenuShowsAllNames)
{
    const auto form = openFunctionTab();
    ASSERT_TRUE(dropOn(form->ListBox3->viewport(), {urlOf("go.lsp")}));
    // With go.lsp in effect "c" leaves only cdr in this list. Once all names are shown it matches
    // acad_strlsort too, so that row is the proof that the file filter has gone while the search
    // still applies.
    QTest::keyClicks(form->Edit2, u"c"_s);
    EXPECT_EQ(contextMenuOf(*form->ListBox3, true), QStringList({u"Copy"_s, u"Missing only"_s, u"Show all names"_s}));
    EXPECT_FALSE(form->showsCalledNames());
    EXPECT_EQ(form->Edit2->text(), u"c"_s) << "the search stays";
    EXPECT_EQ(rowsOf(*form->ListBox3), QStringList({u"acad_strlsort"_s, u"cdr"_s}));
    // Both remaining rows are missing from nanoCAD's list, so the two counts agree.
    EXPECT_EQ(form->ListBox3->footerText(), u"2 / 5 · 2 not in nanoCAD"_s);
}

TEST_F(LispDropTest, ANewDropReplacesTheFiles)
{
    const auto form = openFunctionTab();
    ASSERT_TRUE(dropOn(form->ListBox2->viewport(), {urlOf("go.lsp")}));
    ASSERT_TRUE(dropOn(form->ListBox2->viewport(), {urlOf("two.lsp")}));
    // If the second drop added to the first, car and getvar would still be listed and the footer
    // would speak of 2 files.
    EXPECT_EQ(rowsOf(*form->ListBox2), QStringList({u"entmod"_s, u"vla-get-name"_s}));
    expectFooter(*form->ListBox2, u"2 / 6 · 1 not in BricsCAD · two: 1 lacking"_s);
}

}  // namespace
}  // namespace vantrel::app::test
