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
#include <vector>

#include <QFontMetrics>
#include <QLocale>
#include <QString>
#include <QStringView>

#include "vantrel/functions/function_comparison.h"
#include "vantrel/text/text.h"

namespace vantrel::app {

// The list beside side's: the system whose lacks side's footer counts.
FunctionSide otherSide(FunctionSide side) noexcept;
// "nanoCAD" or "BricsCAD".
QStringView systemName(FunctionSide side) noexcept;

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

// What the names of dropped files come from, as the footer names it: the one file's name
// without its ".lsp" (every file dropped is one, so the little room goes to the rest), or the
// number of files.
//
//   droppedFrom({u"go.lsp"}, QLocale(QLocale::English))          == "go"
//   droppedFrom({u".lsp"}, ...)                                   == ".lsp"
//   droppedFrom({u"a.lsp", u"b.lsp", u"c.lsp"}, ...)             == "3 files"
QString droppedFrom(const std::vector<Text>& files, const QLocale& locale = QLocale());

// The same beside the search box, in room pixels of metrics' font: the file's whole name
// where it fits, else its name without ".lsp", else that shortened in its middle; several
// files are counted, and the count is never shortened.
//
//   droppedFilesLabel({u"blocks.lsp"}, metrics, room)  == "blocks.lsp"  when it fits
//                                                      == "blocks"      when only that fits
//                                                      == "bl…ks"       narrower still
//   droppedFilesLabel({u"a.lsp", u"b.lsp"}, ...)       == "2 files"
QString droppedFilesLabel(const std::vector<Text>& files, const QFontMetrics& metrics, int room,
                          const QLocale& locale = QLocale());

// The files named in full, as the tooltips' first line has it.
//
//   calledFilesLine({u"go.lsp"}, ...)             == "Names called in go.lsp"
//   calledFilesLine({u"a.lsp", u"b.lsp"}, ...)    == "Names called in 2 files: a.lsp, b.lsp"
QString calledFilesLine(const std::vector<Text>& files, const QLocale& locale = QLocale());

// A footer's tooltip while the names of dropped files fill the lists: the files, the names
// side's system lacks and the names in neither list; each run of names holds at most 20,
// then "and N more".
//
//   calledNamesTip(called /* files {go.lsp}, notInNanoCad {cdr}, inNeither {defun} */,
//                  FunctionSide::nanoCad, locale)
//       == "Names called in go.lsp\nnanoCAD lacks 1: cdr\nIn neither list: defun"
//   with nothing lacking, the second line reads "BricsCAD lacks none of them"; with nothing
//   in neither list, the third is left out. Then, when the check of the files found any, the
//   count of each kind as vantrel-check tags it: "Check: 3 global, 1 arity, 2 redefined, 5 unused".
QString calledNamesTip(const CalledNames& called, FunctionSide side, const QLocale& locale = QLocale());

}  // namespace vantrel::app
