#pragma once
// Type libraries dropped on the CONST tab. A drag that carries files is accepted (as a copy)
// when every one of them is a local file that isTypeLibraryFile takes, and refused
// otherwise, whatever control of the tab it is over; a drag without files (text dragged
// from another program) goes on to the control under it, as before. A drop hands the files
// on once the drop itself is over, so that the program they were dragged from is not held
// while the tab reads them or shows an error box.

#include <filesystem>
#include <functional>
#include <vector>

#include <QObject>

class QMimeData;
class QWidget;

namespace vantrel::app {

// The files a drag carries, when every one is a local type-library file; otherwise none.
std::vector<std::filesystem::path> typeLibraryFiles(const QMimeData& data);

class TypeLibraryDrops : public QObject {
public:
    using Handler = std::function<void(const std::vector<std::filesystem::path>& files)>;

    // Makes area take drops and watches it and every widget inside it; dropped runs with the
    // files of each drop accepted.
    TypeLibraryDrops(QWidget* area, Handler dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler dropped_;
};

}  // namespace vantrel::app
