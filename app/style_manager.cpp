/*
 * Turns style files into a palette and a sheet and puts the chosen one on the application.
 * applyStyle asks find, which tries the loaded styles and then reads the files one by one through
 * parseStyleFile. A failed lookup returns before any part of the look is touched.
 */
#include "style_manager.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

namespace vantrel::app {

namespace {

// Applies one "@palette [Group:]Role #rrggbb" entry; unknown names are passed over.
void applyPaletteEntry(QPalette& palette, const QString& target, const QString& colourText)
{
    const QColor colour = QColor::fromString(colourText);
    if (!colour.isValid())
        return;
    QString roleName = target;
    // Without a group the colour goes to every group, so a plain Text entry placed after
    // Disabled:Text overwrites it.
    QPalette::ColorGroup group = QPalette::All;
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
        bool ok = false;
        const int value = groups.keyToValue(target.left(colon).toLatin1().constData(), &ok);
        if (!ok)
            return;
        group = static_cast<QPalette::ColorGroup>(value);
        // For "Disabled:Text" the colon is at 8: left(8) gives the group and mid(9) the role.
        roleName = target.mid(colon + 1);
    }
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool ok = false;
    const int role = roles.keyToValue(roleName.toLatin1().constData(), &ok);
    if (!ok)
        return;
    palette.setColor(group, static_cast<QPalette::ColorRole>(role), colour);
}

}  // namespace

std::optional<VisualStyle> parseStyleFile(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("/*")))
        return std::nullopt;
    const qsizetype end = trimmed.indexOf(QLatin1String("*/"));
    if (end < 0)
        return std::nullopt;

    VisualStyle style;
    // Roles that the file does not set keep what Qt derives from black as the button colour.
    style.palette = QPalette(Qt::black);
    const QStringList lines = trimmed.mid(2, end - 2).split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        // Trimming allows indented entries and drops the carriage return of a CRLF file.
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1String("@name "))) {
            style.name = line.mid(6).trimmed();
        } else if (line.startsWith(QLatin1String("@palette "))) {
            const QStringList parts = line.mid(9).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Anything but a target and one colour is skipped without failing the file; repeated
            // spaces between them do no harm.
            if (parts.size() == 2)
                applyPaletteEntry(style.palette, parts[0], parts[1]);
        }
    }
    if (style.name.isEmpty())
        return std::nullopt;
    // The whole text is kept, opening comment included, since a style sheet may contain comments.
    style.styleSheet = text;
    return style;
}

StyleManager::StyleManager(QString resourceDirectory) : resourceDirectory_(std::move(resourceDirectory)) {}

const VisualStyle* StyleManager::find(const QString& name)
{
    for (const VisualStyle& style : loaded_)
        if (style.name.compare(name, Qt::CaseInsensitive) == 0)
            return &style;

    const QDir dir(resourceDirectory_);
    // Sorted by file name, so if two files carry the same style name the first one wins.
    const QStringList files = dir.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
    for (const QString& fileName : files) {
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::optional<VisualStyle> style = parseStyleFile(QString::fromUtf8(file.readAll()));
        if (style && style->name.compare(name, Qt::CaseInsensitive) == 0) {
            // Appending to a deque leaves its elements in place, so pointers returned earlier stay
            // good; a vector could move them. Only the matching style is kept, and other files are
            // parsed again on a later miss.
            loaded_.push_back(std::move(*style));
            return &loaded_.back();
        }
    }
    return nullptr;
}

QString styleNotFoundText(const QString& name)
{
    return QStringLiteral("スタイル '%1' が見つかりません").arg(name);
}

std::unique_ptr<QMessageBox> makeStyleErrorDialog(const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("エラー"), text);
    box->addButton(QStringLiteral("閉じる(&C)"), QMessageBox::RejectRole);
    return box;
}

void showStyleErrorDialog(const QString& text)
{
    // The temporary box lives until the end of this statement, thus until exec() returns.
    makeStyleErrorDialog(text)->exec();
}

bool applyStyle(const QString& name, StyleManager& styles, const StyleErrorDialog& dialog)
{
    const VisualStyle* style = styles.find(name);
    if (style == nullptr) {
        // An empty function is allowed: the failure is then told by the return value alone.
        if (dialog)
            dialog(styleNotFoundText(name));
        return false;
    }
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(style->palette);
    qApp->setStyleSheet(style->styleSheet);
    return true;
}

}  // namespace vantrel::app
