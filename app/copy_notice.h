#pragma once
// The brief confirmation after a copy to the clipboard: a small label naming the copied text,
// shown in the window's free space right of the tab captions for kShownFor and then hidden.
// It is not a dialog: it takes no focus, lets the mouse through to what lies under it, and
// a new copy replaces the text and starts the time again.
//
//   notice.confirm(u"vla-get-name"_s);   // "Copied “vla-get-name”", hidden 1.5 s later

#include <chrono>

#include <QLabel>
#include <QString>
#include <QTimer>

namespace vantrel::app {

class CopyNotice : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShownFor{1500};

    // A child of window, hidden until the first copy.
    explicit CopyNotice(QWidget* window);

    void confirm(const QString& copiedText);
    // The text the notice shows for copiedText (long texts are cut with an ellipsis).
    static QString noticeText(const QString& copiedText);
    const QTimer& hideTimer() const noexcept { return hideTimer_; }

private:
    QTimer hideTimer_;
};

}  // namespace vantrel::app
