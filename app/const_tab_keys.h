#pragma once
// The CONST tab's keyboard, as on the function tab: Down in the type filter (Edit1) goes into
// the type list (ListBox1), Enter in the type list moves to the constant display (Memo1), and
// Escape in the list or the display returns to the filter, and Escape in the filter empties
// it. Every other key goes on to its control.

#include <QObject>

class QAbstractItemView;
class QLineEdit;
class QPlainTextEdit;

namespace vantrel::app {

class ConstTabKeys : public QObject {
public:
    // Watches the three controls for as long as it lives.
    ConstTabKeys(QLineEdit* filter, QAbstractItemView* types, QPlainTextEdit* constants, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* filter_;
    QAbstractItemView* types_;
    QPlainTextEdit* constants_;
};

}  // namespace vantrel::app
