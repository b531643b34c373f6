#include "cue_line_edit.h"

namespace vantrel::app {

CueLineEdit::CueLineEdit(QWidget* parent) : QLineEdit(parent) {}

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
