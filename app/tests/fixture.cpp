/*
 * Gives the window tests their sample files, a real window to work on and ways to read what it
 * shows. A test first writes its files into the fixture's temporary directory and then opens the
 * window on that directory. Lists are read through their models and context menus from inside the
 * menu's own event loop, so no test waits for a user. While a recorder of errors exists, reported
 * texts go into its list.
 */
#include "fixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "list_box.h"

namespace vantrel::app::test {

// Values repeat across the types on purpose of lookup by type: 0 stands in all three, and
// $FFFFFFFF in the first and the last. One value is written in decimal among the hexadecimal ones.
const QByteArray kSampleConstants = "unit SampleEnums;\n"
                                    "\n"
                                    "type\n"
                                    "  AcLineWeight = TOleEnum;\n"
                                    "const\n"
                                    "  acLnWtByLayer = $FFFFFFFF;\n"
                                    "  acLnWt000 = $00000000;\n"
                                    "\n"
                                    "type\n"
                                    "  AcColor = TOleEnum;\n"
                                    "const\n"
                                    "  acByBlock = $00000000;\n"
                                    "  acRed = 1;\n"
                                    "\n"
                                    "type\n"
                                    "  acBoolean = TOleEnum;\n"
                                    "const\n"
                                    "  acFalse = 0;\n"
                                    "  acTrue = $FFFFFFFF;\n"
                                    "\n";

// One name per line, unsorted and in mixed case. GETVAR, SETVAR and VLA-GET-NAME are also in the
// other sample; CAR, entmod and ABS are only here.
const QByteArray kSampleNcad = "VLA-GET-NAME\nCAR\nGETVAR\nentmod\nABS\nSETVAR\n";

// The same kind of data as one parenthesised list of quoted names. ACAD_STRLSORT and CDR are only
// here.
const QByteArray kSampleBcad = "(\"SETVAR\" \"GETVAR\" \"VLA-GET-NAME\" \"ACAD_STRLSORT\" \"CDR\")\n";

// The reporter holds a pointer to this object, so it must be gone before the object is. The
// destructor puts the previous one back, which means nested recorders have to end in reverse
// order.
RecordedErrors::RecordedErrors() : previous_(setErrorReporter([this](const QString& text) { texts_.append(text); })) {}

RecordedErrors::~RecordedErrors()
{
    setErrorReporter(std::move(previous_));
}

void WindowTest::SetUp()
{
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(dir_.isValid()) << "no temporary directory";
}

void WindowTest::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    // A short write fails here, instead of showing up later as a puzzling list in the window.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void WindowTest::writeSampleFiles()
{
    writeFile(QStringLiteral("Vantrel.txt"), kSampleConstants);
    writeFile(QStringLiteral("NcadFuncList.txt"), kSampleNcad);
    writeFile(QStringLiteral("BcadAtomsFamily.txt"), kSampleBcad);
}

std::unique_ptr<TForm73> WindowTest::openWindow()
{
    auto form = std::make_unique<TForm73>(std::filesystem::path(dir_.path().toStdString()));
    form->show();
    QApplication::setActiveWindow(form.get());
    // EXPECT, because the ASSERT macros cannot be used in a function that returns a value. Waiting
    // for activation matters to tests that send keys or check the focus, which need an active
    // window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
}

QStringList rowsOf(const ListBox& box)
{
    QStringList rows;
    const NameListModel& names = *box.names();
    for (int row = 0; row < names.rowCount(); ++row)
        rows.append(names.displayText(row));
    return rows;
}

QStringList contextMenuOf(ListBox& box, bool trigger, std::vector<bool>* enabled)
{
    QStringList entries;
    // The menu runs its own event loop: it is read and closed from within it.
    QTimer::singleShot(0, &box, [&] {
        // Runs once the menu's loop is turning, having been queued before the signal below. The
        // references it captures stay valid because the signal returns only after the menu has
        // closed.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            entries.append(action->text());
            if (enabled != nullptr)
                enabled->push_back(action->isEnabled());
        }
        // Triggers the last entry, so the menu must have at least one.
        if (trigger)
            menu->actions().back()->trigger();
        // Ends the menu's loop; without it the emit below would not return.
        menu->close();
    });
    emit box.customContextMenuRequested(QPoint(5, 5));
    return entries;
}

}  // namespace vantrel::app::test
