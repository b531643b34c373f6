#pragma once
// The CONST tab's keyboard, as on the function tab: Down in the type filter (Edit1) goes into
// the type list (ListBox1), Enter in the type list moves to the constant display (Memo1), and
// Escape in the list or the display returns to the filter. Escape in the filter empties it;
// in the empty filter it runs the action set by setEmptyFilterEscape (the window: back to the
// constants file). Every other key goes on to its control.

#include <functional>
#include <utility>

#include <QObject>

class QAbstractItemView;
class QLineEdit;
class QPlainTextEdit;

namespace vantrel::app {

class ConstTabKeys : public QObject {
public:
    // Watches the three controls for as long as it lives.
    ConstTabKeys(QLineEdit* filter, QAbstractItemView* types, QPlainTextEdit* constants, QObject* parent);

    void setEmptyFilterEscape(std::function<void()> action) { emptyFilterEscape_ = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* filter_;
    QAbstractItemView* types_;
    QPlainTextEdit* constants_;
    std::function<void()> emptyFilterEscape_;
};

}  // namespace vantrel::app
