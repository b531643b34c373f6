/*
 * Builds the strings that report function counts and called names for two systems: a footer line,
 * an addition to it that must fit a pixel width, a label for dropped files and a multi-line tip.
 * Numbers are formatted with the caller's locale. Where width matters, candidates are measured
 * with the caller's font metrics and tried from the fullest to the shortest.
 */
#include "footer_text.h"

#include <QStringList>

#include "qt_text.h"

namespace vantrel::app {

namespace {

QString countOf(std::size_t n, const QLocale& locale)
{
    // The cast picks one toString overload whatever type size_t is on the platform.
    return locale.toString(static_cast<qulonglong>(n));
}

constexpr QLatin1StringView kLispExtension(".lsp");

// At most kTipNames of names, joined, then "and N more".
constexpr std::size_t kTipNames = 20;
// Bounds the length of a tip line: 23 names give the first 20, then " and 3 more".
QString nameRun(const std::vector<Text>& names, const QLocale& locale)
{
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < kTipNames; ++i)
        shown.append(qtextOf(names[i]));
    QString text = shown.join(QStringLiteral(", "));
    if (names.size() > kTipNames)
        text += QStringLiteral(" and %1 more").arg(countOf(names.size() - kTipNames, locale));
    return text;
}

QString filesCount(std::size_t n, const QLocale& locale)
{
    return QStringLiteral("%1 files").arg(countOf(n, locale));
}

QString withoutExtension(QString name)
{
    // The strict comparison keeps a file named just ".lsp" from ending up with an empty name.
    if (name.size() > kLispExtension.size() && name.endsWith(kLispExtension, Qt::CaseInsensitive))
        name.chop(kLispExtension.size());
    return name;
}

}  // namespace

FunctionSide otherSide(FunctionSide side) noexcept
{
    return side == FunctionSide::nanoCad ? FunctionSide::bricsCad : FunctionSide::nanoCad;
}

QStringView systemName(FunctionSide side) noexcept
{
    // The view points at a string literal, so it stays valid after the return.
    return side == FunctionSide::nanoCad ? u"nanoCAD" : u"BricsCAD";
}

QString footerText(std::size_t shown, std::size_t held, std::size_t missing, QStringView otherSystem, bool otherEmpty,
                   const QLocale& locale)
{
    const auto number = [&locale](std::size_t n) { return locale.toString(static_cast<qulonglong>(n)); };
    // When the other list is empty the missing count is left out; otherwise 12 shown, 340 held and
    // 5 missing read "12 / 340 · 5 not in BricsCAD".
    if (otherEmpty)
        return QStringLiteral("%1 / %2 \u00b7 %3 list is empty").arg(number(shown), number(held), otherSystem);
    return QStringLiteral("%1 / %2 \u00b7 %3 not in %4").arg(number(shown), number(held), number(missing), otherSystem);
}

// Returns only the part to append after counts, which the caller already has; the result is empty
// when no form fits.
QString calledNamesPart(const QString& counts, const QString& from, bool shortenable, const QString& lacking,
                        const QFontMetrics& metrics, int room)
{
    // Measured together with counts, since both share the room on one line.
    const auto fits = [&](const QString& part) { return metrics.horizontalAdvance(counts + part) <= room; };
    const QString lead = QStringLiteral(" \u00b7 ");
    const QString tail = QStringLiteral(": %1 lacking").arg(lacking);
    const QString whole = lead + from + tail;
    if (fits(whole))
        return whole;
    if (shortenable) {
        // What the fixed pieces leave for the name: with room 300 and 220 taken by them, it may
        // use 80 pixels. The result can be negative in a narrow window, so the shortened form is
        // checked again before it is used.
        const int nameRoom = room - metrics.horizontalAdvance(counts + lead + tail);
        const QString name = metrics.elidedText(from, Qt::ElideMiddle, nameRoom);
        // A shortened name shows at least a letter beside the "…".
        if (name.size() > 1 && fits(lead + name + tail))
            return lead + name + tail;
    }
    // The last resort drops the source of the names and keeps only the number lacking.
    const QString bare = QStringLiteral(" \u00b7 %1 lacking").arg(lacking);
    return fits(bare) ? bare : QString();
}

QString droppedFrom(const std::vector<Text>& files, const QLocale& locale)
{
    // A single file is named by its stem; otherwise, including for an empty list, the result is a
    // count such as "3 files".
    if (files.size() == 1)
        return withoutExtension(qtextOf(files.front()));
    return filesCount(files.size(), locale);
}

QString droppedFilesLabel(const std::vector<Text>& files, const QFontMetrics& metrics, int room, const QLocale& locale)
{
    if (files.size() != 1)
        return filesCount(files.size(), locale);
    const QString whole = qtextOf(files.front());
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    // The extension is given up before letters of the name are, so an ellipsis appears only when
    // the stem alone is too wide.
    const QString stem = withoutExtension(whole);
    // elidedText measures apart from horizontalAdvance and may shorten a name that just fits.
    if (metrics.horizontalAdvance(stem) <= room)
        return stem;
    return metrics.elidedText(stem, Qt::ElideMiddle, room);
}

QString calledFilesLine(const std::vector<Text>& files, const QLocale& locale)
{
    if (files.size() == 1)
        return QStringLiteral("Names called in %1").arg(qtextOf(files.front()));
    return QStringLiteral("Names called in %1 files: %2").arg(countOf(files.size(), locale), nameRun(files, locale));
}

QString calledNamesTip(const CalledNames& called, FunctionSide side, const QLocale& locale)
{
    // Names the given side lacks; those found in neither list get a line of their own below.
    const std::vector<Text>& lacking = called.lacking(side);
    QStringList lines{calledFilesLine(called.files, locale)};
    lines.append(lacking.empty()
                     ? QStringLiteral("%1 lacks none of them").arg(systemName(side))
                     : QStringLiteral("%1 lacks %2: %3")
                           .arg(systemName(side), countOf(lacking.size(), locale), nameRun(lacking, locale)));
    if (!called.inNeither.empty())
        lines.append(QStringLiteral("In neither list: %1").arg(nameRun(called.inNeither, locale)));
    // The kinds vantrel-check reports beside the names, by the names it tags them with.
    QStringList kinds;
    // Kinds with a zero count are skipped: 2 globals and 1 unused give "Check: 2 global, 1
    // unused", and with all four at zero the line is omitted.
    const auto kind = [&](std::size_t n, const char* name) {
        if (n != 0)
            kinds.append(QStringLiteral("%1 %2").arg(countOf(n, locale), QLatin1String(name)));
    };
    kind(called.globals, "global");
    kind(called.arity, "arity");
    kind(called.redefinitions, "redefined");
    kind(called.unused, "unused");
    if (!kinds.empty())
        lines.append(QStringLiteral("Check: %1").arg(kinds.join(QStringLiteral(", "))));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vantrel::app
