/*
 * Moves the keyboard among a search box and two lists through one event filter installed on all
 * three. A handler that returns true ends the key press there; false lets the widget handle it as
 * usual. No state is kept between keys: row counts, selection and text are read from the widgets
 * each time. An action that was never set is skipped, but its key is still consumed.
 */
#include "function_tab_keys.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>

#include "list_box.h"

namespace vantrel::app {

namespace {

// The keypad flag is ignored because the keypad's Enter carries it; Shift still makes a key not
// plain.
bool plain(const QKeyEvent& key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Text that typing would put in an edit box: no shortcut, no control character.
bool isTyping(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    // all_of is true for an empty text, so keys without text, such as Shift alone, are ruled out
    // first.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Selects row in list (or its last row, when it has fewer), shows it and gives list the focus.
void enterList(ListBox& list, int row)
{
    const int rows = list.names()->rowCount();
    list.setFocus(Qt::OtherFocusReason);
    if (rows == 0)
        return;
    // Row 7 entered into a list of 3 rows becomes min(7, 2) = 2.
    list.selectRow(std::min(row, rows - 1));
    list.scrollTo(list.currentIndex());
}

}  // namespace

FunctionTabKeys::FunctionTabKeys(QLineEdit* search, ListBox* left, ListBox* right, QObject* parent)
    : QObject(parent), search_(search), left_(left), right_(right)
{
    search_->installEventFilter(this);
    left_->installEventFilter(this);
    right_->installEventFilter(this);
}

bool FunctionTabKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (watched == search_)
        return searchBoxKey(key);
    if (watched == left_)
        return listKey(*left_, key);
    if (watched == right_)
        return listKey(*right_, key);
    return false;
}

bool FunctionTabKeys::searchBoxKey(const QKeyEvent& key)
{
    if (!plain(key))
        return false;
    if (key.key() == Qt::Key_Escape) {
        if (search_->text().isEmpty() && emptySearchEscape_)
            emptySearchEscape_();
        else
            search_->clear();
        return true;
    }
    if (key.key() == Qt::Key_Down || key.key() == Qt::Key_PageDown || isEnter(key)) {
        if (left_->names()->rowCount() > 0)
            enterList(*left_, 0);
        else if (right_->names()->rowCount() > 0)
            enterList(*right_, 0);
        return true;
    }
    return false;
}

bool FunctionTabKeys::listKey(ListBox& list, const QKeyEvent& key)
{
    ListBox& other = &list == left_ ? *right_ : *left_;
    if (key.matches(QKeySequence::Copy) || (plain(key) && isEnter(key))) {
        if (copy_)
            copy_(list);
        return true;
    }
    // Tested before plain(), which would turn away a shifted letter.
    if (isTyping(key)) {
        search_->setFocus(Qt::OtherFocusReason);
        // Drops any selection too, which insert would otherwise replace.
        search_->end(false);
        search_->insert(key.text());
        return true;
    }
    if (!plain(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        search_->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
        // With nothing selected the row is -1, so Up leaves the list then as well.
        if (list.selectedRow() > 0)
            return false;
        search_->setFocus(Qt::OtherFocusReason);
        return true;
    // Right in the left list compares false == false and crosses; Left there compares true ==
    // false and stays. Without a selection, -1 becomes row 0.
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left from the left list and Right from the right one lead nowhere.
        if ((key.key() == Qt::Key_Left) == (&list == right_) && other.names()->rowCount() > 0)
            enterList(other, std::max(list.selectedRow(), 0));
        return true;
    default:
        return false;
    }
}

}  // namespace vantrel::app
