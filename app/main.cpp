// Vantrel: the start-up sequence.

#include "dark_style.h"
#include "error_box.h"
#include "form73.h"

int main(int argc, char* argv[])
{
    // The application object, which also catches what escapes an event.
    vantrel::app::VantrelApplication application(argc, argv);

    // A top-level window is its own entry on the taskbar: nothing to do for that.

    // The dark style, from the program's resources; when it is missing, a dialog says so
    // and the default look stays.
    vantrel::app::StyleManager styles;
    vantrel::app::applyStyle(vantrel::app::kDarkStyleName, styles);

    // The main window; creating it loads the reference data set.
    vantrel::app::TForm73 Form73;
    Form73.show();
    return vantrel::app::VantrelApplication::exec();
}
