// The CONST tab's handlers: the type list under Edit1's filter, the selected type's constants
// in Memo1, and the constants file or the dropped type libraries as what the tab shows.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QScopeGuard>

#include "constant_memo.h"
#include "cue_line_edit.h"
#include "form73.h"
#include "list_box.h"
#include "qt_text.h"
#include "vantrel/constants/constants.h"

namespace vantrel::app {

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

void TForm73::ListBox1DblClick()
{
    copyFrom(*ListBox1);
}

}  // namespace vantrel::app
