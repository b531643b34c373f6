// The real window over reference files nobody should hand it: whatever they hold, the
// window opens, shows the messages in error boxes, answers every further event, and
// leaves the files as they were, holding no descriptor on them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include "fixture.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

// Names the tests use for files in dir_. They go in before openWindow(), because the window keeps
// what it read then: a later change to a file must not show.
const QString kBcad = u"BcadAtomsFamily.txt"_s;
const QString kNcad = u"NcadFuncList.txt"_s;
const QString kConst = u"Vantrel.txt"_s;

// Expected rows of ListBox2 with the check box off: lower case and sorted. Both name lists hold
// exactly two names with "get" in them, getvar and vla-get-name, which expectFunctionTabAnswers
// searches for.
const QStringList kNcadLower = {u"abs"_s, u"car"_s, u"entmod"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};
const QStringList kBcadLower = {u"acad_strlsort"_s, u"cdr"_s, u"getvar"_s, u"setvar"_s, u"vla-get-name"_s};
// The order ignores case. Plain character order would put acBoolean last, since 'A' sorts before
// 'a'.
const QStringList kTypes = {u"acBoolean"_s, u"AcColor"_s, u"AcLineWeight"_s};
// What Memo1 holds while the first type is current: one "name = value" per line, with no newline
// after the last.
const QString kFirstTypeListing = u"acFalse = 0\nacTrue = -1"_s;

// The shared helpers, for the QString paths of QTemporaryDir.
std::filesystem::path fsPath(const QString& dir)
{
    // encodeName gives the bytes Qt itself uses for the name on disk, so the helpers look at the
    // same directory as the window.
    return QFile::encodeName(dir).toStdString();
}

// Tests take one before openWindow() and compare after the form's block has ended, so that
// anything written while closing counts as well.
vantrel::test::DirectorySnapshot snapshot(const QString& dir)
{
    return vantrel::test::DirectorySnapshot::of(fsPath(dir));
}

int descriptorsInto(const QString& dir)
{
    return vantrel::test::descriptorsInto(fsPath(dir));
}

// Base of the plain tests and of the two parameterised fixtures below. The file names are
// relative, so path() must be applied before they reach a system call.
class HostileWindow : public WindowTest {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The LISP Function tab still answers: a search narrows both lists, the check box
    // switches the display form, and clearing the search shows every name again.
    void expectFunctionTabAnswers(TForm73& form, const QStringList& ncad, const QStringList& bcad)
    {
        // The page has to be current first: a widget on a hidden page cannot hold the keyboard
        // focus.
        form.PageControl1->setCurrentWidget(form.TabSheet2);
        form.Edit2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form.Edit2, u"get"_s);
        // The expected rows are worked out from the caller's lists, so an empty list serves for a
        // file that gave no names: the search must then leave its box empty.
        QStringList ncadGet;
        for (const QString& n : ncad)
            if (n.contains(u"get"_s))
                ncadGet.append(n);
        QStringList bcadGet;
        // contains() minds case, so callers must pass the names in lower case.
        for (const QString& n : bcad)
            if (n.contains(u"get"_s))
                bcadGet.append(n);
        EXPECT_EQ(rowsOf(*form.ListBox2), ncadGet);
        EXPECT_EQ(rowsOf(*form.ListBox3), bcadGet);
        // Toggles the display while the search is still in force: for the sample names ListBox3
        // must show GETVAR and VLA-GET-NAME, still filtered.
        QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
        QStringList bcadUpper;
        for (const QString& n : bcadGet)
            bcadUpper.append(n.toUpper());
        EXPECT_EQ(rowsOf(*form.ListBox3), bcadUpper);
        // Puts the check box back. Without this the two comparisons after the clear would meet
        // upper-case rows.
        QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
        form.Edit2->clear();
        EXPECT_EQ(rowsOf(*form.ListBox2), ncad);
        EXPECT_EQ(rowsOf(*form.ListBox3), bcad);
        // Leaves the window on its first tab, as openWindow() gave it.
        form.PageControl1->setCurrentWidget(form.TabSheet1);
    }
};

// ---------------------------------------------------------------------------------------

