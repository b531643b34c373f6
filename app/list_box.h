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

#include <QTableView>

#include "name_list_model.h"

namespace vantrel::app {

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
    bool selectingFromCode_ = false;
};

}  // namespace vantrel::app
