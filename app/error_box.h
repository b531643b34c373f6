#pragma once
// How the program shows a failure: every vantrel::Error or std::exception that escapes
// the window's creation, its first show, its destruction or an event handler ends in one
// modal box (error icon, OK) and the program goes on; the handler that raised is abandoned.
//
//   messageWithPeriod(u"'$1FFFFFFFF' は整数ではありません") == "'$1FFFFFFFF' は整数ではありません."
//   messageWithPeriod(u"... (0)")                          == "... (0)"       (no period after ")")
//   applicationTitle("/opt/vantrel/VANTREL.EXE")            == "Vantrel"
//
// Handlers run inside runGuarded(), which catches and reports; VantrelApplication::notify
// (vantrel_application.h) does the same for anything thrown from an event that no guard
// wrapped (Qt's event loop does not let exceptions pass through it).
//
// The reporter is a seam: tests install one that records the text instead of opening the
// box. The text it receives is the one the user would read (period rule applied).

#include <exception>
#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>

namespace vantrel::app {

// The text of the error box: the message, with "." appended when the code of its last
// character is above that of ".".
QString messageWithPeriod(const QString& message);

// The caption of the error box, from the executable's path: the directory removed, the
// name cut at its first ".", every character after the first in lower case.
QString applicationTitle(const QString& executablePath);

// Receives the text of one error box.
using ErrorReporter = std::function<void(const QString& text)>;

// Replaces the reporter; an empty function restores the modal box. Returns the previous one.
ErrorReporter setErrorReporter(ErrorReporter reporter);

// The modal box itself, ready to exec(): error icon, one OK button, the text, and the
// caption applicationTitle(QCoreApplication::applicationFilePath()).
std::unique_ptr<QMessageBox> makeErrorBox(const QString& text);
void showErrorBox(const QString& text);

// Shows one error message (the period rule applied) through the reporter.
void reportError(const QString& message);

// Shows the message of the error being handled (call from inside a catch block).
void reportCurrentException();

// Runs f; an exception escaping it is reported and goes no further. Returns false then.
template <class F>
bool runGuarded(F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

}  // namespace vantrel::app
