// The framing of messages on the byte stream, fed whole and one byte at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel/lsp/framing.h"

namespace vantrel::lsp {
namespace {

// "M:body" for a message, "F:text" for a fault.
std::vector<std::string> framesOf(MessageReader& reader)
{
    std::vector<std::string> frames;
    // Takes frames until the reader has none ready. A fault is a frame like another, so messages
    // behind it are still collected.
    while (std::optional<Frame> frame = reader.next())
        frames.push_back((frame->kind == Frame::Kind::Message ? "M:" : "F:") + frame->text);
    return frames;
}

std::vector<std::string> readWhole(const std::string& bytes)
{
    MessageReader reader;
    reader.feed(bytes);
    return framesOf(reader);
}

// Drains the reader after each byte, so header lines, the blank line that ends a header and bodies
// are cut at each possible point.
std::vector<std::string> readByteByByte(const std::string& bytes)
{
    MessageReader reader;
    std::vector<std::string> frames;
    for (const char c : bytes) {
        // The view covers one loop variable and ends with the iteration, so the reader has to keep
        // its own copy of bytes it cannot use yet.
        reader.feed(std::string_view(&c, 1));
        for (std::string& frame : framesOf(reader))
            frames.push_back(std::move(frame));
    }
    return frames;
}

struct FramingRow {
    const char* name;
    std::string bytes;
    std::vector<std::string> frames;
};

class FramingRows : public ::testing::TestWithParam<FramingRow> {};

// One expected list serves both ways of feeding, so how the bytes are split must not change the
// frames.
TEST_P(FramingRows, GivesTheFramesWholeAndSplit)
{
    EXPECT_EQ(readWhole(GetParam().bytes), GetParam().frames);
    EXPECT_EQ(readByteByByte(GetParam().bytes), GetParam().frames);
}

const std::string kTooLong = "Content-Length: 70000000\r\n\r\n";

// The limit is 64 * 1024 * 1024 = 67108864 bytes: that length waits for its body, one more is
// refused. The refused body is still skipped, so in "beyond_the_limit_then_one" the second message
// is swallowed as part of it. With a missing or bad length there is nothing to skip, and the next
// bytes are read as a new header, which gives "M:7".
INSTANTIATE_TEST_SUITE_P(
    Framing, FramingRows,
    ::testing::Values(
        FramingRow{"one", "Content-Length: 2\r\n\r\n{}", {"M:{}"}},
        FramingRow{"two", "Content-Length: 1\r\n\r\n1Content-Length: 3\r\n\r\n[2]", {"M:1", "M:[2]"}},
        FramingRow{"other_fields_and_case",
                   "content-type: application/vscode-jsonrpc; charset=utf-8\r\nCONTENT-LENGTH:  4 \r\n\r\nnull",
                   {"M:null"}},
        FramingRow{"empty_body", "Content-Length: 0\r\n\r\n", {"M:"}},
        FramingRow{"body_holding_a_header", "Content-Length: 8\r\n\r\n\r\n\r\nabcd", {"M:\r\n\r\nabcd"}},
        FramingRow{"no_length",
                   "Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\n7",
                   {"F:header without Content-Length", "M:7"}},
        FramingRow{
            "bad_length", "Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n7", {"F:bad Content-Length '1x'", "M:7"}},
        FramingRow{"negative_length", "Content-Length: -1\r\n\r\n", {"F:bad Content-Length '-1'"}},
        FramingRow{"empty_length", "Content-Length:\r\n\r\n", {"F:bad Content-Length ''"}},
        FramingRow{"line_without_colon", "Content-Length 2\r\n\r\n{}", {"F:header line without ':'"}},
        FramingRow{"beyond_the_limit_then_one",
                   "Content-Length: 67108865\r\n\r\nabcContent-Length: 1\r\n\r\n7",
                   {"F:Content-Length 67108865 is beyond the limit of 67108864 bytes"}},
        FramingRow{"at_the_limit_waits", "Content-Length: 67108864\r\n\r\nabc", {}},
        FramingRow{"header_waits", "Content-Length: 2\r\n", {}}),
    [](const ::testing::TestParamInfo<FramingRow>& row) { return std::string(row.param.name); });

// The 66 chunks hold 69206016 bytes, so the last feed brings the remaining 793984 and the next
// message directly behind them. Skipping one byte too many or too few would spoil that header.
TEST(Framing, ARefusedBodyIsPassedOverAsItArrivesThenReadingGoesOn)
{
    MessageReader reader;
    reader.feed("Content-Length: 70000000\r\n\r\n");
    EXPECT_EQ(framesOf(reader),
              std::vector<std::string>{"F:Content-Length 70000000 is beyond the limit of 67108864 bytes"});
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 66; ++i)
        reader.feed(chunk);
    reader.feed(std::string(70000000 - 66 * (1 << 20), 'x') + "Content-Length: 2\r\n\r\nok");
    EXPECT_EQ(framesOf(reader), std::vector<std::string>{"M:ok"});
}

// The fault is given without waiting for the end of the header, which keeps an endless one from
// piling up. When its end does arrive it costs a second fault, and the message after it is read as
// usual.
TEST(Framing, AHeaderThatNeverEndsIsDroppedAtItsLimit)
{
    MessageReader reader;
    reader.feed(std::string(MessageReader::kMaxHeaderLength + 10, 'h'));
    EXPECT_EQ(framesOf(reader), std::vector<std::string>{"F:header longer than 65536 bytes"});
    reader.feed("\r\n\r\nContent-Length: 1\r\n\r\n5");
    EXPECT_EQ(framesOf(reader), (std::vector<std::string>{"F:header line without ':'", "M:5"}));
}

// The é takes two bytes in UTF-8, so with its quotes the body is 4 bytes long though it has 3
// characters.
TEST(Framing, FrameMessageWritesTheLengthInBytes)
{
    EXPECT_EQ(frameMessage("\"\xC3\xA9\""), "Content-Length: 4\r\n\r\n\"\xC3\xA9\"");
}

}  // namespace
}  // namespace vantrel::lsp
