#include "copy_notice.h"

#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>

namespace vantrel::app {

namespace {

constexpr int kMaxNameLength = 80;  // beyond that, the notice names the text's start
constexpr int kRightEdge = 534;     // window x of the notice's right edge
constexpr int kTop = 2;

}  // namespace

CopyNotice::CopyNotice(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("CopyNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(6, 0, 6, 0);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShownFor);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

QString CopyNotice::noticeText(const QString& copiedText)
{
    QString name = copiedText;
    if (name.size() > kMaxNameLength)
        name = name.left(kMaxNameLength - 1) + QChar(0x2026);
    // A pasted line break or tab would break the one line of the notice.
    for (QChar& c : name)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return QStringLiteral("Copied \u201c%1\u201d").arg(name);
}

void CopyNotice::confirm(const QString& copiedText)
{
    // Right of the tab captions, whatever the font makes of their widths.
    int left = kRightEdge / 2;
    if (const auto* pages = parentWidget()->findChild<QTabWidget*>(); pages != nullptr)
        left = pages->tabBar()->geometry().right() + 12;
    const QFontMetrics metrics(font());
    const int room = kRightEdge - left - contentsMargins().left() - contentsMargins().right();
    setText(metrics.elidedText(noticeText(copiedText), Qt::ElideMiddle, room));
    const int width = metrics.horizontalAdvance(text()) + contentsMargins().left() + contentsMargins().right();
    setGeometry(kRightEdge - width, kTop, width, metrics.height() + 4);
    raise();
    show();
    hideTimer_.start();
}

}  // namespace vantrel::app
