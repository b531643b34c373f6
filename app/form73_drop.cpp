// LISP files dropped on the LISP Function tab. The tab, the search box and both lists take
// a drag that brings local files whose names end in ".lsp" (in any case), wherever it is
// dropped; the other files of the drag are left out. A drag of remote URLs or of other files
// is refused, and text dropped on the search box is still the search box's own.

#include <filesystem>
#include <utility>
#include <vector>

#include <QDropEvent>
#include <QFile>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

#include "cue_line_edit.h"
#include "error_box.h"
#include "form73.h"
#include "list_box.h"

namespace vantrel::app {

namespace {

std::filesystem::path pathOf(const QString& localFile)
{
#if defined(_WIN32)
    return std::filesystem::path(localFile.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(localFile).toStdString());
#endif
}

std::vector<std::filesystem::path> lispFilesOf(const QMimeData& data)
{
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString file = url.toLocalFile();
        if (file.endsWith(QStringLiteral(".lsp"), Qt::CaseInsensitive))
            paths.push_back(pathOf(file));
    }
    return paths;
}

}  // namespace

void TForm73::connectDrops()
{
    for (QWidget* target :
         {static_cast<QWidget*>(TabSheet2), static_cast<QWidget*>(Edit2), ListBox2->viewport(), ListBox3->viewport()}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

bool TForm73::isDropTarget(const QObject* watched) const
{
    return watched == TabSheet2 || watched == Edit2 || watched == ListBox2->viewport() ||
        watched == ListBox3->viewport();
}

bool TForm73::functionTabDrag(QDropEvent& event)
{
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr)
        return false;
    std::vector<std::filesystem::path> paths = lispFilesOf(*mime);
    if (paths.empty()) {
        if (!mime->hasUrls())
            return false;
        event.ignore();
        return true;
    }
    event.acceptProposedAction();
    // The files are read once the drop has returned: an error box opened inside it would
    // hold the program the files were dragged from until the box is closed.
    if (event.type() == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, paths = std::move(paths)] { runGuarded([this, &paths] { TabSheet2DragDrop(paths); }); },
            Qt::QueuedConnection);
    return true;
}

}  // namespace vantrel::app
