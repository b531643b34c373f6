/*
 * Passes each event on to QApplication::notify() and turns an escaping exception into an error box
 * and a false result.
 */
#include "vantrel_application.h"

#include "error_box.h"

namespace vantrel::app {

VantrelApplication::VantrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantrelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Has to be called inside the catch block, where the exception is still the current one.
        reportCurrentException();
        return false;
    }
}

}  // namespace vantrel::app
