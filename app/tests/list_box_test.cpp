// The list's row text: painted through its cache of drawn rows, it must give the very pixels
// a plain drawText at the same baseline gives, whether a row is drawn or copied, and rows
// whose pixels cannot be told exactly must never be copied.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "list_box.h"
#include "vantrel/function_search.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

const QColor kBase(0x1f, 0x1f, 0x1f);
const QColor kHighlight(0x00, 0x78, 0xd7);
const QColor kText(0xf0, 0xf0, 0xf0);
const QColor kHighlightedText(0xff, 0xff, 0xff);

// Names as stored; each is painted in both "A->a" forms.
const LineList kNames{u"VLA-GET-NAME", u"vl-Mixed_Case", u"関数名 AND 検索", u"ダブルクリックで選択行をコピー",
                      u"ENTMOD", u"", u" ", u"ACAD_STRLSORT-WITH-A-NAME-FAR-WIDER-THAN-ITS-ROW-IS"};

struct Row {
    QString text;
    bool selected;
};

// Every name in both forms, every other row selected.
std::vector<Row> sampleRows()
{
    std::vector<Row> rows;
    for (const bool keepCase : {false, true})
        for (const TextView name : kNames) {
            const Text shown = displayForm(name, keepCase);
            rows.push_back({QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size())),
                            rows.size() % 2 == 1});
        }
    return rows;
}

QFont listFont()
{
    QFont font(u"Tahoma"_s);
    font.setPixelSize(13);
    return font;
}

constexpr int kWidth = 260;
constexpr int kMargin = 3;

int rowHeight()
{
    return QFontMetrics(listFont()).height();
}

// How the row text of row i is placed: its rectangle and baseline.
QRect textRectOf(int i)
{
    return QRect(0, i * rowHeight(), kWidth, rowHeight()).adjusted(kMargin, 0, -kMargin, 0);
}

int baselineOf(const QRect& textRect)
{
    const QFontMetrics metrics(listFont());
    return textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
}

void fillRow(QPainter& painter, int i, const Row& row)
{
    painter.fillRect(QRect(0, i * rowHeight(), kWidth, rowHeight()), row.selected ? kHighlight : kBase);
}

// Paints rows as the list does, the text through cache, or with a plain drawText when
// cache is nothing.
QImage paintRows(const std::vector<Row>& rows, RowTextCache* cache, QImage::Format format,
                 QPoint origin = QPoint(0, 0))
{
    QImage image(kWidth + origin.x(), static_cast<int>(rows.size()) * rowHeight() + origin.y(), format);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(origin);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int index = static_cast<int>(i);
        fillRow(painter, index, rows[i]);
        const QRect textRect = textRectOf(index);
        const QColor pen = rows[i].selected ? kHighlightedText : kText;
        if (cache != nullptr) {
            cache->draw(painter, textRect, baselineOf(textRect), rows[i].text, listFont(), pen);
        } else {
            painter.save();
            painter.setClipRect(textRect, Qt::IntersectClip);
            painter.setFont(listFont());
            painter.setPen(pen);
            painter.drawText(QPoint(textRect.left(), baselineOf(textRect)), rows[i].text);
            painter.restore();
        }
    }
    return image;
}

// The first pixel where two images differ, as text; nothing when they are the same.
std::optional<std::string> firstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return "size or format differs";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is "
                    + std::to_string(actual.pixel(x, y)) + ", not " + std::to_string(expected.pixel(x, y));
    return std::nullopt;
}

#define EXPECT_SAME_PIXELS(actual, expected) EXPECT_EQ(firstDifference((actual), (expected)), std::nullopt)

