#include "list_box.h"

#include <algorithm>
#include <cmath>

#include <QMargins>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "item_data_role.h"

namespace vantrel::app {

namespace {

// The footer's text keeps clear of the frame: a little more on the side of the scroll bar.
const QMargins kFooterMargins(2, 0, 4, 0);

int bigEndian16(const QByteArray& table, int at)
{
    return (static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1]);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue())};
}

// Paints a row as the style's item delegate does for one line of plain text (selection fill,
// text with the style's margin, the focus frame), but draws the text at its baseline in one
// call instead of laying it out as a paragraph twice, once to measure and once to draw: that
// layout was most of the time a keystroke spends painting the visible rows.
//
// What it paints comes from the model's roles: the text (Qt::DisplayRole), whether the name
// is missing from the other system (MissingRole: the palette's Link colour, unless the row is
// selected) and where the query's words occur (MatchSpansRole: a tint behind those letters).
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QWidget* widget = option.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        QPalette::ColorGroup group = QPalette::Normal;
        if (!(option.state & QStyle::State_Enabled))
            group = QPalette::Disabled;
        else if (!(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        // A list without the keyboard shows its selection in the inactive colours, so that of
        // two lists side by side the one that Enter or Ctrl+C copies from stands out.
        const QPalette::ColorGroup selectionGroup =
            group == QPalette::Normal && widget != nullptr && !widget->hasFocus() ? QPalette::Inactive : group;
        const QPalette& palette = option.palette;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        if (selected)
            painter->fillRect(option.rect, palette.brush(selectionGroup, QPalette::Highlight));

        const QString text = index.data(Qt::DisplayRole).toString();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetrics& metrics = option.fontMetrics;
        const LineMetrics& line = lineOf(option.font);
        const int baseline = textRect.top() + (textRect.height() - line.height()) / 2 + line.ascent;

        const auto spans = index.data(MatchSpansRole).value<TextSpans>();
        if (!spans.isEmpty()) {
            const QColor base = palette.color(group, QPalette::Base);
            const QColor highlight = palette.color(group, QPalette::Highlight);
            const QColor tint = selected ? mixed(palette.color(selectionGroup, QPalette::Highlight), Qt::black, 0.4)
                                         : mixed(base, highlight, 0.3);
            for (const TextSpan& span : spans) {
                const int left = textRect.left() + metrics.horizontalAdvance(text.left(span.start));
                const int width = metrics.horizontalAdvance(text.mid(span.start, span.length));
                painter->fillRect(QRect(left, option.rect.top(), width, option.rect.height()) & textRect, tint);
            }
        }

        QPalette::ColorRole pen = QPalette::Text;
        if (selected)
            pen = QPalette::HighlightedText;
        else if (index.data(MissingRole).toBool())
            pen = QPalette::Link;
        painter->save();
        // Clipped at the right edge only: a glyph's edge may reach into the left margin.
        painter->setClipRect(option.rect.adjusted(0, 0, -margin, 0), Qt::IntersectClip);
        painter->setFont(option.font);
        painter->setPen(palette.color(selected ? selectionGroup : group, pen));
        painter->drawText(QPoint(textRect.left(), baseline), text);
        painter->restore();

        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.state |= QStyle::State_Item;
            focus.backgroundColor =
                selected ? palette.color(selectionGroup, QPalette::Highlight) : palette.color(group, QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

private:
    // The font's metrics read its tables, so they are kept for the last font painted.
    const LineMetrics& lineOf(const QFont& font) const
    {
        if (!(font == font_)) {
            font_ = font;
            line_ = lineMetrics(font);
        }
        return line_;
    }

    mutable QFont font_;
    mutable LineMetrics line_;
};

}  // namespace

LineMetrics lineMetrics(const QFont& font)
{
    const QFontMetrics metrics(font);
    LineMetrics line{metrics.ascent(), metrics.descent()};
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray os2 = raw.fontTable("OS/2");
    if (head.size() < 20 || os2.size() < 78)
        return line;
    const int unitsPerEm = bigEndian16(head, 18);
    if (unitsPerEm <= 0)
        return line;
    const double scale = raw.pixelSize() / unitsPerEm;
    line.ascent = std::max(line.ascent, static_cast<int>(std::lround(bigEndian16(os2, 74) * scale)));
    line.descent = std::max(line.descent, static_cast<int>(std::lround(bigEndian16(os2, 76) * scale)));
    return line;
}

ListBox::ListBox(QWidget* parent) : QTableView(parent), names_(new NameListModel(this))
{
    setModel(names_);
    setItemDelegate(new NameDelegate(this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // The table's own layout, run once, hides its corner button with the headers; this view's
    // layout (updateGeometries) never shows it again.
    QTableView::updateGeometries();
    fitRowHeight();
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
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

void ListBox::setFooterText(const QString& text)
{
    if (footer_ == nullptr) {
        if (text.isEmpty())
            return;
        footer_ = new QLabel(this);
        footer_->setObjectName(objectName() + QStringLiteral("Footer"));
        footer_->setForegroundRole(QPalette::PlaceholderText);
        footer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer_->setContentsMargins(kFooterMargins);
        footer_->setFont(font());
    }
    footer_->setText(text);
    if (footer_->isHidden() == text.isEmpty())
        return;
    footer_->setVisible(!text.isEmpty());
    updateGeometries();
}

QString ListBox::footerText() const
{
    return footer_ != nullptr ? footer_->text() : QString();
}

int ListBox::footerRoom() const
{
    return viewport()->width() - kFooterMargins.left() - kFooterMargins.right();
}

void ListBox::setFooterToolTip(const QString& text)
{
    // Every setToolTip posts an event; a keystroke that changes nothing here costs none.
    if (footer_ == nullptr || footer_->toolTip() == text)
        return;
    footer_->setToolTip(text);
}

QString ListBox::footerToolTip() const
{
    return footer_ != nullptr ? footer_->toolTip() : QString();
}

void ListBox::setEmptyText(const QString& text)
{
    if (text == emptyText_)
        return;
    emptyText_ = text;
    viewport()->update();
}

void ListBox::updateGeometries()
{
    // QTableView's own version sets the viewport's margins for its headers first, which clears
    // the footer's room: the viewport would grow and shrink back, laying the view out twice
    // more, each time the number of rows changes. This is the same layout for what this view
    // is (headers hidden, one column as wide as the viewport, rows of one height, scrolled a
    // row at a time), with the footer's room kept throughout.
    if (layingOut_)
        return;
    layingOut_ = true;
    const int room = footer_ != nullptr && !footer_->isHidden() ? QFontMetrics(footer_->font()).height() + 1 : 0;
    if (viewportMargins() != QMargins(0, 0, 0, room))
        setViewportMargins(0, 0, 0, room);

    const QRect area = viewport()->geometry();
    verticalHeader()->setGeometry(area.left(), area.top(), 0, area.height());
    QMetaObject::invokeMethod(verticalHeader(), "updateGeometries");
    horizontalHeader()->setGeometry(area.left(), area.top(), area.width(), 0);
    QMetaObject::invokeMethod(horizontalHeader(), "updateGeometries");
    horizontalScrollBar()->setRange(0, 0);

    const int rows = verticalHeader()->count();
    const int fit =
        std::clamp(area.height() / std::max(verticalHeader()->defaultSectionSize(), 1), 1, std::max(rows, 1));
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(rows - fit, 0));
    bar->setPageStep(fit);
    bar->setSingleStep(1);
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        verticalHeader()->setOffsetToLastSection();
    else
        verticalHeader()->setOffsetToSectionPosition(bar->value());
    layingOut_ = false;

    // QTableView's own is the one this replaces, so it is skipped on purpose.
    QAbstractItemView::updateGeometries();  // NOLINT(bugprone-parent-virtual-call)
    placeFooter();
}

void ListBox::placeFooter()
{
    if (footer_ == nullptr)
        return;
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.left(), area.bottom() + 1, area.width(), viewportMargins().bottom());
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
    if (event->button() == Qt::LeftButton && before >= 0 && hit.isValid() && hit.row() == before &&
        selectedRow() == before)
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

void ListBox::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (emptyText_.isEmpty() || names_->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, emptyText_);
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

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // Focus alone makes the first entry current without selecting it, so a plain step down
    // would go on to the second: with nothing selected, it selects the first instead.
    const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown;
    if (down && event->modifiers() == Qt::NoModifier && selectedRow() < 0 && names_->rowCount() > 0) {
        setCurrentIndex(names_->index(0));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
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
    if (event->type() == QEvent::FontChange) {
        fitRowHeight();
        if (footer_ != nullptr)
            footer_->setFont(font());
    }
}

void ListBox::fitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(lineMetrics(font()).height());
}

}  // namespace vantrel::app
