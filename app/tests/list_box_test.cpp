// A list's rows as painted: every glyph whole within its row, the marks and the highlighted
// query words where the model's roles put them, and the keyboard's first step down.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "fixture.h"
#include "list_box.h"
#include "style_manager.h"

namespace vantrel::app::test {
namespace {

using namespace Qt::StringLiterals;

const QColor kBase(0x1f, 0x1f, 0x1f);
const QColor kText(0xf0, 0xf0, 0xf0);
const QColor kHighlight(0x00, 0x78, 0xd7);
const QColor kHighlightedText(0xff, 0xff, 0xff);
const QColor kLink(0x4e, 0xa3, 0xff);

// The pixel lines of rect in image that differ from background, relative to rect's top.
struct Ink {
    int top = -1;
    int bottom = -1;
    int pixels = 0;
};

Ink inkIn(const QImage& image, const QRect& rect, QRgb background)
{
    Ink ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != background) {
                if (ink.top < 0)
                    ink.top = y - rect.top();
                ink.bottom = y - rect.top();
                ++ink.pixels;
            }
    return ink;
}

// A row's rectangle in the list's own pixels, as grab() gives them.
QRect rowRect(const ListBox& box, int row)
{
    return box.visualRect(box.names()->index(row)).translated(box.viewport()->pos());
}

int rowOfText(const ListBox& box, const QString& text)
{
    for (int row = 0; row < box.names()->rowCount(); ++row)
        if (box.names()->displayText(row) == text)
            return row;
    return -1;
}

class RowPixels : public WindowTest {};

// Fonts may declare an ascent below the top of their accented capitals; a row clipped to
// that ascent shows ÅNGSTRÖM as ANGSTROM. The names go through the real window, in its font.
TEST_F(RowPixels, EveryGlyphIsWholeInsideItsRow)
{
    const QStringList names = {u"A"_s,
                               u"\u00c5"_s,
                               u"\u00c5NGSTR\u00d6M"_s,
                               u"\u00c9COLE-\u00ca"_s,
                               u"\u00c4\u00d6\u00dc-TEST"_s,
                               u"\u95a2\u6570\u540d"_s,
                               u"GETPQJY"_s.toLower()};
    writeFile(u"NcadFuncList.txt"_s, "\xEF\xBB\xBF" + names.join(u'\n').toUtf8() + "\n");
    const auto form = openWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);  // as stored
    ListBox& box = *form->ListBox2;
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, kBase);
    palette.setColor(QPalette::Text, kText);
    box.setPalette(palette);
    const QImage image = box.grab().toImage();
    const LineMetrics line = lineMetrics(box.font());

    std::vector<Ink> inks;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const int row = rowOfText(box, name);
        ASSERT_GE(row, 0);
        const QRect rect = rowRect(box, row);
        EXPECT_EQ(rect.height(), line.height());
        const Ink ink = inkIn(image, rect, kBase.rgb());
        ASSERT_GT(ink.pixels, 0);

        // The same text drawn with nothing to clip it, on the row's baseline.
        QImage free(image.width(), 3 * rect.height(), image.format());
        free.fill(kBase);
        QPainter painter(&free);
        painter.setFont(box.font());
        painter.setPen(kText);
        painter.drawText(QPoint(rect.left() + 10, rect.height() + line.ascent), name);
        painter.end();
        const Ink whole = inkIn(free, free.rect(), kBase.rgb());
        EXPECT_EQ(ink.top, whole.top - rect.height());
        EXPECT_EQ(ink.bottom, whole.bottom - rect.height());
        EXPECT_EQ(ink.pixels, whole.pixels);
        inks.push_back(ink);
    }
    EXPECT_LT(inks[1].top, inks[0].top) << "the ring of \u00c5 rises above the top of A";
    EXPECT_GT(inks[6].bottom, inks[0].bottom) << "descenders go below the baseline";
}

// A list painted under the dark palette, over rows whose marks come from the model.
class RowMarksPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette;
        palette.setColor(QPalette::Base, kBase);
        palette.setColor(QPalette::Text, kText);
        palette.setColor(QPalette::Highlight, kHighlight);
        palette.setColor(QPalette::HighlightedText, kHighlightedText);
        palette.setColor(QPalette::Link, kLink);
        box_.setPalette(palette);
        box_.resize(260, 200);
    }

    void show(std::vector<Text> words) { box_.names()->showAll(list_, true, {&missing_, Query{std::move(words)}}); }

    // The colours of row's pixels.
    std::vector<QRgb> coloursOf(int row)
    {
        const QImage image = box_.grab().toImage();
        const QRect rect = rowRect(box_, row);
        std::vector<QRgb> colours;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                colours.push_back(image.pixel(x, y));
        return colours;
    }

    static bool holds(const std::vector<QRgb>& colours, const QColor& colour)
    {
        return std::find(colours.begin(), colours.end(), colour.rgb()) != colours.end();
    }

    const LineList list_{u"CAR", u"CDR"};
    const std::vector<bool> missing_{true, false};
    ListBox box_;
};

