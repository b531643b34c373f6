// The widget tests' entry: one application object (the program's own, so its event
// backstop is under test too) on the offscreen platform, with the locale pinned.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "vantrel_application.h"

int main(int argc, char** argv)
{
    // Collation and the code page for files without a byte-order mark follow the locale.
    qputenv("LC_ALL", QByteArrayLiteral("C"));
    qputenv("LANG", QByteArrayLiteral("C"));
    // Test discovery runs this binary outside the tests' environment, so set the platform
    // here as well. Windows builds keep their one platform, windows: Wine does not pass
    // QT_* variables on to the program, and asking for the missing offscreen platform
    // would end the start in a fatal error box that waits for a click.
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
#endif

    ::testing::InitGoogleTest(&argc, argv);
    vantrel::app::VantrelApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
