#include "file_drops.h"

#include <QDropEvent>
#include <QFile>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "vantrel/shown_constants.h"

namespace vantrel::app {

namespace {

std::filesystem::path pathOf(const QString& localFile)
{
#ifdef _WIN32
    return std::filesystem::path(localFile.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(localFile).toStdString());
#endif
}

}  // namespace

std::vector<std::filesystem::path> typeLibraryFiles(const QMimeData& data)
{
    std::vector<std::filesystem::path> files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            return {};
        std::filesystem::path file = pathOf(url.toLocalFile());
        if (!isTypeLibraryFile(file))
            return {};
        files.push_back(std::move(file));
    }
    return files;
}

TypeLibraryDrops::TypeLibraryDrops(QWidget* area, Handler dropped) : QObject(area), dropped_(std::move(dropped))
{
    area->setAcceptDrops(true);
    area->installEventFilter(this);
    for (QWidget* inside : area->findChildren<QWidget*>())
        inside->installEventFilter(this);
}

bool TypeLibraryDrops::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto& drop = static_cast<QDropEvent&>(*event);
    if (!drop.mimeData()->hasUrls())
        return false;
    std::vector<std::filesystem::path> files = typeLibraryFiles(*drop.mimeData());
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
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, files = std::move(files)] { dropped_(files); }, Qt::QueuedConnection);
    return true;
}

}  // namespace vantrel::app
