// The requests on documents over programs built here, each place marked in its source.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "annotated.h"
#include "vantrel/files/decoding.h"
#include "vantrel/lsp/features.h"
#include "vantrel/lsp/workspace_index.h"

namespace vantrel::lsp {
namespace {

using test::Annotated;

// nanoCAD lacks vle-string-split, BricsCAD lacks getcname.
struct Lists {
    // The names are upper case while the programs in the tests write them in lower case, so the
    // rows also rely on names being matched without regard to case. DEFUN, SETQ, CAR and PRINC
    // stand in both lists, and one name is kept to each side.
    LineList nanoCadList = splitLines(u"DEFUN\nSETQ\nCAR\nGETCNAME\nPRINC");
    LineList bricsCadList = splitLines(u"DEFUN\nSETQ\nCAR\nVLE-STRING-SPLIT\nPRINC");
    // Members are initialised in the order they are declared, so both sets must stay below the
    // lists they are built from.
    FoldedNameSet nanoCad{nanoCadList};
    FoldedNameSet bricsCad{bricsCadList};
};

// A program of files under /w, each given as a marked source; the first is the one asked.
class Fixture {
public:
    // Takes the files by value and moves them into the fixture, because the tests later read the
    // marked places from the same sources whose plain text went into the index.
    explicit Fixture(std::vector<std::pair<std::string, Annotated>> files) : files_(std::move(files))
    {
        // The folder is set to the parent of the URIs below, which is why answers show names such
        // as "a.lsp" and "lib/pair.lsp" and not whole paths.
        index_.setFolders({"/w"});
        for (const auto& [name, source] : files_)
            index_.setFile("file:///w/" + name, Document(source.text));
        // The check runs once after the last file is in, so a call in one file can meet a defun in
        // another whatever order they were given in.
        index_.check();
    }
    // The program is handed the index and the addresses of the two sets held here, so it must not
    // outlive the fixture. The tests make a new one for each request and drop it at the end of the
    // expression.
    Program program() const { return Program{index_, ListNames{&lists_.nanoCad, &lists_.bricsCad}, CheckTarget::Both}; }
    // The name must be one given to the constructor, since the optional is read without a test.
    // The number follows the order of the index, by path, while source(i) follows the order in
    // which the files were given; the two can differ.
    std::uint32_t file(const std::string& name) const { return *index_.fileOf("file:///w/" + name); }
    const Annotated& source(std::size_t i = 0) const { return files_[i].second; }

private:
    std::vector<std::pair<std::string, Annotated>> files_;
    WorkspaceIndex index_;
    Lists lists_;
};

// With a single file its number in the index is 0, so tests built on this pass 0 as the file. The
// returned fixture is constructed directly in the caller's variable and is not moved afterwards.
Fixture one(TextView marked)
{
    return Fixture({{"a.lsp", Annotated(marked)}});
}

struct HoverRow {
    const char* name;
    Text source;                      // "^" the place, "[[...]]" the symbol answered over
    std::optional<std::string> text;  // nothing: no answer
};

class HoverRows : public ::testing::TestWithParam<HoverRow> {};

// Runs hoverAt at the marked place. A row without text expects no answer, and the early return
// then keeps the test from reading an empty optional or a range that the source does not mark.
TEST_P(HoverRows, Answers)
{
    const Fixture f = one(GetParam().source);
    const std::optional<HoverAnswer> answer = hoverAt(f.program(), 0, f.source().point());
    ASSERT_EQ(answer.has_value(), GetParam().text.has_value());
    if (!answer)
        return;
    EXPECT_EQ(answer->text, *GetParam().text);
    EXPECT_EQ((std::pair{answer->place.begin, answer->place.end}), f.source().range());
}

// In the first row the text is "(setq a 1)", the place is offset 3 and the answer must cover
// [1,5). In "at_the_end_of_a_name" the place is offset 4, just behind the last letter of car, and
// that still counts as being on the name.
INSTANTIATE_TEST_SUITE_P(
    Features, HoverRows,
    ::testing::Values(HoverRow{"built_in", u"([[se^tq]] a 1)", "nanoCAD ✓ · BricsCAD ✓ (both)"},
                      HoverRow{"bricscad_only", u"([[vle-string-^split]] a)", "nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)"},
                      HoverRow{"at_the_end_of_a_name", u"([[car^]] a)", "nanoCAD ✓ · BricsCAD ✓ (both)"},
                      HoverRow{"in_neither_list", u"(lm:f^oo)", std::nullopt},
                      HoverRow{"in_a_comment", u"; car^\n(car a)", std::nullopt},
                      // A balanced file whose body starts in column 1: the string runs over lines inside it.
                      HoverRow{"in_a_string_whose_lines_start_in_column_one",
                               u"(defun c:go ()\n(princ \"a\n(car ^x)\")\n)", std::nullopt},
                      HoverRow{"own_function", u";; Adds.\n(defun my-add (a b / s) (setq s a))\n([[my-^add]] 1 2)",
                               "(my-add a b / s)\na.lsp:2\n;; Adds."}),
    [](const ::testing::TestParamInfo<HoverRow>& row) { return std::string(row.param.name); });

TEST(Features, HoverOnAFunctionOfAnotherFile)
{
    const Fixture f({{"main.lsp", Annotated(u"(defun c:go () ([[pa^ir]] 1 2))")},
                     {"lib/pair.lsp", Annotated(u"; Two.\n\n;; A pair.\n(defun pair (a b) (list a b))")}});
    const std::optional<HoverAnswer> answer = hoverAt(f.program(), f.file("main.lsp"), f.source().point());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "(pair a b)\nlib/pair.lsp:4\n;; A pair.");
}

// Joins label and detail with a space and keeps the order of the entries, so the comparisons below
// check the ranking as well as the content.
std::vector<std::string> entries(const Completion& c)
{
    std::vector<std::string> out;
    for (const CompletionEntry& e : c.entries)
        out.push_back(e.label + " " + e.detail);
    return out;
}

// Two lines of the body open with "(" in column one, yet the place still belongs to c:go because
// its parentheses balance. The lambda's e is not offered, as the place lies before the lambda.
TEST(Features, CompletionOffersTheLocalsOfABodyWrittenFromColumnOne)
{
    const Fixture f = one(u"(defun c:go (pt / x)\n(setq x ^)\n(mapcar '(lambda (e) e) pt))\n(defun h () 1)");
    const Completion c = completionAt(f.program(), 0, f.source().point());
    EXPECT_TRUE(c.listed);
    EXPECT_EQ(entries(c),
              (std::vector<std::string>{"pt parameter of c:go", "x local of c:go", "c:go own function, a.lsp:1",
                                        "h own function, a.lsp:4"}));
}

// Scopes are offered from the innermost outwards: first e of the lambda, then a of the defun
// around it, then the program's functions.
TEST(Features, CompletionInsideALambdaNamesItsParametersFirst)
{
    const Fixture f = one(u"(defun f (a)\n(mapcar '(lambda (e) ^e) a))");
    EXPECT_EQ(entries(completionAt(f.program(), 0, f.source().point())),
              (std::vector<std::string>{"e parameter of lambda", "a parameter of f", "f own function, a.lsp:1"}));
}

// Covers a string, a line comment and a block comment whose marked place is at the start of its
// second line. The source is added to each failure, since one test runs the three of them.
TEST(Features, NoCompletionInAStringOrComment)
{
    for (const Text& source : {Text(u"(princ \"a^b\")"), Text(u"(car x) ; no^te"), Text(u";| a\n^ |;")}) {
        const Fixture f = one(source);
        const Completion c = completionAt(f.program(), 0, f.source().point());
        EXPECT_FALSE(c.listed) << toUtf8(source);
        EXPECT_TRUE(c.entries.empty()) << toUtf8(source);
    }
}

// A range is recorded when its "]]" is met, so r[0] is the name c:go at [7,11), r[1] its defun at
// [0,39), r[2] the name h and r[3] the second defun at [40,54).
TEST(Features, DocumentSymbolsSpanTheirWholeDefunWhateverItsLayout)
{
    const Fixture f = one(u"[[(defun [[c:go]] (/ x)\n(setq x 1)\n(princ x))]]\n[[(defun [[h]] () 1)]]");
    const std::vector<SymbolAnswer> symbols = documentSymbols(f.program(), 0);
    ASSERT_EQ(symbols.size(), 2u);
    const auto& r = f.source().ranges;  // inner ranges close first
    EXPECT_EQ(symbols[0].name, "c:go");
    EXPECT_EQ(symbols[0].detail, "(c:go / x)");
    EXPECT_EQ((std::pair{symbols[0].whole.begin, symbols[0].whole.end}), r[1]);
    EXPECT_EQ((std::pair{symbols[0].selection.begin, symbols[0].selection.end}), r[0]);
    EXPECT_EQ((std::pair{symbols[1].whole.begin, symbols[1].whole.end}), r[3]);
}

// The references come back by file and then by place: the call in a.lsp, the quoted pair given to
// mapcar, the name in the defun, then the later call. Without the declaration the four become
// three. The query "AI" finds pair, so symbols match on a part of the name and without regard to
// case.
TEST(Features, DefinitionsAndReferencesAcrossFiles)
{
    const Fixture f({{"a.lsp", Annotated(u"(defun c:go () ([[pa^ir]] 1 2) (mapcar 'pair l))")},
                     {"b.lsp", Annotated(u"(defun [[pair]] (a b) (list a b))\n([[pair]] 3 4)")}});
    const std::uint32_t a = f.file("a.lsp");
    const std::uint32_t b = f.file("b.lsp");
    const auto [defBegin, defEnd] = f.source(1).ranges[0];
    EXPECT_EQ(definitionsAt(f.program(), a, f.source().point()), (std::vector<Place>{{b, defBegin, defEnd}}));
    const auto [callBegin, callEnd] = f.source().range();
    const auto [laterBegin, laterEnd] = f.source(1).ranges[1];
    // The function given to mapcar is a call of it too, as the check counts it.
    const std::vector<Place> references = referencesAt(f.program(), a, f.source().point(), true);
    ASSERT_EQ(references.size(), 4u);
    EXPECT_EQ(references[0], (Place{a, callBegin, callEnd}));
    EXPECT_EQ(references[2], (Place{b, defBegin, defEnd}));
    EXPECT_EQ(references[3], (Place{b, laterBegin, laterEnd}));
    EXPECT_EQ(referencesAt(f.program(), a, f.source().point(), false).size(), 3u);
    EXPECT_EQ(workspaceSymbols(f.program(), "AI").size(), 1u);
}

// The active parameter counts from 0, so the second argument is 1.
struct SignatureRow {
    const char* name;
    Text source;
    std::optional<std::uint32_t> active;  // nothing: no answer
};

class SignatureRows : public ::testing::TestWithParam<SignatureRow> {};

TEST_P(SignatureRows, Answers)
{
    // The defun is put on a line of its own before each row's source, so my-add is a function of
    // the program. The marked place moves along with the text, as the marks are read after the two
    // are joined.
    const Fixture f = one(u"(defun my-add (a b) (+ a b))\n" + GetParam().source);
    const std::optional<SignatureAnswer> answer = signatureAt(f.program(), 0, f.source().point());
    ASSERT_EQ(answer.has_value(), GetParam().active.has_value());
    if (!answer)
        return;
    EXPECT_EQ(answer->label, "(my-add a b)");
    EXPECT_EQ(answer->parameters, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(answer->active, *GetParam().active);
}

// A nested call counts as one argument: in "(my-add (car x) ^)" the place is at the second. setq
// gives no answer because it is a built-in and not a function of the program, and a place inside a
// string gives none either.
INSTANTIATE_TEST_SUITE_P(Features, SignatureRows,
                         ::testing::Values(SignatureRow{"first_argument", u"(my-add ^)", 0u},
                                           SignatureRow{"second_argument", u"(my-add 1 ^)", 1u},
                                           SignatureRow{"in_a_nested_call", u"(my-add (car x) ^)", 1u},
                                           SignatureRow{"a_built_in", u"(setq ^)", std::nullopt},
                                           SignatureRow{"in_a_string", u"(my-add \"^\")", std::nullopt}),
                         [](const ::testing::TestParamInfo<SignatureRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantrel::lsp
