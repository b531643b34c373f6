#pragma once
// The style manager and the program's visual style. A style file is a Qt style sheet whose
// opening comment names the style and gives its palette:
//
//   /* @name Windows10 Dark
//      @palette Window #2b2b2b
//      @palette Disabled:Text #7a7a7a
//   */
//   QToolTip { color: #f0f0f0; }
//
// The style "Windows10 Dark" lives in the resource :/styles/WINDOWSDARK.qss. A StyleManager
// finds a style by name, ignoring case, first among the styles it has already loaded, then
// among the style files of its resource directory. applyStyle puts the palette and the
// sheet over Qt's Fusion style; the sheet only sets colours, so no control moves or
// changes size. A style that cannot be found is reported by a dialog (caption "エラー",
// error icon, one button "閉じる(&C)", text "スタイル '<name>' が見つかりません") and the
// default look stays.

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QMessageBox>
#include <QPalette>
#include <QString>

namespace vantrel::app {

inline const QString kDarkStyleName = QStringLiteral("Windows10 Dark");

struct VisualStyle {
    QString name;
    QPalette palette;
    QString styleSheet;
};

// Reads a style file; nothing when its opening comment names no style.
std::optional<VisualStyle> parseStyleFile(const QString& text);

class StyleManager {
public:
    explicit StyleManager(QString resourceDirectory = QStringLiteral(":/styles"));

    // The style of that name (ignoring case), loading it from the resources when it is not
    // loaded yet; nullptr when there is none. The pointer stays valid as long as the manager.
    const VisualStyle* find(const QString& name);
    const std::deque<VisualStyle>& loadedStyles() const noexcept { return loaded_; }

private:
    QString resourceDirectory_;
    std::deque<VisualStyle> loaded_;
};

// Shows the text of a style that was not found.
using StyleErrorDialog = std::function<void(const QString& text)>;

// The dialog for a style that was not found, ready to exec().
std::unique_ptr<QMessageBox> makeStyleErrorDialog(const QString& text);
void showStyleErrorDialog(const QString& text);

// "スタイル '<name>' が見つかりません"
QString styleNotFoundText(const QString& name);

// Applies the named style to the application; when it is not found, runs dialog with
// styleNotFoundText(name), leaves the look as it was and returns false.
bool applyStyle(const QString& name, StyleManager& styles, const StyleErrorDialog& dialog = showStyleErrorDialog);

}  // namespace vantrel::app
