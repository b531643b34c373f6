#include "constant_memo.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>

namespace vantrel::app {

namespace {

// Kept with a listing line's block; the document owns it and drops it with the block. The
// annotation is laid out once, when it is first drawn.
class ListingLine : public QTextBlockUserData {
public:
    explicit ListingLine(const ConstantMemo::Line& line) : text(line.text), name(line.name), annotation(line.annotation)
    {
    }
    const QString text;
    const QString name;
    const QString annotation;

    const QStaticText& annotationIn(const QFont& font) const
    {
        if (shapedFont_ != font || shaped_.text().isEmpty()) {
            shaped_ = QStaticText(annotation);
            shaped_.setTextFormat(Qt::PlainText);
            shaped_.prepare(QTransform(), font);
            shapedFont_ = font;
        }
        return shaped_;
    }

private:
    mutable QStaticText shaped_;
    mutable QFont shapedFont_;
};

// The listing line of block, or nullptr for a line the user typed or changed.
const ListingLine* listingLine(const QTextBlock& block)
{
    const auto* line = dynamic_cast<const ListingLine*>(block.userData());
    return line != nullptr && line->text == block.text() ? line : nullptr;
}

// The annotation's font is this much smaller than the text's.
constexpr double kAnnotationScale = 0.85;
// Room between a line's text and its annotation, and between the annotation and the right edge.
constexpr int kAnnotationGap = 6;
constexpr int kRightMargin = 4;
// The tint of a highlighted line: the selection colour, mostly transparent.
constexpr int kHighlightAlpha = 90;
// Lines of the listing kept in view above its first highlighted line, when that one is not in
// view with the listing at its top.
constexpr int kLinesAboveFirst = 2;

}  // namespace

ConstantMemo::ConstantMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    fitAnnotationFont();
    // A sideways scroll moves the viewport's pixels, annotations and all, while the
    // annotations keep their place at the right edge: the whole viewport is drawn again.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void ConstantMemo::showListing(const std::vector<Line>& lines)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const Line& line : lines)
        texts.append(line.text);
    setExtraSelections({});
    setPlainText(texts.join(QLatin1Char('\n')));

    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(kHighlightAlpha);
    QList<QTextEdit::ExtraSelection> highlights;
    int first = -1;
    QTextBlock block = document()->firstBlock();
    for (std::size_t i = 0; i < lines.size() && block.isValid(); ++i, block = block.next()) {
        const Line& line = lines[i];
        block.setUserData(new ListingLine(line));
        if (!line.highlighted)
            continue;
        QTextEdit::ExtraSelection highlight;
        highlight.cursor = QTextCursor(block);
        highlight.format.setBackground(tint);
        highlight.format.setProperty(QTextFormat::FullWidthSelection, true);
        highlights.append(highlight);
        if (first < 0)
            first = block.blockNumber();
    }
    setExtraSelections(highlights);
    if (first >= 0) {
        setTextCursor(QTextCursor(document()->findBlockByNumber(first)));
        // Without word wrap the vertical scroll bar counts lines. The first highlighted line
        // is shown with the lines before it: from the top when it is in view there, else
        // with a few of them above it.
        const qreal lineHeight = blockBoundingRect(document()->firstBlock()).height();
        const int linesInView = lineHeight > 0 ? static_cast<int>(viewport()->height() / lineHeight) : 1;
        verticalScrollBar()->setValue(first < linesInView ? 0 : first - kLinesAboveFirst);
    }
}

QString ConstantMemo::annotationAt(int line) const
{
    const ListingLine* listed = listingLine(document()->findBlockByNumber(line));
    return listed != nullptr ? listed->annotation : QString();
}

QString ConstantMemo::constantNameAt(int line) const
{
    const ListingLine* listed = listingLine(document()->findBlockByNumber(line));
    return listed != nullptr ? listed->name : QString();
}

std::vector<int> ConstantMemo::highlightedLines() const
{
    std::vector<int> numbers;
    for (const QTextEdit::ExtraSelection& highlight : extraSelections())
        numbers.push_back(highlight.cursor.blockNumber());
    return numbers;
}

void ConstantMemo::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setFont(annotationFont_);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const qreal ascent = QFontMetricsF(annotationFont_).ascent();
    const QPointF offset = contentOffset();
    const qreal right = viewport()->width() - kRightMargin;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > event->rect().bottom())
            break;
        const ListingLine* line = listingLine(block);
        if (line == nullptr || line->annotation.isEmpty() || block.layout()->lineCount() == 0)
            continue;
        const QTextLine text = block.layout()->lineAt(0);
        const qreal textEnd = box.left() + text.x() + text.naturalTextWidth();
        const QStaticText& annotation = line->annotationIn(annotationFont_);
        // Only where it fits whole between the line's text and the right edge: it never
        // covers a name or a value, nor shows cut.
        const qreal x = right - annotation.size().width();
        if (x < textEnd + kAnnotationGap)
            continue;
        // On the line's baseline.
        painter.drawStaticText(QPointF(x, box.top() + text.y() + text.ascent() - ascent), annotation);
    }
}

void ConstantMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const QTextBlock block = cursorForPosition(at).block();
        const ListingLine* line = listingLine(block);
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (line != nullptr && !line->name.isEmpty() && at.y() >= box.top() && at.y() < box.bottom()) {
            QTextCursor name(block);
            name.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, static_cast<int>(line->name.size()));
            setTextCursor(name);
            emit copyRequested(line->name);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void ConstantMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && !textCursor().hasSelection()) {
        if (const ListingLine* line = listingLine(textCursor().block()); line != nullptr && !line->name.isEmpty()) {
            emit copyRequested(line->name);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ConstantMemo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitAnnotationFont();
}

void ConstantMemo::fitAnnotationFont()
{
    annotationFont_ = font();
    const int pixels = annotationFont_.pixelSize();
    if (pixels > 0)
        annotationFont_.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * kAnnotationScale))));
    else
        annotationFont_.setPointSizeF(annotationFont_.pointSizeF() * kAnnotationScale);
}

}  // namespace vantrel::app
