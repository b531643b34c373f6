// The LISP Function tab's handlers: both function lists under Edit2's query, "Missing only"
// and the names of dropped LISP files, each list's footer counting what it shows; the
// double-click copies of both lists.

#include <utility>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QLocale>

#include "cue_line_edit.h"
#include "error_box.h"
#include "footer_text.h"
#include "form73.h"
#include "list_box.h"
#include "qt_text.h"
#include "vantrel/functions/function_comparison.h"
#include "vantrel/lisp/lisp_file.h"
#include "vantrel/search/name_search.h"

namespace vantrel::app {

namespace {

// Suspends repainting of the given lists for its lifetime, resuming them in the same order
// on every way out.
class RepaintSuspended {
public:
    RepaintSuspended(QWidget* first, QWidget* second) : first_(first), second_(second)
    {
        first_->setUpdatesEnabled(false);
        second_->setUpdatesEnabled(false);
    }
    ~RepaintSuspended()
    {
        first_->setUpdatesEnabled(true);
        second_->setUpdatesEnabled(true);
    }
    RepaintSuspended(const RepaintSuspended&) = delete;
    RepaintSuspended& operator=(const RepaintSuspended&) = delete;

private:
    QWidget* first_;
    QWidget* second_;
};

QString emptyText(EmptyReason reason)
{
    switch (reason) {
    case EmptyReason::noMatch:
        return QStringLiteral("No match");
    case EmptyReason::noMissingNames:
        return QStringLiteral("No missing names");
    case EmptyReason::noCalledNames:
        return QStringLiteral("No called names");
    case EmptyReason::none:
        break;
    }
    return {};
}

// Appends to box's footer which files the lists come from, with the details in its tooltip;
// with no files, the footer keeps the counts alone.
void appendCalledNames(ListBox& box, const CalledNames* called, FunctionSide side)
{
    if (called == nullptr) {
        box.setFooterToolTip(QString());
        return;
    }
    const QString counts = box.footerText();
    box.setFooterText(counts +
                      calledNamesPart(counts, droppedFrom(called->files), called->files.size() == 1,
                                      QLocale().toString(static_cast<qulonglong>(called->lacking(side).size())),
                                      QFontMetrics(box.font()), box.footerRoom()));
    box.setFooterToolTip(calledNamesTip(*called, side));
}

// Fills box with what the comparison shows of one list, as one model reset, and counts it in
// its footer.
void showMatches(ListBox& box, const FunctionComparison& functions, FunctionSide side, const FunctionFilters& filters,
                 bool keepCase)
{
    ShownNames shown = functions.show(side, filters);
    const LineList& list = functions.list(side);
    RowMarks marks{&functions.missingMarks(side), filters.query};
    if (shown.whole)
        box.names()->showAll(list, keepCase, std::move(marks));
    else
        box.names()->showIndices(list, std::move(shown.indices), keepCase, std::move(marks));
    const FunctionSide other = otherSide(side);
    box.setFooterText(
        footerText(shown.shown, shown.held, shown.missing, systemName(other), functions.list(other).empty()));
    appendCalledNames(box, filters.called, side);
    box.setEmptyText(emptyText(shown.empty));
}

}  // namespace

void TForm73::Edit2Change()
{
    // The rows are what changes; the frames and scroll bars repaint themselves only when
    // their own state changes.
    const RepaintSuspended suspended(ListBox2->viewport(), ListBox3->viewport());
    const FunctionFilters filters{makeQuery(textOf(Edit2->text())), CheckBox2->isChecked(),
                                  calledNames_ ? &*calledNames_ : nullptr};
    const bool keepCase = CheckBox1->isChecked();
    showMatches(*ListBox3, functions_, FunctionSide::bricsCad, filters, keepCase);
    showMatches(*ListBox2, functions_, FunctionSide::nanoCad, filters, keepCase);
}

void TForm73::CheckBox1Click()
{
    Edit2Change();
}

void TForm73::CheckBox2Click()
{
    Edit2Change();
}

void TForm73::TabSheet2DragDrop(const std::vector<std::filesystem::path>& paths)
{
    const LispFiles files = readLispFiles(paths);
    for (const Text& message : files.errors)
        reportError(qtextOf(message));
    if (files.names.empty())
        return;
    calledNames_ = functions_.calledNames(files);
    showCalledFiles();
    Edit2Change();
}

void TForm73::showCalledFiles()
{
    Label7->setVisible(calledNames_.has_value());
    if (!calledNames_)
        return;
    Label7->setText(droppedFilesLabel(calledNames_->files, Label7->fontMetrics(), Label7->width()));
    Label7->setToolTip(calledFilesLine(calledNames_->files));
}

void TForm73::ShowAllNamesClick()
{
    if (!calledNames_)
        return;
    calledNames_.reset();
    showCalledFiles();
    Edit2Change();
}

void TForm73::ListBox2DblClick()
{
    copyFrom(*ListBox2);
}

void TForm73::ListBox3DblClick()
{
    copyFrom(*ListBox3);
}

}  // namespace vantrel::app
