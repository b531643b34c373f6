// A program's source without a byte-order mark: the encoding its user names, or the one its
// zero bytes suggest.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "vantrel/files/decoding.h"

namespace vantrel {
namespace {

using namespace std::string_view_literals;
using Kind = SourceEncoding::Kind;

// The encoding in unmarked counts only when bytes has no byte-order mark. The row
// markWinsOverNamed names big-endian, yet its FF FE mark has the text read as little-endian.
struct SourceCase {
    const char* name;
    std::string_view bytes;
    SourceEncoding unmarked;
    TextView expected;
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

// A code page as the system names it: an ICU converter, or the number on Windows.
SourceEncoding codePage(const char* icu, const char* windows)
{
#if defined(_WIN32)
    // The cast uses the parameter this branch does not need, so the compiler does not warn about
    // it.
    static_cast<void>(icu);
    return {Kind::CodePage, windows};
#else
    static_cast<void>(windows);
    return {Kind::CodePage, icu};
#endif
}

class DecodeSourceRows : public ::testing::TestWithParam<SourceCase> {};

TEST_P(DecodeSourceRows, ReadsTheTextAsNamedOrGuessed)
{
    EXPECT_EQ(decodeSource(GetParam().bytes, GetParam().unmarked), GetParam().expected);
}

// The code page is the fallback of a guess: bytes whose zeros do not suggest UTF-16 are read with
// it.
const SourceEncoding kGuess{Kind::Guess, "UTF-8"};

// A guess looks at which side of the byte pairs the zeros fall on. In (\0a\0)\0 they are at
// offsets 1, 3 and 5, so the text is little-endian; at 0, 2 and 4 it is big-endian. Two zeros in
// four pairs are enough in halfLatinGuessed, but one in three is not in fewZerosAreNotUtf16, which
// is cut to six bytes so that an odd size cannot be the cause. The last argument names each test
// after its row, so row names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeSourceRows,
    ::testing::Values(SourceCase{"littleEndianGuessed", "(\0a\0)\0"sv, kGuess, u"(a)"},
                      SourceCase{"bigEndianGuessed", "\0(\0a\0)"sv, kGuess, u"(a)"},
                      // Half of the units Latin, the rest Japanese: still UTF-16.
                      SourceCase{"halfLatinGuessed", "(\0\xA2\x95\x30\x75)\0"sv, kGuess, u"(関田)"},
                      SourceCase{"oddSizeIsNotUtf16", "(a\0b)"sv, kGuess, u"(a\0b)"sv},
                      SourceCase{"fewZerosAreNotUtf16", "(car\0x)"sv.substr(0, 6), kGuess, u"(car\0x"sv},
                      SourceCase{"zerosOnBothSidesAreNotUtf16", "\0\0ab\0\0cd"sv, kGuess, u"\0\0ab\0\0cd"sv},
                      SourceCase{"plainTextGuessedAsCodePage", "(car x)", kGuess, u"(car x)"},
                      SourceCase{"emptyGuessed", "", kGuess, u""},
                      SourceCase{"namedLittleEndianDropsOddByte", "(\0a\0)\0\n"sv, {Kind::Utf16Le, "UTF-8"}, u"(a)"},
                      SourceCase{"namedBigEndian", "\0(\0a\0)"sv, {Kind::Utf16Be, "UTF-8"}, u"(a)"},
                      SourceCase{"namedUtf16OneByte", "(", {Kind::Utf16Le, "UTF-8"}, u""},
                      SourceCase{"namedCodePageWins", "(\0a\0)\0"sv, {Kind::CodePage, "UTF-8"}, u"(\0a\0)\0"sv},
                      SourceCase{"shiftJis", "(\x8A\xD6\x90\x94)", codePage("windows-932", "932"), u"(関数)"},
                      SourceCase{"markWinsOverNamed", "\xFF\xFE(\0"sv, {Kind::Utf16Be, "UTF-8"}, u"("},
                      SourceCase{"utf8MarkWinsOverGuess", "\xEF\xBB\xBF(\0a\0"sv, kGuess, u"(\0a\0"sv}),
    [](const ::testing::TestParamInfo<SourceCase>& row) { return std::string(row.param.name); });

// An expected value of nullopt means that the text names no encoding.
struct NamedCase {
    const char* name;
    std::string_view given;
    std::optional<SourceEncoding> expected;
};

void PrintTo(const NamedCase& c, std::ostream* out)
{
    *out << c.name;
}

class SourceEncodingNamedRows : public ::testing::TestWithParam<NamedCase> {};

TEST_P(SourceEncodingNamedRows, TakesWhatAUserTypes)
{
    // The second argument stands for the system's own code page. EUC-JP appears in no other row,
    // so a result holding it can only come from the name ansi.
    EXPECT_EQ(sourceEncodingNamed(GetParam().given, "EUC-JP"), GetParam().expected);
}

// Names are matched without regard to case, and a number has to be digits throughout, so 93x is
// refused. 0000932 is refused too, although its value would be 932. The number 1201 gives the
// UTF-16 kind rather than a code page, and the UTF-16 results carry UTF-8 as their code page,
// which the comparison includes.
INSTANTIATE_TEST_SUITE_P(
    Files, SourceEncodingNamedRows,
    ::testing::Values(NamedCase{"utf8", "utf-8", SourceEncoding{Kind::CodePage, "UTF-8"}},
                      NamedCase{"caseIgnored", "UTF-16LE", SourceEncoding{Kind::Utf16Le, "UTF-8"}},
                      NamedCase{"utf16be", "utf-16be", SourceEncoding{Kind::Utf16Be, "UTF-8"}},
                      NamedCase{"ansiIsTheSystemsCodePage", "ansi", SourceEncoding{Kind::CodePage, "EUC-JP"}},
                      NamedCase{"shiftJisNumber", "932", codePage("windows-932", "932")},
                      NamedCase{"gbkNumber", "936", codePage("windows-936", "936")},
                      NamedCase{"cyrillicNumber", "1251", codePage("windows-1251", "1251")},
                      NamedCase{"utf8Number", "65001", codePage("UTF-8", "65001")},
                      NamedCase{"utf16Numbers", "1201", SourceEncoding{Kind::Utf16Be, "UTF-8"}},
                      NamedCase{"unknownNumber", "99999", std::nullopt}, NamedCase{"tooLong", "0000932", std::nullopt},
                      NamedCase{"notANumber", "93x", std::nullopt}, NamedCase{"empty", "", std::nullopt},
                      NamedCase{"otherName", "latin1", std::nullopt}),
    [](const ::testing::TestParamInfo<NamedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantrel
