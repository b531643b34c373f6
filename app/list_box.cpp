#include "list_box.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vantrel::app {

namespace {

// The 32-bit pixel at (x, y) of a 32-bit image.
const quint32* pixelsAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y)) + x;
}

// Whether every pixel of rect (inside image) is value; line is scratch space, kept between
// calls, for a line of that colour (compared with memcmp, the fastest compare at hand).
bool isUniform(const QImage& image, const QRect& rect, quint32 value, std::vector<quint32>& line)
{
    const auto width = static_cast<std::size_t>(rect.width());
    if (line.size() < width || line.front() != value)
        line.assign(std::max(width, line.size()), value);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        if (std::memcmp(pixelsAt(image, rect.left(), y), line.data(), width * sizeof(quint32)) != 0)
            return false;
    return true;
}

// The image a painter draws into, when it is one whose pixels a row can be kept from: a
// raster image of 32-bit opaque-capable pixels, reached with a whole-pixel translation only.
// offset is then that translation.
const QImage* keepableTarget(const QPainter& painter, QPoint& offset)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return nullptr;
    const QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if (image->devicePixelRatio() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0)
        return nullptr;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return nullptr;
    const int dx = static_cast<int>(transform.dx());
    const int dy = static_cast<int>(transform.dy());
    if (dx != transform.dx() || dy != transform.dy())
        return nullptr;
    offset = QPoint(dx, dy);
    return image;
}

// Paints a row as the style's item delegate does for one line of plain text (selection fill,
// text with the style's margin, the focus frame), but draws the text at its baseline in one
// call instead of laying it out as a paragraph twice, once to measure and once to draw: that
// layout was most of the time a keystroke spends painting the visible rows. The text goes
// through the list's RowTextCache, so a row painted before is copied rather than drawn.
class NameDelegate : public QStyledItemDelegate {
public:
    NameDelegate(RowTextCache& rowText, QObject* parent) : QStyledItemDelegate(parent), rowText_(rowText) {}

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
        rowText_.draw(*painter, textRect, baseline, text, option.font,
                      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));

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

private:
    RowTextCache& rowText_;
};

}  // namespace

void RowTextCache::draw(QPainter& painter, const QRect& textRect, int baseline, const QString& text,
                        const QFont& font, const QColor& pen)
{
    QPoint offset;
    const QImage* target = capacity_ > 0 && !textRect.isEmpty() ? keepableTarget(painter, offset) : nullptr;
    const QRect deviceRect = textRect.translated(offset);
    if (target == nullptr || !target->rect().contains(deviceRect)) {
        drawText(painter, textRect, baseline, text, font, pen);
        return;
    }
    // Glyph rendering follows the device drawn on (a widget's or an image's glyph format),
    // its resolution, the hints and the font.
    const QPaintDevice* device = painter.device();
    Context context{font,           device->devType(),        target->format(), painter.renderHints(),
                    painter.layoutDirection(), device->logicalDpiX(), device->logicalDpiY()};
    if (!(context == context_)) {
        clear();
        context_ = std::move(context);
    }

    const quint32 background = *pixelsAt(*target, deviceRect.left(), deviceRect.top());
    // Text blended over a translucent pixel could not be copied over it again.
    const bool opaque = (background >> 24) == 0xffu;
    if (!opaque || !isUniform(*target, deviceRect, background, line_)) {
        drawText(painter, textRect, baseline, text, font, pen);
        return;
    }
    Key key{text, quint64(pen.rgba64()), background, textRect.size(), baseline - textRect.top()};
    const auto found = rows_.find(key);
    if (found != rows_.end()) {
        found->used = ++clock_;
        if (!found->pixels.isNull())
            painter.drawImage(QPoint(textRect.left() + found->left, textRect.top()), found->pixels);
        ++copied_;
        return;
    }

    // Keep the row only if all of it is painted now: parts outside the exposed region or the
    // painter's clip would stay as they were and be taken for the row's pixels.
    bool exposed = true;
    if (const QRegion system = painter.paintEngine()->systemClip(); !system.isEmpty())
        exposed = QRegion(deviceRect).subtracted(system).isEmpty();
    if (exposed && painter.hasClipping())
        exposed = QRegion(textRect).subtracted(painter.clipRegion()).isEmpty();
    drawText(painter, textRect, baseline, text, font, pen);
    if (exposed)
        keep(std::move(key), *target, deviceRect);
}

void RowTextCache::drawText(QPainter& painter, const QRect& textRect, int baseline, const QString& text,
                            const QFont& font, const QColor& pen)
{
    painter.save();
    painter.setClipRect(textRect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(pen);
    painter.drawText(QPoint(textRect.left(), baseline), text);
    painter.restore();
    ++drawn_;
}

void RowTextCache::keep(Key key, const QImage& target, const QRect& deviceRect)
{
    // Only the columns the text changed are kept; the rest of the rectangle is the
    // background, which a copy leaves as it finds it (checked to be the same colour).
    int first = deviceRect.right() + 1;
    int last = deviceRect.left() - 1;
    for (int y = deviceRect.top(); y <= deviceRect.bottom(); ++y) {
        const quint32* line = pixelsAt(target, 0, y);
        for (int x = deviceRect.left(); x < first; ++x)
            if (line[x] != key.background) {
                first = x;
                break;
            }
        for (int x = deviceRect.right(); x > last; --x)
            if (line[x] != key.background) {
                last = x;
                break;
            }
    }
    Row row;
    row.used = ++clock_;
    if (first <= last) {
        row.left = first - deviceRect.left();
        row.pixels = target.copy(QRect(first, deviceRect.top(), last - first + 1, deviceRect.height()));
    }
    while (!rows_.isEmpty() && rows_.size() >= capacity_)
        dropOldest();
    rows_.insert(std::move(key), std::move(row));
}

void RowTextCache::setCapacity(int capacity)
{
    capacity_ = capacity < 0 ? 0 : capacity;
    while (rows_.size() > capacity_)
        dropOldest();
}

void RowTextCache::dropOldest()
{
    auto oldest = rows_.begin();
    for (auto it = rows_.begin(); it != rows_.end(); ++it)
        if (it->used < oldest->used)
            oldest = it;
    rows_.erase(oldest);
}

void RowTextCache::clear()
{
    rows_.clear();
}

ListBox::ListBox(QWidget* parent) : QTableView(parent), names_(new NameListModel(this))
{
    setModel(names_);
    setItemDelegate(new NameDelegate(rowText_, this));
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
