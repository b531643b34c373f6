#pragma once
// A list control over a NameListModel: one column of rows of one height, one selected entry
// at most, no editing, no tooltips per row, text clipped at the right edge.
//
// It is a table view without headers or grid rather than a QListView: a QListView lays out
// every row again after each model reset (about 110 ms for a million rows, offscreen), while
// a table's fixed-height rows cost nothing per row (about 9 ms to reset and repaint).
//
// Each row is painted from what the model answers through the roles of item_data_role.h:
// the text in one drawText, in the mark colour when the other system lacks the name, over
// a tint where the query's words occur. A row is as high as the font's whole ascent and
// descent, so accents above capitals and descenders are never cut.
//
// Signals, for user actions only (selecting from code with selectRow raises none):
//   selectedRowChanged()  the selection changed by mouse or keyboard;
//   selectedRowClicked()  a click on the entry that was already selected;
//   listDoubleClicked()   a double click anywhere in the list, on an entry or not.
// The list's own tooltip shows over its whole area, entries and blank space alike. As in a
// list box, a selected entry stays selected until another one is chosen: a click on the blank
// space below the entries or a Ctrl+click on the selected entry does not clear it. The first
// Down (or Page Down) in a list with no selected entry selects the first one.
//
// A list can also show a footer line under its rows, inside its frame (the function lists'
// counts), and a text in the middle of its empty area (a query that matches nothing).

#include <QString>
#include <QTableView>

#include "name_list_model.h"

class QFont;
class QLabel;

namespace vantrel::app {

// The vertical room a line of text in font needs: the larger of Qt's ascent and descent and
// the font's own Windows metrics (usWinAscent, usWinDescent), which cover every glyph. Some
// fonts declare a typographic ascent below the top of their accented capitals.
struct LineMetrics {
    int ascent = 0;
    int descent = 0;
    int height() const noexcept { return ascent + descent; }
};
LineMetrics lineMetrics(const QFont& font);

class ListBox : public QTableView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    NameListModel* names() const noexcept { return names_; }

    // The row of the selected entry, or -1.
    int selectedRow() const;
    // The selected entry's text as shown; empty when nothing is selected.
    QString selectedText() const;
    // Selects row and makes it current, without the selectedRowChanged() signal.
    void selectRow(int row);

    // The line under the rows; an empty text removes it.
    void setFooterText(const QString& text);
    QString footerText() const;
    // The width in pixels that the footer's text has, in the list's font; a wider text is
    // cut off.
    int footerRoom() const;
    // The footer's own tooltip (after setFooterText has made the footer); empty: none.
    void setFooterToolTip(const QString& text);
    QString footerToolTip() const;
    // Shown in the middle of the list while it has no rows; empty: nothing shown.
    void setEmptyText(const QString& text);
    const QString& emptyText() const noexcept { return emptyText_; }

signals:
    void selectedRowChanged();
    void selectedRowClicked();
    void listDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
    void placeFooter();

    NameListModel* names_;
    QLabel* footer_ = nullptr;
    QString emptyText_;
    bool selectingFromCode_ = false;
    bool layingOut_ = false;
};

}  // namespace vantrel::app
