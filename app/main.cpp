// Vantrel: the start-up sequence.

#include "dark_style.h"
#include "error_box.h"
#include "form73.h"
#include "vantrel/platform.h"

#ifdef VANTREL_QUIT_AFTER_FIRST_PAINT
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#endif

#ifdef VANTREL_QUIT_AFTER_FIRST_PAINT
namespace {

// Built only into the benchmarking executable Vantrel-firstpaint: the program quits as soon
// as its window has been painted once, so that the start-up and memory scripts can time a
// whole start-up. The shipped Vantrel is compiled without it.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the paint of the whole window finishes first.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace
#endif

int main(int argc, char* argv[])
{
    // Before anything allocates: the start-up then faults in few, large pages.
    vantrel::platform::prepareHeap();

    // The application object, which also catches what escapes an event.
    vantrel::app::VantrelApplication application(argc, argv);

    // A top-level window is its own entry on the taskbar: nothing to do for that.

    // The dark style, from the program's resources; when it is missing, a dialog says so
    // and the default look stays.
    vantrel::app::StyleManager styles;
    vantrel::app::applyStyle(vantrel::app::kDarkStyleName, styles);

    // The main window; creating it loads the reference data set.
    vantrel::app::TForm73 Form73;
#ifdef VANTREL_QUIT_AFTER_FIRST_PAINT
    QuitAfterFirstPaint quitAfterFirstPaint;
    Form73.installEventFilter(&quitAfterFirstPaint);
#endif
    Form73.show();
    return vantrel::app::VantrelApplication::exec();
}
