#include "footer_text.h"

namespace vantrel::app {

QString footerText(std::size_t shown, std::size_t held, std::size_t missing, QStringView otherSystem, bool otherEmpty,
                   const QLocale& locale)
{
    const auto number = [&locale](std::size_t n) { return locale.toString(static_cast<qulonglong>(n)); };
    if (otherEmpty)
        return QStringLiteral("%1 / %2 \u00b7 %3 list is empty").arg(number(shown), number(held), otherSystem);
    return QStringLiteral("%1 / %2 \u00b7 %3 not in %4").arg(number(shown), number(held), number(missing), otherSystem);
}

QString calledNamesPart(const QString& counts, const QString& from, bool shortenable, const QString& lacking,
                        const QFontMetrics& metrics, int room)
{
    const auto fits = [&](const QString& part) { return metrics.horizontalAdvance(counts + part) <= room; };
    const QString lead = QStringLiteral(" \u00b7 ");
    const QString tail = QStringLiteral(": %1 lacking").arg(lacking);
    const QString whole = lead + from + tail;
    if (fits(whole))
        return whole;
    if (shortenable) {
        const int nameRoom = room - metrics.horizontalAdvance(counts + lead + tail);
        const QString name = metrics.elidedText(from, Qt::ElideMiddle, nameRoom);
        // A shortened name shows at least a letter beside the "…".
        if (name.size() > 1 && fits(lead + name + tail))
            return lead + name + tail;
    }
    const QString bare = QStringLiteral(" \u00b7 %1 lacking").arg(lacking);
    return fits(bare) ? bare : QString();
}

}  // namespace vantrel::app
