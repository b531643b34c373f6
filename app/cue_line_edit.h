#pragma once
// A one-line edit with a cue text: grey text inside the box while it is empty and does not
// have the keyboard focus. (QLineEdit's own placeholder stays visible in a focused box; this
// one clears it on focus-in and puts it back on focus-out.) A change of more than
// kLongChange code units at once (a long paste) ends the undo history, which would
// otherwise keep every one of those units for the life of the box.

#include <QLineEdit>
#include <QString>

namespace vantrel::app {

class CueLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CueLineEdit(QWidget* parent = nullptr);

    void setCueText(const QString& cue);
    const QString& cueText() const noexcept { return cue_; }

    static constexpr qsizetype kLongChange = 1000;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showCueUnlessFocused();

    QString cue_;
    qsizetype lastLength_ = 0;
};

}  // namespace vantrel::app