TEST_F(RowMarksPaint, MissingNamesTakeTheMarkColourUnlessSelected)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Wine's GDI fonts draw light text on dark without a pixel in the full text colour";
#endif
    show({});
    const auto marked = coloursOf(0);
    EXPECT_TRUE(holds(marked, kLink));
    EXPECT_FALSE(holds(marked, kText));
    const auto plain = coloursOf(1);
    EXPECT_TRUE(holds(plain, kText));
    EXPECT_FALSE(holds(plain, kLink));

    box_.selectRow(0);
    const auto selected = coloursOf(0);
    EXPECT_TRUE(holds(selected, kHighlightedText));
    EXPECT_TRUE(holds(selected, kHighlight));
    EXPECT_FALSE(holds(selected, kLink));
}

TEST_F(RowMarksPaint, QueryWordsAreTintedAndNothingElse)
{
    show({});
    const QImage before = box_.grab().toImage();
    show({u"A"});
    const QImage after = box_.grab().toImage();
    const QRect car = rowRect(box_, 0);
    const QFontMetrics metrics(box_.font());
    const int margin = box_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &box_) + 1;
    const int left = car.left() + margin + metrics.horizontalAdvance(u"C"_s);
    const int right = car.left() + margin + metrics.horizontalAdvance(u"CA"_s) - 1;
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(car.contains(x, y) && x >= left && x <= right) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
}

// Against the list's own background, a marked name must stay readable.
TEST(RowMarkColour, ContrastsWithTheDarkListBackground)
{
    StyleManager styles;
    const VisualStyle* dark = styles.find(kDarkStyleName);
    ASSERT_NE(dark, nullptr);
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double mark = luminance(dark->palette.color(QPalette::Link));
    const double base = luminance(dark->palette.color(QPalette::Base));
    EXPECT_GE((std::max(mark, base) + 0.05) / (std::min(mark, base) + 0.05), 4.5);
}

// The footer takes its room from the rows' area: a list that would just fit without it
// scrolls, and End brings the last row wholly into view above the footer, whether the list
// grew to that length or was shown with it from the start.
TEST(ListBoxFooter, TheLastRowScrollsIntoViewAboveTheFooter)
{
    ListBox box;
    box.resize(260, 200);
    box.setFooterText(u"counts"_s);
    box.show();
    const int rowHeight = lineMetrics(box.font()).height();
    const int fit = box.viewport()->height() / rowHeight;
    ASSERT_GT(fit, 2);
    ASSERT_GE(box.contentsRect().height(), (fit + 1) * rowHeight) << "without the footer one more row would fit";

    std::vector<std::u16string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(u"NAME-" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    LineList names;
    for (const std::u16string& text : texts)
        names.push_back(text);
    for (const int rows : {fit - 1, fit, fit + 1, fit + 2, 1000}) {
        SCOPED_TRACE(rows);
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(rows));
        std::iota(shown.begin(), shown.end(), 0u);
        box.names()->showIndices(names, std::move(shown), true);
        QApplication::processEvents();
        EXPECT_EQ(box.verticalScrollBar()->maximum(), std::max(rows - fit, 0));
        box.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&box, Qt::Key_End);
        ASSERT_EQ(box.selectedRow(), rows - 1);
        const QRect last = box.visualRect(box.names()->index(rows - 1));
        EXPECT_GE(last.top(), 0);
        EXPECT_LE(last.bottom(), box.viewport()->height() - 1);
        QTest::keyClick(&box, Qt::Key_Home);
        EXPECT_EQ(box.visualRect(box.names()->index(0)).top(), 0);
    }
}

TEST(ListBoxKeys, FirstDownWithNothingSelectedSelectsTheFirstRow)
{
    const LineList names{u"A", u"B", u"C"};
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
        SCOPED_TRACE(key);
        ListBox box;
        box.names()->showAll(names, true);
        box.show();
        box.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&box, key);
        EXPECT_EQ(box.selectedRow(), 0);
        QTest::keyClick(&box, Qt::Key_Down);
        EXPECT_EQ(box.selectedRow(), 1);
    }
}

}  // namespace
}  // namespace vantrel::app::test
