/*
 * Checks escapedControls in both its forms: each row goes through as bytes and again as UTF-16 by
 * way of fromUtf8, and a separate test covers a lone surrogate, which well-formed UTF-8 cannot
 * carry.
 */
#include "vantrel/text/escaping.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace vantrel {
namespace {

using namespace std::string_view_literals;

struct EscapeCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EscapeRows : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeRows, WritesControlsAsCEscapes)
{
    EXPECT_EQ(escapedControls(GetParam().text), GetParam().expected);
    // The UTF-16 form gives the same text.
    EXPECT_EQ(escapedControls(fromUtf8(GetParam().text)), fromUtf8(GetParam().expected));
}

// The sv suffix keeps x, NUL, y at three bytes; a plain literal would end at the NUL. Since
// backslashes are kept, the result cannot be turned back: a tab and a typed \t both come out as
// \t.
INSTANTIATE_TEST_SUITE_P(Text, EscapeRows,
                         ::testing::Values(EscapeCase{"plain", "blocks.lsp", "blocks.lsp"}, EscapeCase{"empty", "", ""},
                                           EscapeCase{"lineBreaks", "a\nb\r\n", "a\\nb\\r\\n"},
                                           EscapeCase{"tab", "a\tb", "a\\tb"}, EscapeCase{"nul", "x\0y"sv, "x\\0y"},
                                           EscapeCase{"escapeColours", "\x1B[31mred", "\\x1B[31mred"},
                                           EscapeCase{"delete", "\x7F", "\\x7F"},
                                           EscapeCase{"lastControl", "\x1F ", "\\x1F "},
                                           EscapeCase{"backslashKept", "C:\\tmp\\a.lsp", "C:\\tmp\\a.lsp"},
                                           EscapeCase{"nonAsciiKept", "ブロック.lsp", "ブロック.lsp"}),
                         [](const ::testing::TestParamInfo<EscapeCase>& row) { return std::string(row.param.name); });

TEST(Escaping, KeepsUtf16UnitsAboveDelete)
{
    // U+0080 is a control too, but lies above U+007F and stays.
    EXPECT_EQ(escapedControls(u"\u0080\u3042\xD800"sv), u"\u0080\u3042\xD800"sv);
}

}  // namespace
}  // namespace vantrel
