#include "list_box.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QToolTip>

namespace vantrel::app {

ListBox::ListBox(QWidget* parent) : QListView(parent), names_(new NameListModel(this))
{
    setModel(names_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selectingFromCode_)
            emit selectedRowChanged();
    });
}

int ListBox::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

QString ListBox::selectedText() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : names_->displayText(row);
}

void ListBox::selectRow(int row)
{
    selectingFromCode_ = true;
    setCurrentIndex(names_->index(row));
    selectionModel()->select(names_->index(row), QItemSelectionModel::ClearAndSelect);
    selectingFromCode_ = false;
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const int before = selectedRow();
    QListView::mousePressEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && before >= 0 && hit.isValid() && hit.row() == before
        && selectedRow() == before)
        emit selectedRowClicked();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

bool ListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), toolTip(), this);
        return true;
    }
    return QListView::viewportEvent(event);
}

}  // namespace vantrel::app
