/*
 * Moves keyboard focus among three controls through one event filter installed on all of them. A
 * key press is first tried as an Escape in the filter box, then looked up as a focus move.
 * Returning true consumes the key; returning false lets the control handle it.
 */
#include "const_tab_keys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vantrel::app {

ConstTabKeys::ConstTabKeys(QLineEdit* filter, QAbstractItemView* types, QPlainTextEdit* constants, QObject* parent)
    : QObject(parent), filter_(filter), types_(types), constants_(constants)
{
    filter_->installEventFilter(this);
    types_->installEventFilter(this);
    constants_->installEventFilter(this);
}

bool ConstTabKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad flag is masked out because the keypad's Enter carries it; with Shift, Ctrl or Alt
    // held the key stays with the control.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (watched == filter_ && key->key() == Qt::Key_Escape && !filter_->text().isEmpty()) {
        filter_->clear();
        return true;
    }
    // With no action set, this Escape matches no focus move either and goes on to the box.
    if (watched == filter_ && key->key() == Qt::Key_Escape && filter_->text().isEmpty() && emptyFilterEscape_) {
        emptyFilterEscape_();
        return true;
    }
    QWidget* next = nullptr;
    if (watched == filter_ && key->key() == Qt::Key_Down)
        next = types_;
    else if (watched == types_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        next = constants_;
    else if ((watched == types_ || watched == constants_) && key->key() == Qt::Key_Escape)
        next = filter_;
    if (next == nullptr)
        return false;
    next->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace vantrel::app
