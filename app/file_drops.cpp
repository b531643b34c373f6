/*
 * Filters the drag and drop events of an area and its inner widgets, and passes the accepted local
 * files to a handler. The same rule is evaluated on enter, move and drop, so the answer shown
 * while dragging follows the test that decides the drop. Only a drop runs the handler, and it does
 * so later from the event loop.
 */
#include "file_drops.h"

#include <utility>

#include <QDropEvent>
#include <QFile>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vantrel::app {

std::filesystem::path pathOf(const QString& localFile)
{
#ifdef _WIN32
    return std::filesystem::path(localFile.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(localFile).toStdString());
#endif
}

std::vector<std::filesystem::path> droppedFiles(const QMimeData& data, FileTest accepts, DropRule rule)
{
    std::vector<std::filesystem::path> files;
    if (!data.hasUrls())
        return files;
    const bool every = rule == DropRule::everyFile;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) {
            // Under everyFile one unsuitable URL discards the files gathered so far, and the empty
            // result means refusal.
            if (every)
                return {};
            continue;
        }
        std::filesystem::path file = pathOf(url.toLocalFile());
        if (accepts(file))
            files.push_back(std::move(file));
        else if (every)
            return {};
    }
    return files;
}

FileDrops::FileDrops(QWidget* area, FileTest accepts, DropRule rule, Handler dropped)
    : QObject(area), accepts_(accepts), rule_(rule), dropped_(std::move(dropped))
{
    area->setAcceptDrops(true);
    area->installEventFilter(this);
    // The search is recursive but runs once: widgets added to the area afterwards are not watched.
    for (QWidget* inside : area->findChildren<QWidget*>())
        inside->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves the three
    // types.
    auto& drop = static_cast<QDropEvent&>(*event);
    const QMimeData* data = drop.mimeData();
    if (data == nullptr || !data->hasUrls())
        return false;
    std::vector<std::filesystem::path> files = droppedFiles(*data, accepts_, rule_);
    if (files.empty()) {
        drop.ignore();
        return true;
    }
    if (drop.possibleActions() & Qt::CopyAction) {
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
    } else {
        drop.acceptProposedAction();
    }
    // The files are moved into the queued call because the mime data need not outlive the event.
    // With this as context, the call is discarded if the object is destroyed first.
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, files = std::move(files)] { dropped_(files); }, Qt::QueuedConnection);
    return true;
}

}  // namespace vantrel::app
