#pragma once
// A list control over a NameListModel: one column of rows of one height, one selected entry
// at most, no editing, no tooltips per row, text clipped at the right edge.
//
// It is a table view without headers or grid rather than a QListView: a QListView lays out
// every row again after each model reset (about 110 ms for a million rows, offscreen), while
// a table's fixed-height rows cost nothing per row (about 9 ms to reset and repaint).
//
// Signals, for user actions only (selecting from code with selectRow raises none):
//   selectedRowChanged()  the selection changed by mouse or keyboard;
//   selectedRowClicked()  a click on the entry that was already selected;
//   listDoubleClicked()   a double click anywhere in the list, on an entry or not.
// The list's own tooltip shows over its whole area, entries and blank space alike. As in a
// list box, a selected entry stays selected until another one is chosen: a click on the blank
// space below the entries or a Ctrl+click on the selected entry does not clear it.

#include <vector>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTableView>

#include "name_list_model.h"

namespace vantrel::app {

// Draws one line of row text as
//   painter.save(); painter.setClipRect(textRect, Qt::IntersectClip); painter.setFont(font);
//   painter.setPen(pen); painter.drawText(QPoint(textRect.left(), baseline), text); painter.restore();
// does, pixel for pixel, but keeps what that drew for the last rows it painted: a row drawn
// again with the same text, font, colour and background (the same name after the next
// keystroke, or after a toggle and back) is copied instead of being shaped and blended again.
//
// A row is kept only where its pixels can be told exactly: painting into an image (a window's
// backing store, a pixmap, an image) with one device pixel per unit at a whole-pixel offset,
// over a text rectangle of one opaque colour that was wholly exposed when it was drawn. A kept
// row is used only over the same single colour, checked in the target before each copy;
// everywhere else the row is drawn with drawText. At most capacity rows are kept (the least
// recently used goes first): a few screens of rows, never a whole list.
class RowTextCache {
public:
    explicit RowTextCache(int capacity = 64) : capacity_(capacity) {}

    void draw(QPainter& painter, const QRect& textRect, int baseline, const QString& text, const QFont& font,
              const QColor& pen);

    // 0 keeps nothing: every row is drawn with drawText.
    void setCapacity(int capacity);
    int capacity() const noexcept { return capacity_; }
    int size() const noexcept { return static_cast<int>(rows_.size()); }
    void clear();

    // Rows copied from the cache and rows drawn with drawText since construction.
    long long copied() const noexcept { return copied_; }
    long long drawn() const noexcept { return drawn_; }

private:
    struct Key {
        QString text;
        quint64 pen;  // QRgba64
        quint32 background;
        QSize size;
        int baseline;  // from the top of the text rectangle
        friend bool operator==(const Key& a, const Key& b) noexcept
        {
            return a.background == b.background && a.size == b.size && a.baseline == b.baseline && a.pen == b.pen
                && a.text == b.text;
        }
        friend size_t qHash(const Key& key, size_t seed) noexcept
        {
            return qHashMulti(seed, key.text, key.pen, key.background, key.size.width(),
                              key.size.height(), key.baseline);
        }
    };
    struct Row {
        QImage pixels;  // the columns the text changed, from left
        int left = 0;   // offset of those columns in the text rectangle
        quint64 used = 0;
    };
    // What a kept row's pixels also depend on; a change empties the cache.
    struct Context {
        QFont font;
        int deviceType = 0;
        QImage::Format format = QImage::Format_Invalid;
        QPainter::RenderHints hints;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int dpiX = 0;
        int dpiY = 0;
        bool operator==(const Context&) const = default;
    };

    void drawText(QPainter& painter, const QRect& textRect, int baseline, const QString& text, const QFont& font,
                  const QColor& pen);
    void keep(Key key, const QImage& target, const QRect& deviceRect);
    void dropOldest();

    int capacity_;
    Context context_;
    QHash<Key, Row> rows_;
    std::vector<quint32> line_;  // one line of a background colour, for comparisons
    quint64 clock_ = 0;
    long long copied_ = 0;
    long long drawn_ = 0;
};

class ListBox : public QTableView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    NameListModel* names() const noexcept { return names_; }
    // The cache the rows' text is painted through.
    RowTextCache& rowText() noexcept { return rowText_; }

    // The row of the selected entry, or -1.
    int selectedRow() const;
    // The selected entry's text as shown; empty when nothing is selected.
    QString selectedText() const;
    // Selects row and makes it current, without the selectedRowChanged() signal.
    void selectRow(int row);

signals:
    void selectedRowChanged();
    void selectedRowClicked();
    void listDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();

    NameListModel* names_;
    RowTextCache rowText_;
    bool selectingFromCode_ = false;
};

}  // namespace vantrel::app
