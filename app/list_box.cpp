#include "list_box.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vantrel::app {

namespace {

// Paints a row as the style's item delegate does for one line of plain text (selection fill,
// text with the style's margin, the focus frame), but draws the text at its baseline in one
// call instead of laying it out as a paragraph twice, once to measure and once to draw: that
// layout was most of the time a keystroke spends painting the visible rows.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* model = dynamic_cast<const NameListModel*>(index.model());
        if (model == nullptr) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        QPalette::ColorGroup group = QPalette::Normal;
        if (!(option.state & QStyle::State_Enabled))
            group = QPalette::Disabled;
        else if (!(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

        const QString text = model->displayText(index.row());
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetrics& metrics = option.fontMetrics;
        const int baseline = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->save();
        painter->setClipRect(textRect, Qt::IntersectClip);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QPoint(textRect.left(), baseline), text);
        painter->restore();

        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.state |= QStyle::State_Item;
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QTableView(parent), names_(new NameListModel(this))
{
    setModel(names_);
    setItemDelegate(new NameDelegate(this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    fitRowHeight();
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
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
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid()) {
        // Below the entries: only the focus moves here.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    const int before = selectedRow();
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && before >= 0 && hit.isValid() && hit.row() == before
        && selectedRow() == before)
        emit selectedRowClicked();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

bool ListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), toolTip(), this);
        return true;
    }
    return QTableView::viewportEvent(event);
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last entry, as in a list (a table's go along the row).
    const int rows = names_->rowCount();
    if (rows > 0 && action == MoveHome)
        return names_->index(0);
    if (rows > 0 && action == MoveEnd)
        return names_->index(rows - 1);
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void ListBox::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

void ListBox::fitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height());
}

}  // namespace vantrel::app