TEST_F(HostileWindow, LockedFileShowsTheOpenErrorAndTheRestWorks)
{
    writeSampleFiles();
    {
        // The lock has to belong to another process, because fcntl locks never conflict within
        // one. The holder lives until the end of this block, so the second window below meets an
        // unlocked file.
        const vantrel::test::LockHolder holder(QFile::encodeName(path(kNcad)).toStdString(), F_WRLCK);
        ASSERT_TRUE(holder.locked()) << "the helper process could not lock the file";
        const auto form = openWindow();
        // Fatal on a mismatch, since texts()[0] is read next. One message also shows that the two
        // unlocked files raised none.
        ASSERT_EQ(errors_.texts().size(), 1) << errors_.texts().join(u'|').toStdString();
        // The message ends in a blank, so the box adds no period.
        const QString head = u"ファイル "_s + QString::fromStdU16String(platform::pathText(path(kNcad).toStdString())) +
            u" は開けません。 "_s;
        EXPECT_TRUE(errors_.texts()[0].startsWith(head)) << errors_.texts()[0].toStdString();
        EXPECT_TRUE(errors_.texts()[0].endsWith(u' ')) << errors_.texts()[0].toStdString();
        // The head ends in a blank itself, so a message without a reason would pass both checks
        // above. More than head plus one character means that some reason stands before the final
        // blank.
        EXPECT_GT(errors_.texts()[0].size(), head.size() + 1) << "no reason given";
        EXPECT_EQ(rowsOf(*form->ListBox1), kTypes);
        EXPECT_EQ(form->Memo1->toPlainText(), kFirstTypeListing);
        // No names from the locked file, yet all of those from the other one.
        expectFunctionTabAnswers(*form, {}, kBcadLower);
        EXPECT_EQ(descriptorsInto(dir_.path()), 0);
    }
    // Once the writer has gone, the window loads it and takes no lock of its own.
    errors_.clear();
    {
        const auto form = openWindow();
        EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
        EXPECT_EQ(rowsOf(*form->ListBox2), kNcadLower);
        // Asked while the form is still alive; after its destruction a lock held by the window
        // would be gone and the check would prove nothing.
        EXPECT_TRUE(vantrel::test::anotherProcessCanWriteLock(QFile::encodeName(path(kNcad)).toStdString()));
        EXPECT_EQ(descriptorsInto(dir_.path()), 0);
    }
}

// ---------------------------------------------------------------------------------------

struct NotAFileCase {
    const char* name;
    // Puts the object at the given path. It returns void because the ASSERT_ macros used in the
    // cases compile only in such functions.
    void (*make)(const QString& at);
};
// googletest finds this by argument type, so it must stay in the namespace of NotAFileCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const NotAFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class NotAFileWindow : public HostileWindow, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileWindow, OpensEmptyWithoutMessages)
{
    for (const QString& name : {kBcad, kNcad, kConst})
        GetParam().make(path(name));
    // Taken after the objects are made, so that only the window's own doings can make a
    // difference.
    const auto before = snapshot(dir_.path());
    {
        // Merely returning from here is part of the test: a plain blocking open of a FIFO waits
        // for a writer, and reading /dev/zero to its end never finishes.
        const auto form = openWindow();
        EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
        EXPECT_EQ(form->ListBox1->names()->rowCount(), 0);
        EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
        expectFunctionTabAnswers(*form, {}, {});
        EXPECT_EQ(descriptorsInto(dir_.path()), 0);
    }
    EXPECT_TRUE(snapshot(dir_.path()) == before);
}

// The dangling link points to its own path plus ".missing", which nothing creates. The last
// argument turns each case's name into the test's suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFileWindow,
    ::testing::Values(
        NotAFileCase{"Directory", [](const QString& at) { ASSERT_TRUE(QDir().mkdir(at)); }},
        NotAFileCase{"Fifo", [](const QString& at) { ASSERT_EQ(mkfifo(QFile::encodeName(at).constData(), 0644), 0); }},
        NotAFileCase{"DanglingLink", [](const QString& at) { ASSERT_TRUE(QFile::link(at + u".missing"_s, at)); }},
        NotAFileCase{"LinkToDevZero", [](const QString& at) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, at)); }}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------

QByteArray pngHeader()
{
    // Unsigned, because values above 0x7F would be a narrowing error in a braced list where char
    // is signed.
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                                   0,    0,   1,   0,   0,    0,    1,    8,    0, 0, 0, 0,  0x3A, 0x7E, 0x9B, 0x55};
    // The length is passed explicitly: the data holds zero bytes, and without a length QByteArray
    // would stop at the first of them.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