TEST(RowTextCache, DrawnAndCopiedRowsHaveTheTextsOwnPixels)
{
    const std::vector<Row> rows = sampleRows();
    const long long count = static_cast<long long>(rows.size());
    // Rows of the same text and selection (a blank name, a name without ASCII letters in
    // both forms) are one kept row, copied from the first paint on.
    std::set<std::pair<QString, bool>> distinct;
    for (const Row& row : rows)
        distinct.emplace(row.text, row.selected);
    const auto unique = static_cast<long long>(distinct.size());
    ASSERT_LT(unique, count);
    struct Case {
        const char* name;
        QImage::Format format;
        QPoint origin;
    };
    const Case cases[] = {
        {"rgb32", QImage::Format_RGB32, {0, 0}},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, {0, 0}},
        {"translated", QImage::Format_RGB32, {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = paintRows(rows, nullptr, c.format, c.origin);
        RowTextCache cache;
        EXPECT_SAME_PIXELS(paintRows(rows, &cache, c.format, c.origin), expected);
        EXPECT_EQ(cache.drawn(), unique);
        EXPECT_EQ(cache.copied(), count - unique);
        EXPECT_EQ(cache.size(), unique);
        EXPECT_SAME_PIXELS(paintRows(rows, &cache, c.format, c.origin), expected);
        EXPECT_EQ(cache.drawn(), unique);
        EXPECT_EQ(cache.copied(), 2 * count - unique);
    }
}

TEST(RowTextCache, KeepsNoMoreThanItsCapacityAndTheLatestRows)
{
    const std::vector<Row> rows = sampleRows();
    const long long count = static_cast<long long>(rows.size());
    const QImage expected = paintRows(rows, nullptr, QImage::Format_RGB32);
    RowTextCache cache(4);
    EXPECT_SAME_PIXELS(paintRows(rows, &cache, QImage::Format_RGB32), expected);
    EXPECT_EQ(cache.size(), 4);
    // Each row pushes out the oldest before it is painted again: nothing is ever copied.
    EXPECT_SAME_PIXELS(paintRows(rows, &cache, QImage::Format_RGB32), expected);
    EXPECT_EQ(cache.copied(), 0);
    // The last four are kept, wherever they are painted now.
    const std::vector<Row> lastFour(rows.end() - 4, rows.end());
    EXPECT_SAME_PIXELS(paintRows(lastFour, &cache, QImage::Format_RGB32),
                       paintRows(lastFour, nullptr, QImage::Format_RGB32));
    EXPECT_EQ(cache.copied(), 4);

    cache.setCapacity(0);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_SAME_PIXELS(paintRows(rows, &cache, QImage::Format_RGB32), expected);
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.drawn(), 3 * count);
    EXPECT_EQ(cache.copied(), 4);
}

// Paints one row's text over a background made by fill, through cache, and with a plain
// drawText for comparison; painter set-up (clip, transform) by setUp.
struct Scene {
    const char* name;
    void (*fill)(QPainter&, const QRect&);
    void (*setUp)(QPainter&);
};

QImage paintScene(const Scene& scene, const QString& text, RowTextCache* cache)
{
    QImage image(kWidth, 3 * rowHeight(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QRect textRect = textRectOf(1);
    scene.fill(painter, textRect);
    scene.setUp(painter);
    if (cache != nullptr) {
        cache->draw(painter, textRect, baselineOf(textRect), text, listFont(), kText);
    } else {
        painter.save();
        painter.setClipRect(textRect, Qt::IntersectClip);
        painter.setFont(listFont());
        painter.setPen(kText);
        painter.drawText(QPoint(textRect.left(), baselineOf(textRect)), text);
        painter.restore();
    }
    return image;
}

void fillBase(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, kBase);
}

void noSetUp(QPainter&) {}

TEST(RowTextCache, RowsWhosePixelsCannotBeToldAreDrawnAndNotKept)
{
    const Scene scenes[] = {
        {"gradient",
         [](QPainter& painter, const QRect& rect) {
             QLinearGradient gradient(rect.topLeft(), rect.topRight());
             gradient.setColorAt(0, kBase);
             gradient.setColorAt(1, kHighlight);
             painter.fillRect(rect, gradient);
         },
         noSetUp},
        {"speck",
         [](QPainter& painter, const QRect& rect) {
             painter.fillRect(rect, kBase);
             painter.fillRect(QRect(rect.right(), rect.bottom(), 1, 1), kHighlight);
         },
         noSetUp},
        {"translucent",
         [](QPainter& painter, const QRect& rect) {
             painter.setCompositionMode(QPainter::CompositionMode_Source);
             painter.fillRect(rect, QColor(0x1f, 0x1f, 0x1f, 0x80));
             painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
         },
         noSetUp},
        {"halfClipped", fillBase,
         [](QPainter& painter) { painter.setClipRect(QRect(0, 0, kWidth / 2, 3 * rowHeight())); }},
        {"fractionalOffset", fillBase, [](QPainter& painter) { painter.translate(0.5, 0); }},
        {"scaled", fillBase, [](QPainter& painter) { painter.scale(1.5, 1.5); }},
        {"halfOpaque", fillBase, [](QPainter& painter) { painter.setOpacity(0.5); }},
        {"xor", fillBase, [](QPainter& painter) { painter.setCompositionMode(QPainter::CompositionMode_Xor); }},
    };
    const QString text = u"VLA-GET-NAME 関数名"_s;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const QImage expected = paintScene(scene, text, nullptr);
        RowTextCache cache;
        EXPECT_SAME_PIXELS(paintScene(scene, text, &cache), expected);
        EXPECT_SAME_PIXELS(paintScene(scene, text, &cache), expected);
        EXPECT_EQ(cache.copied(), 0);
        EXPECT_EQ(cache.drawn(), 2);
    }
}

