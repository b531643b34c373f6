#pragma once
// The core's UTF-16 text as Qt's and back, code unit for code unit (nothing is checked or
// replaced, so a lone surrogate or a U+0000 survives both ways):
//   qtextOf(u"vl-load-com") == QStringLiteral("vl-load-com")
//   textOf(QStringLiteral("ABS")) == u"ABS"

#include <QString>

#include "vantrel/text/text.h"

namespace vantrel::app {

inline QString qtextOf(TextView text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline Text textOf(const QString& text)
{
    return text.toStdU16String();
}

}  // namespace vantrel::app
