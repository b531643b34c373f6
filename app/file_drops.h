#pragma once
// Files dropped on an area of the window: the one drop mechanism of both tabs. A FileDrops
// watches the area and every widget inside it. A drag that carries no URL (text dragged from
// another program) goes on to the widget under it. A drag of URLs is taken (as a copy, where
// the source allows one) when its rule finds files in it, and refused otherwise:
//   DropRule::everyFile     every URL is a local file that accepts takes (the CONST tab's
//                           type libraries: one file of another kind refuses the drag);
//   DropRule::filesAmongThem the local files that accepts takes, the rest left out (the LISP
//                           Function tab's .lsp files).
// A drop hands the files on once the drop itself is over, so that the program they were
// dragged from is not held while the tab reads them or shows an error box.
//
//   new FileDrops(TabSheet1, isTypeLibraryFile, DropRule::everyFile, showTypeLibraries);
//   droppedFiles(urls {file:///x/a.tlb, file:///x/notes.txt}, isTypeLibraryFile, everyFile) == {}
//   droppedFiles(urls {file:///x/a.lsp, file:///x/notes.txt}, isLispFile, filesAmongThem)
//       == {"/x/a.lsp"}

#include <filesystem>
#include <functional>
#include <vector>

#include <QObject>

class QMimeData;
class QString;
class QWidget;

namespace vantrel::app {

enum class DropRule { everyFile, filesAmongThem };

using FileTest = bool (*)(const std::filesystem::path& file);

// A local file's path as the file system names it.
std::filesystem::path pathOf(const QString& localFile);

// The files of data that rule takes with accepts; none when the drag is refused.
std::vector<std::filesystem::path> droppedFiles(const QMimeData& data, FileTest accepts, DropRule rule);

class FileDrops : public QObject {
public:
    using Handler = std::function<void(const std::vector<std::filesystem::path>& files)>;

    // Makes area take drops and watches it and every widget inside it; dropped runs with the
    // files of each drop taken.
    FileDrops(QWidget* area, FileTest accepts, DropRule rule, Handler dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileTest accepts_;
    DropRule rule_;
    Handler dropped_;
};

}  // namespace vantrel::app
