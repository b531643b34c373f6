// The window's life: its controls built and wired, the reference data taken in FormCreate
// and freed in FormDestroy, and the clipboard every copy goes to. Each tab's handlers are
// in a file of their own: form73_const_tab.cpp, form73_function_tab.cpp.
#include "form73.h"

#include <utility>
#include <vector>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QShowEvent>

#include "constant_memo.h"
#include "copy_notice.h"
#include "cue_line_edit.h"
#include "error_box.h"
#include "file_drops.h"
#include "list_box.h"
#include "qt_text.h"

namespace vantrel::app {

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
