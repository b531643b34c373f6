#include "cue_line_edit.h"

#include <QSignalBlocker>

namespace vantrel::app {

CueLineEdit::CueLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit keeps one undo step per code unit inserted or removed, for as long as the
    // box lives: pasting long texts again and again would pile up without bound. After a
    // change of more than kLongChange code units at once, the history starts afresh (with
    // the same text, cursor and selection, and no second textChanged).
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        const qsizetype change = text.size() > lastLength_ ? text.size() - lastLength_ : lastLength_ - text.size();
        lastLength_ = text.size();
        if (change <= kLongChange)
            return;
        const QSignalBlocker quiet(this);
        const int cursor = cursorPosition();
        setText(text);
        setCursorPosition(cursor);
    });
}

void CueLineEdit::setCueText(const QString& cue)
{
    cue_ = cue;
    showCueUnlessFocused();
}

void CueLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showCueUnlessFocused();
}

void CueLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    showCueUnlessFocused();
}

void CueLineEdit::showCueUnlessFocused()
{
    setPlaceholderText(hasFocus() ? QString() : cue_);
}

}  // namespace vantrel::app
