#pragma once
// The LISP Function tab's keyboard, as ConstTabKeys is the CONST tab's: from the search box
// (Edit2) into the two lists (ListBox2 and ListBox3), between them, back, and on to the
// clipboard.
//
//   search box  Down, Page Down, Enter  the left list with its first row selected (the right
//                                       one when the left is empty)
//               Escape                  empties the box; in the empty box, runs the action
//                                       set by setEmptySearchEscape (the window: all names
//                                       again after a drop of LISP files)
//   a list      Up on the first row     the search box
//               Left, Right             the other list, at the same row where it has one
//               Enter, Ctrl+C           the action set by setCopy, for that list
//               Escape                  the search box
//               a printable character   appended to the search box, which takes the focus
// Every other key goes on to its control.

#include <functional>
#include <utility>

#include <QObject>

class QKeyEvent;
class QLineEdit;

namespace vantrel::app {

class ListBox;

class FunctionTabKeys : public QObject {
public:
    // Watches the search box and both lists (left, then right) for as long as it lives.
    FunctionTabKeys(QLineEdit* search, ListBox* left, ListBox* right, QObject* parent);

    void setEmptySearchEscape(std::function<void()> action) { emptySearchEscape_ = std::move(action); }
    void setCopy(std::function<void(const ListBox& list)> action) { copy_ = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool searchBoxKey(const QKeyEvent& key);
    bool listKey(ListBox& list, const QKeyEvent& key);

    QLineEdit* search_;
    ListBox* left_;
    ListBox* right_;
    std::function<void()> emptySearchEscape_;
    std::function<void(const ListBox&)> copy_;
};

}  // namespace vantrel::app