QByteArray executableBytes()
{
    QFile f(u"/bin/true"_s);
    // An empty result stands for "could not be read"; the test then skips the case.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray randomBytes()
{
    // The fixed seed makes every run use the same 65536 bytes, so a failure can be repeated.
    std::mt19937 gen(20261215);
    QByteArray out(64 * 1024, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xFF);
    // With an ASCII letter first, the data cannot begin with a byte order mark, whatever the
    // generator gives.
    out[0] = 'R';
    return out;
}

struct BinaryCase {
    const char* name;
    // A function and not the bytes themselves, so /bin/true is read when the test runs, not while
    // the tests are being registered.
    QByteArray (*bytes)();
};
void PrintTo(const BinaryCase& c, std::ostream* out)
{
    *out << c.name;
}

class BinaryWindow : public HostileWindow, public ::testing::WithParamInterface<BinaryCase> {};

// Binary files as all three reference files: they decode to a line or two of debris, no
// type block, and the window works over that.
TEST_P(BinaryWindow, OpensAndAnswers)
{
    const QByteArray bytes = GetParam().bytes();
    if (bytes.isEmpty())
        GTEST_SKIP() << "no bytes for this case here (/bin/true unreadable?)";
    for (const QString& name : {kBcad, kNcad, kConst})
        writeFile(name, bytes);
    const auto before = snapshot(dir_.path());
    {
        const auto form = openWindow();
        EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
        EXPECT_EQ(form->ListBox1->names()->rowCount(), 0);
        EXPECT_GT(form->ListBox2->names()->rowCount(), 0);
        EXPECT_GT(form->ListBox3->names()->rowCount(), 0);
        // Whatever the rows hold, typing and toggling keep working.
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        // Two words, which the box joins with AND: a row would need both to stay.
        QTest::keyClicks(form->Edit2, u"png elf"_s);
        EXPECT_EQ(form->ListBox2->names()->rowCount(), 0);
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
        // The rows must come back although the display form was switched while ListBox2 was empty.
        form->Edit2->clear();
        EXPECT_GT(form->ListBox2->names()->rowCount(), 0);
    }
    EXPECT_TRUE(snapshot(dir_.path()) == before);
}

INSTANTIATE_TEST_SUITE_P(Contents, BinaryWindow,
                         ::testing::Values(BinaryCase{"Png", pngHeader}, BinaryCase{"Executable", executableBytes},
                                           BinaryCase{"Random", randomBytes}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------

// A bad value in a type block reaches every handler that lists constants: the first show,
// a selection by keyboard and by mouse, and the type filter. Each shows its box, and the
// window answers the next event as if nothing had happened.
TEST_F(HostileWindow, ErrorInEachHandlerLeavesTheWindowAnswering)
{
    writeSampleFiles();
    // Replaces the sample constants. The value of acBad runs up to the semicolon, so the comment
    // marks become part of it and "12 // twelve" is no integer. The second type is sound, to show
    // that the error stays with the first.
    writeFile(kConst,
              "type\n  AcBad = TOleEnum;\n  acOne = 1;\n  acBad = 12 // twelve;\n\n"
              "type\n  AcGood = TOleEnum;\n  acZero = 0;\n\n");
    const QString bad = u"'12 // twelve' は整数ではありません."_s;
    const auto form = openWindow();
    EXPECT_EQ(errors_.texts(), QStringList({bad}));  // FormShow
    // The constant before the bad one is kept; listing ends at the error.
    EXPECT_EQ(form->Memo1->toPlainText(), u"acOne = 1"_s);

    form->ListBox1->setFocus(Qt::TabFocusReason);
    // The first row is already current, so Down goes to AcGood and adds no box.
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(form->Memo1->toPlainText(), u"acZero = 0"_s);
    QTest::keyClick(form->ListBox1, Qt::Key_Up);  // ListBox1Click
    EXPECT_EQ(errors_.texts(), QStringList({bad, bad}));
    EXPECT_EQ(form->Memo1->toPlainText(), u"acOne = 1"_s);

    form->Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->Edit1, u"bad"_s);  // makeVantrelList, once per key
    // Two boxes so far, plus one each for "b", "ba" and "bad": AcBad matches all three and is
    // listed anew each time, which makes five.
    EXPECT_EQ(errors_.texts(), QStringList({bad, bad, bad, bad, bad}));
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcBad"_s}));
    form->Edit1->clear();
    EXPECT_EQ(rowsOf(*form->ListBox1), QStringList({u"AcBad"_s, u"AcGood"_s}));

    // Clearing Edit1 lists constants again, and boxes from that are not counted. Dropping them
    // here lets the last check speak for the function tab alone.
    errors_.clear();
    expectFunctionTabAnswers(*form, kNcadLower, kBcadLower);
    EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
}

// ---------------------------------------------------------------------------------------

TEST_F(HostileWindow, FilesChangedOrDeletedAfterOpeningChangeNothing)
{
    writeSampleFiles();
    const auto form = openWindow();
    ASSERT_TRUE(errors_.texts().isEmpty());
    // One file goes and two get other contents. A window that read again would lose rows or show
    // different ones.
    QFile::remove(path(kNcad));
    writeFile(kBcad, "(\"OTHER\")\n");
    writeFile(kConst, QByteArray("\xEF\xBB\xBF\xC0\xAF", 5));

    form->ListBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    // The second type's constants come from memory, for the file no longer holds them.
    EXPECT_EQ(form->Memo1->toPlainText(), u"acByBlock = 0\nacRed = 1"_s);
    expectFunctionTabAnswers(*form, kNcadLower, kBcadLower);
    EXPECT_TRUE(errors_.texts().isEmpty()) << errors_.texts().join(u'|').toStdString();
}

TEST_F(HostileWindow, AWindowRunLeavesTheFilesUntouched)
{
    writeSampleFiles();
    const auto before = snapshot(dir_.path());
    {
        const auto form = openWindow();
        // Checked right after opening and again once the window is gone, so a descriptor kept
        // after loading shows up as well as one that outlives the form.
        EXPECT_EQ(descriptorsInto(dir_.path()), 0);
        form->ListBox1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->ListBox1, Qt::Key_Down);
        expectFunctionTabAnswers(*form, kNcadLower, kBcadLower);
    }
    EXPECT_TRUE(snapshot(dir_.path()) == before) << "a window run changed the reference files";
    EXPECT_EQ(descriptorsInto(dir_.path()), 0);
}

}  // namespace
}  // namespace vantrel::app::test
