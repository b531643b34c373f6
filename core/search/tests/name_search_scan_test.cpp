// Each scan path of matchingIndices against the plain entry-by-entry test, on the shapes
// where a block-wise scan can go wrong: long words (verified by memcmp rather than one vector
// compare), hits in nearly every line (the dense scan), long stretches without a hit (the
// separator counts kept in vector lanes), words whose rarest unit is not their first, and
// hits in the last few code units of the buffer (the scalar tail).

#include "vantrel/search/name_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "scan_path_test.h"
#include "vantrel/test_support.h"

namespace vantrel {
namespace {

class FunctionSearchScan : public ScanPathTest {};

INSTANTIATE_TEST_SUITE_P(Paths, FunctionSearchScan, ::testing::ValuesIn(detail::scanPaths()), scanPathName);

std::vector<std::uint32_t> entryByEntry(const LineList& list, const Query& query)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < list.size(); ++i)
        if (matches(list[i], query))
            out.push_back(i);
    return out;
}

// "N0000017-ABC...": a number makes every line distinct, the tail holds the letters.
Text numbered(std::size_t i, TextView tail)
{
    const std::string digits = std::to_string(i);
    Text line = u"N";
    line.append(digits.begin(), digits.end());
    line += u'-';
    line += tail;
    return line;
}

struct ScanCase {
    const char* name;
    std::size_t lines;
    // The tail of line i: the text that the queries look for.
    Text (*tail)(std::size_t i);
    std::vector<TextView> queries;
};

const ScanCase kScanCases[] = {
    {"longWords",
     3000,
     [](std::size_t i) -> Text {
         return i % 7 == 0 ? u"VLAX-CURVE-GETCLOSESTPOINTTO-EXTENDED" : u"VLAX-CURVE-GETCLOSESTPOINT";
     },
     {u"vlax-curve-getclosestpointto-ext", u"curve-getclosestpoint", u"VLAX-CURVE-GETCLOSESTPOINTTO-EXTENDEDX",
      u"pointto-extended vlax"}},
    {"denseHits",
     5000,
     [](std::size_t i) -> Text { return i % 3 == 0 ? u"A-B-A-B" : u"B-A"; },
     {u"-", u"a", u"a-b", u"b-a-b", u"a b", u"-a- b"}},
    {"hitsFarApart",
     200'000,
     [](std::size_t i) -> Text { return i == 99'999 || i == 199'998 ? u"QZQ" : u"ABC"; },
     {u"qzq", u"zq", u"q abc", u"n199998 qzq"}},
    {"rareUnitInside",
     4000,
     [](std::size_t i) -> Text { return i % 5 == 0 ? u"EEEXEEE" : u"EEEEEEE"; },
     {u"eexee", u"xe", u"eeex eee", u"eeee"}},
    {"lastLine",
     1000,
     [](std::size_t i) -> Text { return i == 999 ? u"TAIL" : u"BODY"; },
     {u"tail", u"l", u"ail", u"n999-tail", u"TAIL N9"}},
};

void PrintTo(const ScanCase& row, std::ostream* out)
{
    *out << row.name;
}

class FunctionSearchScanRows : public ScanPathRowTest<ScanCase> {};

INSTANTIATE_TEST_SUITE_P(Rows, FunctionSearchScanRows,
                         ::testing::Combine(::testing::ValuesIn(detail::scanPaths()), ::testing::ValuesIn(kScanCases)),
                         test::RowName());

TEST_P(FunctionSearchScanRows, AgreesWithEntryTest)
{
    const ScanCase& c = row();
    std::vector<Text> lines;
    for (std::size_t i = 0; i < c.lines; ++i)
        lines.push_back(numbered(i, c.tail(i)));
    const LineList list(lines);
    for (const TextView text : c.queries) {
        const Query query = makeQuery(text);
        EXPECT_EQ(indices(list, query), entryByEntry(list, query)) << "query \"" << toUtf8(text) << "\"";
    }
}

// Lines of one unit put a separator in every other code unit: the separator counts the scan
// keeps per vector lane over long stretches without a hit must not overflow.
TEST_P(FunctionSearchScan, LineNumbersStayRightOverLongStretchesWithoutHits)
{
    std::vector<Text> lines(600'000, u"A");
    lines[550'000] = u"Q";
    lines.back() = u"Q";
    const LineList list(lines);
    EXPECT_EQ(indices(list, makeQuery(u"q")), (std::vector<std::uint32_t>{550'000, 599'999}));
}

// Every list length from empty to a few blocks of the scan, so that each way the buffer's end
// can fall inside a block (and the scalar tail) is met.
TEST_P(FunctionSearchScan, EveryBufferLengthNearTheBlockSize)
{
    for (std::size_t n = 0; n < 70; ++n) {
        std::vector<Text> lines;
        for (std::size_t i = 0; i < n; ++i)
            lines.push_back(i % 4 == 3 ? u"XY" : u"Y");
        const LineList list(lines);
        for (const TextView text : {u"xy", u"y", u"x", u"yx"}) {
            const Query query = makeQuery(text);
            EXPECT_EQ(indices(list, query), entryByEntry(list, query))
                << n << " lines, query \"" << toUtf8(text) << "\"";
        }
    }
}

// The buffer's unused capacity, past its end, filled with units a query looks for, with
// separators and with random units, afresh each round: a scan that kept anything read past the
// end would report a line that is not there or miscount the lines before a hit, and one whose
// result hung on what happened to lie there would differ between rounds.
TEST_P(FunctionSearchScan, NothingPastTheBufferEndCounts)
{
    std::mt19937 random(23);
    const auto pattern = [&random](std::size_t round, std::size_t k) -> char16_t {
        switch (round % 4) {
        case 0:
            return k % 2 == 0 ? u'X' : u'Y';
        case 1:
            return u'Y';
        case 2:
            return k % 3 == 0 ? u'\0' : u'X';
        default:
            return static_cast<char16_t>(u"XY\0-"[random() % 4]);
        }
    };
    for (std::size_t round = 0; round < 40; ++round) {
        for (std::size_t n = 1; n < 70; ++n) {
            Text buffer;
            std::vector<std::uint32_t> offsets;
            std::vector<Text> lines;
            for (std::size_t i = 0; i < n; ++i) {
                lines.push_back(i % 4 == 3 ? u"XY" : u"Y");
                offsets.push_back(static_cast<std::uint32_t>(buffer.size()));
                buffer += lines.back();
                buffer += u'\0';
            }
            // The lines written over a longer run of garbage, then cut back: the capacity past
            // the end keeps the garbage.
            const std::size_t size = buffer.size();
            Text storage(size + 96, u'\0');
            for (std::size_t k = 0; k < storage.size(); ++k)
                storage[k] = pattern(round, k);
            storage.replace(0, size, buffer);
            storage.resize(size);
            const LineList list = LineList::fromStorage(std::move(storage), std::move(offsets), false);
            ASSERT_EQ(list, LineList(lines));
            for (const TextView text : {u"xy", u"y", u"x", u"yx", u"xyx"}) {
                const Query query = makeQuery(text);
                EXPECT_EQ(indices(list, query), entryByEntry(list, query))
                    << "round " << round << ", " << n << " lines, query \"" << toUtf8(text) << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace vantrel
