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

}  // namespace vantrel::app
