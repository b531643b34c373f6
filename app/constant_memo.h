#pragma once
// Memo1, the CONST tab's constant display: an editable plain-text box that also knows which
// of its lines are the constant listing's. Each listing line keeps the constant's name and
// its value in hexadecimal; the hexadecimal form is drawn in a quieter colour and a smaller
// font at the right of the line, only where it fits beside the line's text as scrolled (a
// line too long for both shows none), and is never part of the text. Lines the user typed, and listing lines the user
// has changed, are plain text: no annotation, no name to copy.
//
//   memo.showListing({{"acNeg = -1", "acNeg", "$FFFFFFFF", true}});
//   memo.toPlainText() == "acNeg = -1";  memo.annotationAt(0) == "$FFFFFFFF"
//
// Highlighted lines get a tinted background over the whole width; the first of them holds
// the cursor and is in view with the lines before it: from the listing's top when it fits
// there, else with two lines above it. A double click on a listing line selects the
// constant's name and asks for it to be copied (copyRequested); so does Ctrl+C with no
// selection, for the cursor's line. A selection is copied as the text box copies it.

#include <vector>

#include <QPlainTextEdit>
#include <QString>

class QTextBlock;

namespace vantrel::app {

class ConstantMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    struct Line {
        QString text;        // the line as shown: "name = decimal"
        QString name;        // what a copy of the line gives
        QString annotation;  // drawn at its right
        bool highlighted = false;
    };

    explicit ConstantMemo(QWidget* parent = nullptr);

    // Replaces the whole text by these lines.
    void showListing(const std::vector<Line>& lines);

    // For the line of that number: its annotation and its constant's name; empty when the
    // line is not (or no longer) a listing line.
    QString annotationAt(int line) const;
    QString constantNameAt(int line) const;
    // The numbers of the highlighted lines, in order.
    std::vector<int> highlightedLines() const;

signals:
    void copyRequested(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitAnnotationFont();

    QFont annotationFont_;
};

}  // namespace vantrel::app