TEST(RowTextCache, KeptRowIsNotCopiedOverAnotherBackground)
{
    const Scene plain{"plain", fillBase, noSetUp};
    const Scene speck{"speck",
                      [](QPainter& painter, const QRect& rect) {
                          painter.fillRect(rect, kBase);
                          painter.fillRect(QRect(rect.center(), QSize(1, 1)), kHighlight);
                      },
                      noSetUp};
    const QString text = u"entmod"_s;
    RowTextCache cache;
    EXPECT_SAME_PIXELS(paintScene(plain, text, &cache), paintScene(plain, text, nullptr));
    EXPECT_SAME_PIXELS(paintScene(speck, text, &cache), paintScene(speck, text, nullptr));
    EXPECT_EQ(cache.copied(), 0);
    EXPECT_SAME_PIXELS(paintScene(plain, text, &cache), paintScene(plain, text, nullptr));
    EXPECT_EQ(cache.copied(), 1);
}

TEST(RowTextCache, FontChangeEmptiesIt)
{
    const Scene plain{"plain", fillBase, noSetUp};
    RowTextCache cache;
    paintScene(plain, u"CAR"_s, &cache);
    EXPECT_EQ(cache.size(), 1);
    QImage image(kWidth, rowHeight(), QImage::Format_RGB32);
    image.fill(kBase);
    QPainter painter(&image);
    QFont bold = listFont();
    bold.setBold(true);
    cache.draw(painter, QRect(0, 0, kWidth, rowHeight()), 10, u"CDR"_s, bold, kText);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.drawn(), 2);
}

// The list itself, painted as a widget: one list paints its rows through the cache, the
// other, set up the same, draws every row with drawText.
class ListBoxPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette;
        palette.setColor(QPalette::Base, kBase);
        palette.setColor(QPalette::Text, kText);
        palette.setColor(QPalette::Highlight, kHighlight);
        palette.setColor(QPalette::HighlightedText, kHighlightedText);
        for (ListBox* box : {&cached_, &drawn_}) {
            box->setPalette(palette);
            box->setFont(listFont());
            box->resize(kWidth, 251);
        }
        drawn_.rowText().setCapacity(0);
    }

    void show(bool keepCase)
    {
        cached_.names()->showAll(kNames, keepCase);
        drawn_.names()->showAll(kNames, keepCase);
    }

    void select(int row)
    {
        cached_.selectRow(row);
        drawn_.selectRow(row);
    }

    ListBox cached_;
    ListBox drawn_;
};

TEST_F(ListBoxPaint, RowsCopiedFromTheCacheMatchDrawnRowsInBothForms)
{
    for (const bool keepCase : {false, true}) {
        SCOPED_TRACE(keepCase ? "asStored" : "lower");
        show(keepCase);
        select(2);
        const QImage expected = drawn_.grab().toImage();
        EXPECT_SAME_PIXELS(cached_.grab().toImage(), expected);
        const long long copiedBefore = cached_.rowText().copied();
        EXPECT_SAME_PIXELS(cached_.grab().toImage(), expected);
        EXPECT_EQ(cached_.rowText().copied() - copiedBefore, static_cast<long long>(kNames.size()));
    }
    EXPECT_EQ(drawn_.rowText().copied(), 0);
}

TEST_F(ListBoxPaint, SelectionMovingOverKeptRowsKeepsTheirPixels)
{
    show(false);
    for (const int row : {0, 1, 0, 3, 1}) {
        SCOPED_TRACE(row);
        select(row);
        EXPECT_SAME_PIXELS(cached_.grab().toImage(), drawn_.grab().toImage());
    }
    // Drawn: the eight rows of the first paint, then a row only in a state it was not yet
    // painted in (0 and 1 in the second paint, 3 in the fourth); every other row is copied.
    EXPECT_EQ(cached_.rowText().drawn(), 8 + 2 + 1);
    EXPECT_EQ(cached_.rowText().copied(), 5 * 8 - 11);
}

// The same through a window's backing store, where the list sits at an offset in the window
// and rows are painted by the window's repaint, as on every keystroke.
TEST(ListBoxWindow, RowsPaintedIntoTheWindowMatchDrawnRows)
{
    QWidget window;
    window.resize(320, 300);
    auto* box = new ListBox(&window);
    box->setGeometry(13, 21, kWidth, 251);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kBase);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::Highlight, kHighlight);
    palette.setColor(QPalette::HighlightedText, kHighlightedText);
    box->setPalette(palette);
    box->setFont(listFont());
    box->names()->showAll(kNames, false);
    box->selectRow(1);
    window.show();
    QApplication::processEvents();
    QBackingStore* store = window.backingStore();
    if (store == nullptr || store->paintDevice()->devType() != QInternal::Image)
        GTEST_SKIP() << "this platform's backing store is not an image that can be read";
    const auto storeImage = [store] { return static_cast<const QImage*>(store->paintDevice())->copy(); };

    box->viewport()->repaint();
    box->viewport()->repaint();
    const QImage copied = storeImage();
    EXPECT_GT(box->rowText().copied(), 0);
    box->rowText().setCapacity(0);
    box->viewport()->repaint();
    EXPECT_SAME_PIXELS(copied, storeImage());
}

}  // namespace
}  // namespace vantrel::app::test
