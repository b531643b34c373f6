// The outline of defuns and lambdas, over snippets built here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel/lsp/outline.h"

namespace vantrel::lsp {
namespace {

// "name(params/locals)[begin,end)" per scope, "lambda" for a lambda's name.
std::vector<std::string> shapes(TextView source)
{
    // Writes each scope as one line of text, so a failing row shows name, parameters, locals and
    // range together. Offsets count from 0 and the end is exclusive.
    std::vector<std::string> out;
    // The loop binds to a member of the temporary outline, which keeps the whole outline alive
    // until the loop ends.
    for (const LispScope& s : readOutline(source).scopes) {
        std::string text = s.lambda ? "lambda" : toUtf8(s.name) + "@" + std::to_string(s.nameOffset);
        text += "(";
        for (const Text& p : s.parameters)
            text += toUtf8(p) + " ";
        text += "/";
        for (const Text& l : s.locals) {
            text += ' ';  // one piece at a time: MinGW's g++ 12 at -O3 takes " " + s for an overlapping copy
            text += toUtf8(l);
        }
        text += ")[" + std::to_string(s.begin) + "," + std::to_string(s.end) + ")";
        out.push_back(text);
    }
    return out;
}

struct OutlineRow {
    const char* name;
    Text source;
    std::vector<std::string> scopes;
};

class OutlineRows : public ::testing::TestWithParam<OutlineRow> {};

TEST_P(OutlineRows, Scopes)
{
    EXPECT_EQ(shapes(GetParam().source), GetParam().scopes);
}

// In "defun" the name starts at 7 and the text is 32 long. A form whose parentheses do not balance
// is cut at the next "(" in column one: in "column_one_restarts" f ends at 22, where g begins. A
// balanced one keeps such lines, so g at [21,35) lies inside f at [0,36). The choice is made for
// each form: in the row with h left open, f keeps its "(g)" while h ends at 29, before "(k)". A
// quoted lambda begins at its parenthesis, not at the quote.
INSTANTIATE_TEST_SUITE_P(
    Outline, OutlineRows,
    ::testing::Values(OutlineRow{"defun", u"(defun c:go (fn / x y) (car fn))", {"c:go@7(fn / x y)[0,32)"}},
                      OutlineRow{"lambda_quoted",
                                 u"(defun c:go (fn / x y) (mapcar '(lambda (a) a) fn))",
                                 {"c:go@7(fn / x y)[0,51)", "lambda(a /)[32,46)"}},
                      OutlineRow{"no_parameters", u"(DEFUN f () 1)", {"f@7(/)[0,14)"}},
                      OutlineRow{"defun_q", u"(defun-q g (a) a)", {"g@9(a /)[0,17)"}},
                      OutlineRow{"lambda_inside",
                                 u"(defun f (a) (mapcar '(lambda (x) x) a))",
                                 {"f@7(a /)[0,40)", "lambda(x /)[22,36)"}},
                      OutlineRow{"quoted_parameters_list_not_a_defun", u"(setq defun 1) (list defun)", {}},
                      OutlineRow{"cut_off", u"(defun f (a)\n  (car a", {"f@7(a /)[0,21)"}},
                      OutlineRow{"column_one_restarts",
                                 u"(defun f (a)\n  (car a\n(defun g () 1)",
                                 {"f@7(a /)[0,22)", "g@29(/)[22,36)"}},
                      OutlineRow{"balanced_body_in_column_one",
                                 u"(defun f (a)\n(car a)\n(defun g () 1))",
                                 {"f@7(a /)[0,36)", "g@28(/)[21,35)"}},
                      OutlineRow{"column_one_inside_a_list_left_open_by_a_later_form",
                                 u"(defun f ()\n(g))\n(defun h ()\n(k)",
                                 {"f@7(/)[0,16)", "h@24(/)[17,29)"}},
                      OutlineRow{"comments_between", u"(defun ;c\n f ;d\n (a) a)", {"f@11(a /)[0,23)"}}),
    [](const ::testing::TestParamInfo<OutlineRow>& row) { return std::string(row.param.name); });

// The block of comment lines ends at the empty line, so the first comment is left out. Leading
// blanks and the carriage return are stripped from the lines kept. The line above g is code, so g
// has no comment.
TEST(Outline, TheCommentLinesJustAboveADefun)
{
    const Outline outline = readOutline(u";; not this one\n\n  ;; Draws.\r\n; Asks.\n(defun f () 1)\n(defun g () 2)");
    ASSERT_EQ(outline.scopes.size(), 2u);
    EXPECT_EQ(outline.scopes[0].comment, (std::vector<Text>{u";; Draws.", u"; Asks."}));
    EXPECT_EQ(outline.scopes[1].comment, std::vector<Text>());
}

// The locals are part of the signature after the slash, and a function with neither parameters nor
// locals gets no slash and no trailing blank. The second defun follows the first on the same line
// and is still a scope of its own.
TEST(Outline, SignatureText)
{
    const Outline outline = readOutline(u"(defun c:go (fn / x y) 1)(defun h () 1)");
    EXPECT_EQ(signatureText(outline.scopes[0]), u"(c:go fn / x y)");
    EXPECT_EQ(signatureText(outline.scopes[1]), u"(h)");
}

}  // namespace
}  // namespace vantrel::lsp
