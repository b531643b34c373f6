#include "form73.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QLabel>
#include <QScopeGuard>
#include <QShowEvent>

#include "constant_memo.h"
#include "copy_notice.h"
#include "cue_line_edit.h"
#include "error_box.h"
#include "file_drops.h"
#include "footer_text.h"
#include "list_box.h"
#include "vantrel/constants/constants.h"
#include "vantrel/functions/function_comparison.h"
#include "vantrel/search/name_search.h"

namespace vantrel::app {

namespace {

Text textOf(const QString& text)
{
    return text.toStdU16String();
}

QString qtextOf(TextView text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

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

TForm73::TForm73(std::filesystem::path referenceDirectory, QWidget* parent)
    : TForm73(std::move(referenceDirectory), std::future<PreparedReferenceData>(), parent)
{
}

TForm73::TForm73(std::filesystem::path referenceDirectory, std::future<PreparedReferenceData> prepared, QWidget* parent)
    : QWidget(parent), referenceDirectory_(std::move(referenceDirectory)), prepared_(std::move(prepared))
{
    buildWindow();
    connectHandlers();
    connectKeys();
    runGuarded([this] { FormCreate(); });
}

TForm73::~TForm73()
{
    runGuarded([this] { FormDestroy(); });
}

void TForm73::connectHandlers()
{
    connect(Edit1, &QLineEdit::textChanged, this, [this] { runGuarded([this] { makeVantrelList(); }); });
    connect(ListBox1, &ListBox::selectedRowChanged, this, [this] { runGuarded([this] { ListBox1Click(); }); });
    connect(ListBox1, &ListBox::selectedRowClicked, this, [this] { runGuarded([this] { ListBox1Click(); }); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { runGuarded([this] { Edit2Change(); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { runGuarded([this] { CheckBox1Click(); }); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { runGuarded([this] { CheckBox2Click(); }); });
    connect(ListBox2, &ListBox::listDoubleClicked, this, [this] { runGuarded([this] { ListBox2DblClick(); }); });
    connect(ListBox3, &ListBox::listDoubleClicked, this, [this] { runGuarded([this] { ListBox3DblClick(); }); });
    connect(ListBox1, &ListBox::listDoubleClicked, this, [this] { runGuarded([this] { ListBox1DblClick(); }); });
    connect(Memo1, &ConstantMemo::copyRequested, this,
            [this](const QString& name) { runGuarded([this, &name] { copyText(name); }); });
    new FileDrops(TabSheet1, isTypeLibraryFile, DropRule::everyFile,
                  [this](const std::vector<std::filesystem::path>& files) {
                      runGuarded([this, &files] { showTypeLibraries(files); });
                  });
    new FileDrops(TabSheet2, isLispFile, DropRule::filesAmongThem,
                  [this](const std::vector<std::filesystem::path>& files) {
                      runGuarded([this, &files] { TabSheet2DragDrop(files); });
                  });
}

void TForm73::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        centreOnScreen();
        runGuarded([this] { FormShow(); });
    }
}

void TForm73::FormCreate()
{
    PreparedReferenceData prepared = prepared_.valid() ? prepared_.get() : prepareReferenceData(referenceDirectory_);
    bcadtxtSL = std::move(prepared.loaded.bcadtxtSL);
    ncadtxtSL = std::move(prepared.loaded.ncadtxtSL);
    vantrelSL = std::move(prepared.loaded.vantrelSL);
    for (const Text& message : prepared.loaded.errors)
        reportError(qtextOf(message));
    if (prepared.failure)
        std::rethrow_exception(prepared.failure);
    ncadSortedSL = std::move(prepared.ncadSorted);
    constants_ = ShownConstants(vantrelSL);
    functions_ = FunctionComparison(ncadSortedSL, bcadtxtSL, std::move(prepared.missing));
}

void TForm73::FormShow()
{
    // Each step runs even when the one before failed, so both function lists fill whatever
    // the constants file holds. makeVantrelList ends by listing the selected type, as
    // ListBox1Click does: running ListBox1Click again would only put the same lines in Memo1
    // a second time, or show the same error twice.
    runGuarded([this] { makeVantrelList(); });
    runGuarded([this] { Edit2Change(); });
}

void TForm73::FormDestroy()
{
    ListBox1->names()->clear();
    ListBox2->names()->clear();
    ListBox3->names()->clear();
    ncadtxtSL.clear();
    bcadtxtSL.clear();
    constants_ = ShownConstants();
    filterMatches_.clear();
    vantrelSL.clear();
    calledNames_.reset();
    functions_ = FunctionComparison();
    ncadSortedSL.clear();
}

void TForm73::makeVantrelList()
{
    // The types are sorted once, when read; the filter only picks from that order.
    const ConstantTable& table = constants_.table();
    TypeMatches found = table.filter(textOf(Edit1->text()));
    ListBox1->names()->showIndices(table.typeNames(), typesInOrder(constants_.typeOrder(), found.types), true);
    QString empty;
    if (table.typeNames().empty())
        empty =
            constants_.showsFile() ? QStringLiteral("No enumeration in Vantrel.txt") : QStringLiteral("No enumeration");
    else if (ListBox1->names()->rowCount() == 0)
        empty = QStringLiteral("No match");
    ListBox1->setEmptyText(empty);
    filterMatches_ = std::move(found.constants);
    if (ListBox1->names()->rowCount() > 0)
        ListBox1->selectRow(0);
    ListBox1Click();
}

void TForm73::ListBox1Click()
{
    // Memo1's lines are replaced as a whole on every way out: emptied when nothing is listed,
    // and holding the lines before a bad value when one is raised.
    std::vector<ConstantMemo::Line> lines;
    const auto show = qScopeGuard([&] { Memo1->showListing(lines); });
    if (!mayHoldTypeBlocks(constants_.lines()) || ListBox1->selectedRow() < 0)
        return;

    const ConstantTable& table = constants_.table();
    for (const std::uint32_t c : table.listing(textOf(ListBox1->selectedText()))) {
        const std::int32_t value = table.valueOrThrow(c);
        const TextView name = table.name(c);
        lines.push_back({qtextOf(constantLine(name, value)), qtextOf(name), qtextOf(hexText(value)),
                         std::binary_search(filterMatches_.begin(), filterMatches_.end(), c)});
    }
}

void TForm73::showTypeLibraries(const std::vector<std::filesystem::path>& files)
{
    if (files.empty())
        return;
    // Read whole before anything changes, so that a failure leaves the tab as it was.
    LibraryConstants libraries = readLibraryConstants(files);
    // The list's rows are views into the table being replaced: emptied first.
    ListBox1->names()->clear();
    constants_.showLibraries(std::move(libraries));
    showConstants();
}

void TForm73::showConstantsFile()
{
    if (constants_.showsFile())
        return;
    ListBox1->names()->clear();
    constants_.showFile();
    showConstants();
}

void TForm73::showConstants()
{
    const QString label = qtextOf(constants_.label());
    Label6->setText(Label6->fontMetrics().elidedText(label, Qt::ElideRight, Label6->width()));
    Label6->setVisible(!label.isEmpty());
    showFileAction->setEnabled(!constants_.showsFile());
    makeVantrelList();
}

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

void TForm73::copyFrom(ListBox& list)
{
    if (list.selectedRow() < 0)
        return;
    copyText(list.selectedText());
}

void TForm73::confirmCopy(const QString& copiedText)
{
    copyNotice->confirm(copiedText);
}

void TForm73::ListBox1DblClick()
{
    copyFrom(*ListBox1);
}

void TForm73::copyText(const QString& text)
{
    // QClipboard replaces the whole content and has no way to report a clipboard that could
    // not be opened or filled, so no error can reach the error box from here. A plain-text
    // clipboard ends its text at a U+0000, so a name holding one is copied up to it, on every
    // platform alike.
    const QString plain = text.left(text.indexOf(QChar(u'\0')));
    QGuiApplication::clipboard()->setText(plain, QClipboard::Clipboard);
    confirmCopy(plain);
}

}  // namespace vantrel::app
