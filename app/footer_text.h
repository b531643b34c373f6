#pragma once
// The counts under a function list: the names it shows, the names it holds, and how many of
// those shown the other system lacks, named after that system; in the user's locale's digit
// grouping. When the other list holds no name at all, the footer says so instead of calling
// every name missing.
//
//   footerText(18, 478, 3, u"BricsCAD", false, QLocale(QLocale::English)) == "18 / 478 · 3 not in BricsCAD"
//   footerText(6, 3128742, 6, u"nanoCAD", false, QLocale(QLocale::English)) == "6 / 3,128,742 · 6 not in nanoCAD"
//   footerText(6, 6, 6, u"BricsCAD", true, QLocale(QLocale::English))       == "6 / 6 · BricsCAD list is empty"

#include <cstddef>

#include <QLocale>
#include <QString>
#include <QStringView>

namespace vantrel::app {

QString footerText(std::size_t shown, std::size_t held, std::size_t missing, QStringView otherSystem, bool otherEmpty,
                   const QLocale& locale = QLocale());

}  // namespace vantrel::app
