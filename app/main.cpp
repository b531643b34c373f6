// Vantrel: the start-up sequence.

#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "form73.h"
#include "style_manager.h"
#include "vantrel/platform/platform.h"
#include "vantrel/version.h"
#include "vantrel_application.h"

#if defined(_WIN32)
#include <windows.h>
#endif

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

namespace {

constexpr std::string_view kHelp =
    "usage: Vantrel [--help | --version]\n"
    "\n"
    "The look-up window for nanoCAD's and BricsCAD's LISP function names and COM constants. It\n"
    "reads NcadFuncList.txt, BcadAtomsFamily.txt and Vantrel.txt from the folder that holds it.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version, and the commit it was built from\n";

// The answer to a command line of only --help or --version, shown before anything of the
// window starts, so that it needs no display. A window program on Windows has no console:
// there it is a message box.
std::optional<int> answerCommandLine(int argc, char* argv[])
{
    if (argc != 2)
        return std::nullopt;
    const std::string_view arg = argv[1];
    std::string text;
    if (arg == "--version")
        text = std::string("Vantrel ") + vantrel::kVersionText + "\n";
    else if (arg == "--help")
        text = kHelp;
    else
        return std::nullopt;
#if defined(_WIN32)
    const std::wstring wide(text.begin(), text.end());  // the texts are ASCII
    MessageBoxW(nullptr, wide.c_str(), L"Vantrel", MB_OK | MB_ICONINFORMATION);
#else
    std::fputs(text.c_str(), stdout);
#endif
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    // First of all: every allocation after this one profits from the heap's set-up, and
    // with a million names a side most of the start-up is page faults without it.
    vantrel::platform::prepareHeap();

    // The reference files are read, sorted and compared on a thread of their own while Qt
    // starts, which takes most of the start-up; the window waits for them only when it fills
    // its lists. Reading needs nothing from Qt: the code page and collation come from the
    // environment. Without a thread to be had, the window does the same work itself.
    const std::filesystem::path directory = vantrel::platform::executableDirectory();
    std::future<vantrel::PreparedReferenceData> prepared;
    try {
        prepared = std::async(std::launch::async, [directory] { return vantrel::prepareReferenceData(directory); });
    } catch (const std::system_error&) {
    }

    // Before any widget exists, as Qt requires; it is also the backstop that turns an
    // exception escaping an unguarded event into an error box instead of an abort.
    vantrel::app::VantrelApplication application(argc, argv);

    // No step for a taskbar entry of its own: Qt makes every top-level window one.

    // Before the window is built, so that it is laid out and first painted in the dark look
    // only once. A missing style is reported and the default look stays: no reason to stop.
    vantrel::app::StyleManager styles;
    vantrel::app::applyStyle(vantrel::app::kDarkStyleName, styles);

    // The window takes the reference data while it is created, so any load message shows
    // before the window does, and its first show fills both tabs.
    vantrel::app::TForm73 Form73(directory, std::move(prepared));
#ifdef VANTREL_QUIT_AFTER_FIRST_PAINT
    QuitAfterFirstPaint quitAfterFirstPaint;
    Form73.installEventFilter(&quitAfterFirstPaint);
#endif
    Form73.show();
    return vantrel::app::VantrelApplication::exec();
}
