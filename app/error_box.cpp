/*
 * Turns a caught exception or a message into the text of an error box and hands it to a
 * replaceable reporter, or to a modal box when none is installed. Exceptions are unpacked to a
 * message, which then gets its closing period on the way to the reporter.
 */
#include "error_box.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>

#include "qt_text.h"
#include "vantrel/text/error.h"

namespace vantrel::app {

namespace {

ErrorReporter& currentReporter()
{
    // Built on the first call; returned by reference so that setErrorReporter can swap it in
    // place.
    static ErrorReporter reporter;
    return reporter;
}

QString messageOf(std::exception_ptr error)
{
    // Rethrowing is how the type behind an exception_ptr is reached; the handlers are tried in
    // order.
    try {
        std::rethrow_exception(error);
    } catch (const vantrel::Error& e) {
        return qtextOf(e.message());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace

QString messageWithPeriod(const QString& message)
{
    // A final letter gets a period, while ")", "!" and "." itself, whose codes are not above it,
    // get none.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

QString applicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // The first dot counts, not the last: "my.app.exe" becomes "My".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() <= 1)
        return name;
    return name.left(1) + name.mid(1).toLower();
}

ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    return std::exchange(currentReporter(), std::move(reporter));
}

std::unique_ptr<QMessageBox> makeErrorBox(const QString& text)
{
    return std::make_unique<QMessageBox>(
        QMessageBox::Critical, applicationTitle(QCoreApplication::applicationFilePath()), text, QMessageBox::Ok);
}

void showErrorBox(const QString& text)
{
    makeErrorBox(text)->exec();
}

void reportError(const QString& message)
{
    const QString text = messageWithPeriod(message);
    try {
        if (const ErrorReporter& reporter = currentReporter())
            reporter(text);
        else
            showErrorBox(text);
    } catch (...) {
        // Nothing is left to show a failure of the error box itself; the program goes on.
    }
}

void reportCurrentException()
{
    reportError(messageOf(std::current_exception()));
}

}  // namespace vantrel::app
