#pragma once
// The application object: a QApplication that is also the last line of error reporting.
// Qt's event loop does not let an exception pass through it, so whatever escapes an event
// that no handler's guard wrapped is caught in notify() and shown in the error box
// (error_box.h), and the program goes on with the next event.

#include <QApplication>

namespace vantrel::app {

class VantrelApplication : public QApplication {
public:
    VantrelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vantrel::app
