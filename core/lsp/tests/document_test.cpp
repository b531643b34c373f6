// Positions in documents, and incremental edits against a plain replay on the text.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vantrel/lsp/document.h"

namespace vantrel::lsp {
namespace {

// One case for offsetAt: the position in text, counted in the given encoding's units, must give
// offset, which counts UTF-16 units of text. The name becomes the last part of the test's name.
struct PositionRow {
    const char* name;
    Text text;
    Position position;
    PositionEncoding encoding;
    std::uint32_t offset;
};

class PositionRows : public ::testing::TestWithParam<PositionRow> {};

TEST_P(PositionRows, OffsetAt)
{
    const PositionRow& row = GetParam();
    EXPECT_EQ(Document(row.text).offsetAt(row.position, row.encoding), row.offset);
}

constexpr auto U16 = PositionEncoding::Utf16;
constexpr auto U8 = PositionEncoding::Utf8;

INSTANTIATE_TEST_SUITE_P(Document, PositionRows,
                         ::testing::Values(PositionRow{"first_line", u"abc", {0, 2}, U16, 2},
                                           PositionRow{"after_crlf", u"ab\r\ncd", {1, 1}, U16, 5},
                                           PositionRow{"after_lone_cr", u"ab\rcd", {1, 1}, U16, 4},
                                           PositionRow{"after_lf", u"ab\ncd", {1, 0}, U16, 3},
                                           PositionRow{"beyond_the_line", u"ab\r\ncd", {0, 9}, U16, 2},
                                           PositionRow{"beyond_the_last_line", u"ab\ncd", {7, 0}, U16, 5},
                                           PositionRow{"empty_last_line", u"ab\n", {1, 0}, U16, 3},
                                           PositionRow{"inside_a_pair", u"a\U0001F600b", {0, 2}, U16, 1},
                                           PositionRow{"after_a_pair", u"a\U0001F600b", {0, 3}, U16, 3},
                                           PositionRow{"utf8_two_bytes", u"c\u00e9d", {0, 3}, U8, 2},
                                           PositionRow{"utf8_inside_two_bytes", u"c\u00e9d", {0, 2}, U8, 1},
                                           PositionRow{"utf8_pair", u"a\U0001F600b", {0, 5}, U8, 3},
                                           PositionRow{"utf8_japanese", u"\u65e5\u672cx", {0, 6}, U8, 2}),
                         [](const ::testing::TestParamInfo<PositionRow>& row) { return std::string(row.param.name); });

TEST(Document, PositionAtIsTheInverseAtUnitBoundaries)
{
    // The offsets are a 0, b 1, CR 2, LF 3, c 4, the accented letter 5, the pair 6 and 7, d 8, CR
    // 9, x 10 and LF 11. The loop includes 12, the empty last line.
    const Document d(u"ab\r\nc\u00e9\U0001F600d\rx\n");
    for (const PositionEncoding encoding : {U16, U8})
        for (std::uint32_t offset = 0; offset <= d.text().size(); ++offset) {
            if (offset == 7)  // inside the pair
                continue;
            const Position p = d.positionAt(offset, encoding);
            // The LF of a CR LF stands at its line's end, before the CR.
            EXPECT_EQ(d.offsetAt(p, encoding), offset == 3 ? 2u : offset) << offset;
        }
    // Offset 9 follows d on the line that starts at 4: 1 + 2 + 4 + 1 = 8 bytes in UTF-8, but 9 - 4
    // = 5 units in UTF-16.
    EXPECT_EQ(d.positionAt(9, U8), (Position{1, 8}));
    EXPECT_EQ(d.positionAt(9, U16), (Position{1, 5}));
}

// Random edits (line breaks of every kind, pairs and CRs split from LFs included) applied
// through positions, against the same edits on a plain string.
TEST(Document, IncrementalEditsMatchAPlainReplay)
{
    const Text pieces[] = {u"a", u"(", u"\r", u"\n", u"\r\n", u"\u00e9", u"\U0001F600", u"xyz", u""};
    // The fixed seed repeats the same edits on each run, so the step printed by a failure can be
    // reached again.
    std::minstd_rand engine(7);
    const auto random = [&] { return static_cast<std::uint32_t>(engine()); };
    for (const PositionEncoding encoding : {U16, U8}) {
        Document document;
        Text plain;
        for (int step = 0; step < 3000; ++step) {
            const std::uint32_t size = static_cast<std::uint32_t>(plain.size());
            // The modulus is size + 1 so that the end of the text can be drawn too.
            std::uint32_t a = size == 0 ? 0 : random() % (size + 1);
            std::uint32_t b = size == 0 ? 0 : random() % (size + 1);
            if (a > b)
                std::swap(a, b);
            // Long ranges are cut to at most three units, so that a single edit can't wipe out
            // most of the text and it has a chance to grow.
            if (b - a > 4)
                b = a + random() % 4;
            const Position start = document.positionAt(a, encoding);
            const Position end = document.positionAt(b, encoding);
            // Positions give offsets back only at unit and line-text boundaries: replay
            // whatever offsets they stand for.
            const std::uint32_t begin = document.offsetAt(start, encoding);
            const std::uint32_t finish = document.offsetAt(end, encoding);
            Text inserted;
            // With no piece drawn the edit is a plain deletion, or changes nothing when the range
            // is empty too.
            for (std::uint32_t n = random() % 3; n > 0; --n)
                inserted += pieces[random() % std::size(pieces)];
            document.replace(begin, finish, inserted);
            plain.replace(begin, finish - begin, inserted);
            ASSERT_EQ(document.text(), plain) << step;
            ASSERT_EQ(Document(plain).lineCount(), document.lineCount()) << step;
            for (std::uint32_t line = 0; line < document.lineCount(); ++line)
                ASSERT_EQ(document.lineStart(line), Document(plain).lineStart(line)) << step;
        }
    }
}

}  // namespace
}  // namespace vantrel::lsp
