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

#include <QFontMetrics>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace vantrel::app {

QString footerText(std::size_t shown, std::size_t held, std::size_t missing, QStringView otherSystem, bool otherEmpty,
                   const QLocale& locale = QLocale());

// What follows the counts while the lists show the names that dropped files call: where the
// names come from (from: a file's name, or "3 files") and how many of them this list's system
// lacks. It takes only the room that the counts leave on the footer's line (room: the line's
// width in pixels in metrics' font): from is shortened in its middle as far as needed when
// it is a file's name (shortenable), then left out, and when even that does not fit the part
// is empty. The footer's tooltip holds it all.
//
//   calledNamesPart(u"2 / 6 · 1 not in BricsCAD", u"go.lsp", true, u"1", metrics, room)
//       == " · go.lsp: 1 lacking"   when the whole line fits in room
//       == " · go…sp: 1 lacking"    a little narrower
//       == " · 1 lacking"           when not even a letter of the name fits beside "…"
//       == ""                       when not even that fits after the counts
QString calledNamesPart(const QString& counts, const QString& from, bool shortenable, const QString& lacking,
                        const QFontMetrics& metrics, int room);

}  // namespace vantrel::app
