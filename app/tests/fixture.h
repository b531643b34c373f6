#pragma once
// Shared set-up of the widget tests: reference files written into a fresh temporary
// directory, error boxes recorded instead of shown, and the real window over that directory.

#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "constant_memo.h"
#include "cue_line_edit.h"
#include "error_box.h"
#include "form73.h"
#include "list_box.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vantrel::app::test {

// The sample set most tests use.
//   types, sorted: acBoolean (acFalse = 0, acTrue = -1), AcColor (acByBlock = 0, acRed = 1),
//                  AcLineWeight (acLnWtByLayer = -1, acLnWt000 = 0)
//   nanoCAD, sorted: ABS CAR entmod GETVAR SETVAR VLA-GET-NAME (file order differs)
//   BricsCAD, sorted: ACAD_STRLSORT CDR GETVAR SETVAR VLA-GET-NAME
extern const QByteArray kSampleConstants;
extern const QByteArray kSampleNcad;
extern const QByteArray kSampleBcad;

// Records every error box's text for the life of the object.
class RecordedErrors {
public:
    RecordedErrors();
    ~RecordedErrors();
    RecordedErrors(const RecordedErrors&) = delete;
    RecordedErrors& operator=(const RecordedErrors&) = delete;

    const QStringList& texts() const noexcept { return texts_; }
    void clear() { texts_.clear(); }

private:
    QStringList texts_;
    ErrorReporter previous_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes name in the temporary directory with exactly these bytes.
    void writeFile(const QString& name, const QByteArray& bytes);
    void writeSampleFiles();

    // The window over the temporary directory, shown (first show done), active, exposed.
    std::unique_ptr<TForm73> openWindow();

    QTemporaryDir dir_;
    RecordedErrors errors_;
};

// The texts of a list control's rows, in order.
QStringList rowsOf(const ListBox& box);

// Opens box's context menu as a right click at (5, 5) does, and gives its entries' texts
// (and whether each is enabled, when enabled is given); the last entry is triggered when
// trigger is set, and the menu closed.
QStringList contextMenuOf(ListBox& box, bool trigger, std::vector<bool>* enabled = nullptr);

}  // namespace vantrel::app::test
