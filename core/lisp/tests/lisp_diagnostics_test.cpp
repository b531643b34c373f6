/*
 * Prints the diagnostics of small Lisp sources as lines of text and compares whole lists, so a
 * wrong place, order, count or wording fails the row. The helpers follow one path: the sources are
 * checked together, the called names are grouped by the two function lists, the diagnostics of a
 * single file are drawn from that, and each is then worded. The wording takes the check's result,
 * the groups and the sources again, so all three must belong to the same run. The helpers for
 * globals and for a single kind drop the other codes, so their rows need not list what else a
 * source gives.
 */
#include "vantrel/lisp/lisp_diagnostics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "vantrel/text/line_list.h"

namespace vantrel {
namespace {

// One diagnostic as a line: "2:4-2:9 error missing vle-x is not in ...".
std::vector<std::string> shown(const std::vector<TextView>& sources, CheckTarget target, std::uint32_t file,
                               const LineList& nanoCad, const LineList& bricsCad)
{
    const CheckResult result = checkLispSources(sources);
    // The groups are made from this result's names and go back in beside it below; groups of
    // another result would not match its names.
    const std::vector<NameGroup> groups = groupCalledNames(result.names, nanoCad, bricsCad);
    std::vector<std::string> lines;
    for (const LispDiagnostic& d : lispDiagnostics(result, groups, target, file)) {
        // A diagnostic of another file would otherwise pass unseen, because the printed line holds
        // no file number.
        EXPECT_EQ(d.file, file);
        // The end column is the one after the last character: vle-x begins at 2:4, has five
        // characters and prints as 2:4-2:9.
        lines.push_back(std::to_string(d.position.line) + ':' + std::to_string(d.position.column) + '-' +
                        std::to_string(d.end.line) + ':' + std::to_string(d.end.column) + ' ' +
                        std::string(severityName(d.severity)) + ' ' + std::string(diagnosticCodeName(d.code)) + ' ' +
                        lispDiagnosticMessage(d, result, groups, sources));
    }
    return lines;
}

// The lists differ by one name each, which gives both directions of "missing"; DEFUN is in both,
// so the defuns in the rows give nothing. The entries are in capitals while most rows write their
// calls in small letters, so the rows also depend on case being ignored.
const LineList kNanoCad{u"DEFUN", u"NCAD-ONLY"};
const LineList kBricsCad{u"DEFUN", u"VLE-X"};

// The views point into string literals, which live as long as the program, so a row can be copied
// and kept without owning its text.
struct DiagnosticCase {
    // Also becomes the test's name through the lambda at the end of the instantiation, so it must
    // be unique among the rows and hold only letters, digits and underscores, as GoogleTest
    // demands.
    const char* name;
    std::vector<TextView> sources;
    CheckTarget target;
    // Counts from zero in the order of the sources; the check still reads all of them, but only
    // this one's diagnostics are expected.
    std::uint32_t file;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failing row would be printed as raw bytes.
void PrintTo(const DiagnosticCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispDiagnosticRows : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(LispDiagnosticRows, GivesEachDiagnosticInOrder)
{
    const DiagnosticCase& c = GetParam();
    // Comparing whole vectors makes the order part of the test, as well as any diagnostic too many
    // or too few.
    EXPECT_EQ(shown(c.sources, c.target, c.file, kNanoCad, kBricsCad), c.expected);
}

// Begins with a blank because each row puts the name in front, spelled as in its source.
const std::string kUnknownTail = " is in neither function list and not defined in the checked files";

// Columns count characters, not UTF-16 units: the emoji takes two units, yet it and the x after it
// span 1:2-1:4. Likewise the delete character is one column wide although the message shows it as
// \x7F. Faults and calls are merged by position, so in "(lm:x))" the fault at 1:7 stands between
// the calls at 1:2 and 2:2. With the target BricsCad, vle-x gives nothing, since that list has it,
// while lm:y is a warning whatever the target.
INSTANTIATE_TEST_SUITE_P(
    Lisp, LispDiagnosticRows,
    ::testing::Values(
        DiagnosticCase{"headerExample",
                       {u"(defun c:go ()\n  (vle-x) (lm:y))\n)"},
                       CheckTarget::NanoCad,
                       0,
                       {"2:4-2:9 error missing vle-x is not in nanoCAD's function list (BricsCAD has it)",
                        "2:12-2:16 warning unknown lm:y" + kUnknownTail,
                        "3:1-3:2 error fault ')' without a matching '('"}},
        DiagnosticCase{
            "bricsCadHasIt",
            {u"(defun c:go ()\n  (vle-x) (lm:y))\n)"},
            CheckTarget::BricsCad,
            0,
            {"2:12-2:16 warning unknown lm:y" + kUnknownTail, "3:1-3:2 error fault ')' without a matching '('"}},
        DiagnosticCase{"bothTargets",
                       {u"(vle-x)(ncad-only)"},
                       CheckTarget::Both,
                       0,
                       {"1:2-1:7 error missing vle-x is not in nanoCAD's function list (BricsCAD has it)",
                        "1:9-1:18 error missing ncad-only is not in BricsCAD's function list (nanoCAD has it)"}},
        DiagnosticCase{"nameAsWrittenAtEachCall",
                       {u"(VLE-X) (Vle-X)"},
                       CheckTarget::NanoCad,
                       0,
                       {"1:2-1:7 error missing VLE-X is not in nanoCAD's function list (BricsCAD has it)",
                        "1:10-1:15 error missing Vle-X is not in nanoCAD's function list (BricsCAD has it)"}},
        DiagnosticCase{"onlyTheFileAsked",
                       {u"(lm:a)", u"(lm:b)\n(lm:c)", u"(lm:d)"},
                       CheckTarget::Both,
                       1,
                       {"1:2-1:6 warning unknown lm:b" + kUnknownTail, "2:2-2:6 warning unknown lm:c" + kUnknownTail}},
        DiagnosticCase{"rangeCountsCharacters",
                       {u"(\U0001F600x)"},
                       CheckTarget::Both,
                       0,
                       {"1:2-1:4 warning unknown \U0001F600x" + kUnknownTail}},
        DiagnosticCase{
            "deleteEscaped", {u"(a\x7F)"}, CheckTarget::Both, 0, {"1:2-1:4 warning unknown a\\x7F" + kUnknownTail}},
        DiagnosticCase{"ownNamesAndListedNamesGiveNothing", {u"(defun f () (defun)) (f)"}, CheckTarget::Both, 0, {}},
        DiagnosticCase{"faultsAndCallsMerged",
                       {u"(lm:x))\n(lm:y)"},
                       CheckTarget::Both,
                       0,
                       {"1:2-1:6 warning unknown lm:x" + kUnknownTail, "1:7-1:8 error fault ')' without a matching '('",
                        "2:2-2:6 warning unknown lm:y" + kUnknownTail}}),
    [](const ::testing::TestParamInfo<DiagnosticCase>& row) { return std::string(row.param.name); });

// The global assignments of every file, as "FILE:LINE:COL-COL message".
std::vector<std::string> globalsOf(const std::vector<TextView>& sources)
{
    const CheckResult result = checkLispSources(sources);
    const std::vector<NameGroup> groups = groupCalledNames(result.names, kNanoCad, kBricsCad);
    std::vector<std::string> lines;
    // The diagnostics are asked for one file at a time but drawn from one result, so a name set at
    // top level in a later file can still excuse an assignment in an earlier one.
    for (std::uint32_t file = 0; file < sources.size(); ++file)
        for (const LispDiagnostic& d : lispDiagnostics(result, groups, CheckTarget::Both, file))
            if (d.code == DiagnosticCode::Global) {
                // The severity is tested here because the line built below leaves it out.
                EXPECT_EQ(d.severity, DiagnosticSeverity::Warning);
                // Only the end's column is printed, which is enough because a name cannot run over
                // a line's end.
                lines.push_back(std::to_string(file) + ':' + std::to_string(d.position.line) + ':' +
                                std::to_string(d.position.column) + '-' + std::to_string(d.end.column) + ' ' +
                                lispDiagnosticMessage(d, result, groups, sources));
            }
    return lines;
}

// "NAME is set in FUNCTION but not declared local (...)".
std::string setIn(const std::string& name, const std::string& function)
{
    // The function stands in the message twice; for an assignment in a lambda outside every defun,
    // the word "lambda" takes its place.
    return name + " is set in " + function + " but not declared local (add it after \"/\" in " + function +
        "'s parameter list)";
}

// Has no target: the helper asks for both, and a global assignment does not hang on the function
// lists.
struct GlobalCase {
    const char* name;
    std::vector<TextView> sources;
    std::vector<std::string> expected;
};

void PrintTo(const GlobalCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispGlobalRows : public ::testing::TestWithParam<GlobalCase> {};

TEST_P(LispGlobalRows, ReportsEachAssignmentOfANameNoFunctionAroundBinds)
{
    const GlobalCase& c = GetParam();
    EXPECT_EQ(globalsOf(c.sources), c.expected);
}

// An assignment is excused when a function around it binds the name, when the name is set at top
// level in any file, when it has a star at both ends (*cfg* but not *x), or when a comment
// declares it. Loop variables are bound only inside their loop, so the "(setq e 1)" after the
// foreach is reported. A lambda inside a defun is charged to the defun, the nearest one if they
// nest. A quoted lambda is code when it is itself an argument of a call, but data within a larger
// quoted list, so nor is not reported while l is.
INSTANTIATE_TEST_SUITE_P(
    Lisp, LispGlobalRows,
    ::testing::Values(
        GlobalCase{"forgottenLocal", {u"(defun c:go () (setq pt (getpoint)))"}, {"0:1:22-24 " + setIn("pt", "c:go")}},
        GlobalCase{"everyPairOfSetq",
                   {u"(defun f (a / b)\n  (setq a 1 b 2 c 3 D 4))"},
                   {"0:2:17-18 " + setIn("c", "f"), "0:2:21-22 " + setIn("D", "f")}},
        GlobalCase{"everySiteIsReported",
                   {u"(defun f () (setq n 1) (setq n 2))"},
                   {"0:1:19-20 " + setIn("n", "f"), "0:1:30-31 " + setIn("n", "f")}},
        GlobalCase{"localsOfAnEnclosingFunctionAndLambda",
                   {u"(defun f (/ a)\n  (mapcar '(lambda (x) (setq a x x 1 y 2)) l)\n"
                    u"  (mapcar (function (lambda () (setq z 0))) l))"},
                   {"0:2:38-39 " + setIn("y", "f"), "0:3:38-39 " + setIn("z", "f")}},
        GlobalCase{"lambdaOutsideEveryDefun",
                   {u"(setq g (lambda (a) (setq a 1 b 2)))"},
                   {"0:1:31-32 " + setIn("b", "lambda")}},
        GlobalCase{"loopVariablesAreTheirOwnLocals",
                   {u"(defun f ()\n  (foreach e l (setq e (car e)))\n  (vlax-for o c (setq o nil))\n"
                    u"  (setq e 1))"},
                   {"0:4:9-10 " + setIn("e", "f")}},
        GlobalCase{"setOfAQuotedSymbol",
                   {u"(defun f (/ a) (set 'a 1) (set 'b 2) (SET 'c 3) (set a 4))"},
                   {"0:1:33-34 " + setIn("b", "f"), "0:1:44-45 " + setIn("c", "f")}},
        GlobalCase{"defunQ", {u"(defun-q f (/ a) (setq a 1 b 2))"}, {"0:1:28-29 " + setIn("b", "f")}},
        GlobalCase{"nestedDefunIsTheFunctionNamed",
                   {u"(defun outer (/ a)\n  (defun inner () (setq a 1 b 2)))"},
                   {"0:2:29-30 " + setIn("b", "inner")}},
        GlobalCase{"starredNamesAreGlobals", {u"(defun f () (setq *cfg* 1 *x 2))"}, {"0:1:27-29 " + setIn("*x", "f")}},
        GlobalCase{"namesSetAtTopLevelInAnyFileAreGlobals",
                   {u"(defun f () (setq shared 1 Other 2 own 3))", u"(setq SHARED 0)\n(set 'other 0)"},
                   {"0:1:36-39 " + setIn("own", "f")}},
        GlobalCase{"commentDeclaresGlobals",
                   {u";; vantrel: global mode  Last\n(defun f () (setq mode 1 last 2 next 3))"},
                   {"0:2:33-37 " + setIn("next", "f")}},
        GlobalCase{"readingACallersLocalIsNotReported",
                   {u"(defun outer (/ pt) (setq pt 1) (inner))\n(defun inner () (print pt))"},
                   {}},
        GlobalCase{"quotedLambdaGivenToAnyFunctionIsCode",
                   {u"(defun c:go ()\n  (run '(lambda () (setq leak (vle-string-split \",\" s))))\n"
                    u"  (run (quote (lambda () (setq also 1)))))"},
                   {"0:2:26-30 " + setIn("leak", "c:go"), "0:3:32-36 " + setIn("also", "c:go")}},
        GlobalCase{"quotedLambdaInsideALargerQuotedListIsData",
                   {u"(defun c:go ()\n  (run '((lambda () (setq no 1))))\n  (setq l '(a (lambda () (setq nor 2)))))\n"
                    u"'(lambda () (setq top 3))"},
                   {"0:3:9-10 " + setIn("l", "c:go")}}),
    [](const ::testing::TestParamInfo<GlobalCase>& row) { return std::string(row.param.name); });

// The declaration comment counts wherever it stands, its marker starting at any place of a
// step of the search, up to the source's last unit; a marker cut short declares nothing.
TEST(LispGlobals, DeclarationCommentIsFoundAtEveryPlace)
{
    // Sets two names, so that declaring one must leave exactly the other; pt stands at columns
    // 19-21 and q at 24-25.
    const Text body = u"(defun f () (setq pt 1 q 2))\n";
    // Each turn moves the marker on by one unit, so it begins at 24 successive offsets.
    for (std::size_t pad = 0; pad < 24; ++pad) {
        SCOPED_TRACE(pad);
        const Text padding(pad, u'x');
        // The source ends with the declared name and no line break, so a search that stops short
        // of the last unit would report pt as well.
        const Text last = body + u";" + padding + u" vantrel: global pt";
        EXPECT_EQ(globalsOf({last}), std::vector<std::string>{"0:1:24-25 " + setIn("q", "f")});
        const Text first = u";" + padding + u"vantrel: global q\n" + body;
        EXPECT_EQ(globalsOf({first}), std::vector<std::string>{"0:2:19-21 " + setIn("pt", "f")});
        const Text cut = body + u";" + padding + u" vantrel: globa";
        // With the last letter of the marker's word gone nothing is declared, so both pt and q are
        // reported.
        EXPECT_EQ(globalsOf({cut}).size(), 2u);
    }
}

// The diagnostics of one kind in every file, as "FILE:LINE:COL-COL severity message", the
// files named a.lsp, b.lsp...
std::vector<std::string> ofKind(const std::vector<TextView>& sources, DiagnosticCode code)
{
    const CheckResult result = checkLispSources(sources);
    const std::vector<NameGroup> groups = groupCalledNames(result.names, kNanoCad, kBricsCad);
    std::vector<std::string> fileNames;
    // One letter per file, which holds for up to 26 sources; the rows use two at most.
    for (std::size_t i = 0; i < sources.size(); ++i)
        fileNames.push_back(std::string(1, static_cast<char>('a' + i)) + ".lsp");
    std::vector<std::string> lines;
    for (std::uint32_t file = 0; file < sources.size(); ++file)
        for (const LispDiagnostic& d : lispDiagnostics(result, groups, CheckTarget::Both, file))
            if (d.code == code) {
                // The file names are needed for messages that point to a definition, perhaps in
                // another file, as in "defined at b.lsp:1:8". The rfind from position 0 tests how
                // the message starts, and the blank added to the name makes sure the whole name
                // matched and not just the start of a longer one. The offset and length count
                // units of the source, unlike the printed columns, so this also ties the two kinds
                // of place together.
                const std::string message = lispDiagnosticMessage(d, result, groups, sources, fileNames);
                // The range (what the language server marks) is the name the message begins with.
                EXPECT_EQ(message.rfind(toUtf8(sources[file].substr(d.offset, d.length)) + ' ', 0), 0u) << message;
                lines.push_back(fileNames[file] + ':' + std::to_string(d.position.line) + ':' +
                                std::to_string(d.position.column) + '-' + std::to_string(d.end.column) + ' ' +
                                std::string(severityName(d.severity)) + ' ' + message);
            }
    return lines;
}

// Shared by the arity, redefinition and unused suites; the code to keep is named in each test, not
// in the row.
struct KindCase {
    const char* name;
    std::vector<TextView> sources;
    std::vector<std::string> expected;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispArityRows : public ::testing::TestWithParam<KindCase> {};

TEST_P(LispArityRows, ReportsCallsOfADefunWithAnotherArgumentCount)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(ofKind(c.sources, DiagnosticCode::Arity), c.expected);
}

// Only parameters before the "/" count, and a quoted list is one argument: (c:draw 1 '(2 3)) gives
// two and fits (a b / c). The definition may come after the call or in another file. A name is
// left unchecked where it is bound as a parameter or local, and also when defun-q or a setq
// defines it, or when its parameters hold &optional or &rest. A defun of a local name counts only
// inside the function that binds it: in invm, f takes two arguments, while (f 1) outside still
// fits the f of one.
INSTANTIATE_TEST_SUITE_P(
    Lisp, LispArityRows,
    ::testing::Values(KindCase{"tooManyAndTooFew",
                               {u"(defun c:draw (a b / c) (setq c a))\n(c:draw 1 2 3)\n(C:DRAW 1)\n(c:draw 1 '(2 3))"},
                               {"a.lsp:2:2-8 error c:draw takes 2 arguments, 3 given (defined at a.lsp:1:8)",
                                "a.lsp:3:2-8 error C:DRAW takes 2 arguments, 1 given (defined at a.lsp:1:8)"}},
                      KindCase{"optionalLookingCallsAreCounted",
                               {u"(defun opt (a b) (list a b))\n(opt 1 nil)\n(opt 1)\n(opt)"},
                               {"a.lsp:3:2-5 error opt takes 2 arguments, 1 given (defined at a.lsp:1:8)",
                                "a.lsp:4:2-5 error opt takes 2 arguments, 0 given (defined at a.lsp:1:8)"}},
                      KindCase{"noParametersWrittenNil",
                               {u"(defun one (x) x)\n(defun none nil 1)\n(none 1) (one)"},
                               {"a.lsp:3:2-6 error none takes 0 arguments, 1 given (defined at a.lsp:2:8)",
                                "a.lsp:3:11-14 error one takes 1 argument, 0 given (defined at a.lsp:1:8)"}},
                      KindCase{"definedInAnotherFile",
                               {u"(lib:f 1 2)", u"(defun lib:f (x) x)"},
                               {"a.lsp:1:2-7 error lib:f takes 1 argument, 2 given (defined at b.lsp:1:8)"}},
                      KindCase{
                          "functionsGivenToOthersAreNotChecked",
                          {u"(defun f (a b) a)\n(mapcar 'f l) (apply 'f l) (mapcar (function f) l) (vl-sort l 'f)"},
                          {}},
                      KindCase{"aLocalFunctionIsNotTheDefun",
                               {u"(defun f (a) a)\n(defun g (f) (f 1 2))\n(defun h (/ f) (setq f car) (f))"},
                               {}},
                      KindCase{"defunQAndSetqLambdaAreNotChecked",
                               {u"(defun-q q (a) a) (q 1 2)\n(setq s (lambda (a) a)) (s)\n(defun s (a) a)"},
                               {}},
                      KindCase{"lambdaListKeywordsAreNotChecked",
                               {u"(defun is (c &optional m) c)\n(defun all (&rest l) l)\n(is 1) (is 1 2) (all)"},
                               {}},
                      KindCase{"nestedCallsEachCounted",
                               {u"(defun f (a) a)\n(f (f 1 2) (f))"},
                               {"a.lsp:2:2-3 error f takes 1 argument, 2 given (defined at a.lsp:1:8)",
                                "a.lsp:2:5-6 error f takes 1 argument, 2 given (defined at a.lsp:1:8)",
                                "a.lsp:2:13-14 error f takes 1 argument, 0 given (defined at a.lsp:1:8)"}},
                      KindCase{"aDefunOfALocalIsCheckedInItsFunctionOnly",
                               {u"(defun f (x) x)\n(f 1)\n"
                                u"(defun invm (m / f)\n  (defun f (p q) (list p q))\n  (f 1 2) (f m))\n"
                                u"(defun other (g) (defun g () 1) (g) (g 2))"},
                               {"a.lsp:5:12-13 error f takes 2 arguments, 1 given (defined at a.lsp:4:10)",
                                "a.lsp:6:38-39 error g takes 0 arguments, 1 given (defined at a.lsp:6:25)"}},
                      KindCase{"aDefunOfALocalInAnotherFileIsNotTheProgramsDefun",
                               {u"(defun f (x) x)\n(f 1)", u"(defun invm (m / f) (defun f (p q) p) (f 1 2))\n(f 3)"},
                               {}},
                      KindCase{"sameCountTwiceIsStillChecked",
                               {u"(defun f (a) a)", u"(defun F (b) b)\n(f 1 2)"},
                               {"b.lsp:2:2-3 error f takes 1 argument, 2 given (defined at a.lsp:1:8)"}}),
    [](const ::testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

class LispRedefinitionRows : public ::testing::TestWithParam<KindCase> {};

TEST_P(LispRedefinitionRows, ReportsEachLaterDefunOfAnotherParameterCount)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(ofKind(c.sources, DiagnosticCode::Redefined), c.expected);
    // The calls of a redefined function are not checked.
    if (!c.expected.empty()) {
        // In the row across two files, (draw 1) would be an arity error against the first defun's
        // two parameters, so this fails if such calls are still counted. Rows that expect no
        // redefinition are left out because their calls stay checked: one of them gives two
        // arguments to an f of one parameter.
        EXPECT_EQ(ofKind(c.sources, DiagnosticCode::Arity), std::vector<std::string>{});
    }
}

const std::string kNotChecked = "; its calls are not checked";

// Later defuns are compared with the first, not with the one before: DRAW with 3 and draw with 1
// both point to the 2 parameters at a.lsp:1:8. Locals after the "/" do not count, so (a / b) and
// (a / c d) are both one parameter.
INSTANTIATE_TEST_SUITE_P(
    Lisp, LispRedefinitionRows,
    ::testing::Values(
        KindCase{"acrossTwoFiles",
                 {u"(defun draw (a b) a)\n(draw 1)", u"\n(defun DRAW (a b c) a)\n(defun draw (a) a)"},
                 {"b.lsp:2:8-12 warning DRAW is redefined with 3 parameters (2 at a.lsp:1:8)" + kNotChecked,
                  "b.lsp:3:8-12 warning draw is redefined with 1 parameter (2 at a.lsp:1:8)" + kNotChecked}},
        KindCase{"localsDoNotCount", {u"(defun f (a / b) a)\n(defun f (a / c d) a)\n(f 1 2)"}, {}},
        KindCase{"aDefunOfALocalIsNoRedefinition",
                 {u"(defun f (x) x)", u"(defun invm (m / f) (defun f (p q) p) (f m m))\n(defun g (f) (defun f () 1))"},
                 {}},
        KindCase{"withinOneFile",
                 {u"(defun f nil 1)\n(defun f (a) a)"},
                 {"a.lsp:2:8-9 warning f is redefined with 1 parameter (0 at a.lsp:1:8)" + kNotChecked}}),
    [](const ::testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

class LispUnusedRows : public ::testing::TestWithParam<KindCase> {};

TEST_P(LispUnusedRows, ReportsLocalsNeverNamedOrDeclaredTwice)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(ofKind(c.sources, DiagnosticCode::Unused), c.expected);
}

std::string unusedIn(const std::string& name, const std::string& function)
{
    // Begins with the severity, unlike the text for globals, because the helper used here prints
    // it in front of the message.
    return "warning " + name + " is declared local in " + function + " but never used";
}

// Only names after the "/" are reported, and any naming is a use, even an assignment alone, a
// quoted symbol or a loop's variable. A use counts only within the function that declares the
// local: the (a) in k does not save the a of g. In (a / b c B) the second spelling is reported, as
// a repeat and not as unused. Unlike a global assignment, an unused local of a lambda is charged
// to "lambda" even inside a defun. The order is that of the source, so f's a at column 13 comes
// before the lambdas' locals although f closes last.
INSTANTIATE_TEST_SUITE_P(
    Lisp, LispUnusedRows,
    ::testing::Values(
        KindCase{"neverNamed", {u"(defun c:go (a / pt n) (setq pt a))"}, {"a.lsp:1:21-22 " + unusedIn("n", "c:go")}},
        KindCase{"unusedParametersAreNotReported", {u"(defun cb (reactor data /) nil)"}, {}},
        KindCase{"declaredTwice",
                 {u"(defun f (a / b c B) (setq b a c a))"},
                 {"a.lsp:1:19-20 warning B is declared twice in f's parameter list"}},
        KindCase{"anyNamingIsAUse",
                 {u"(defun f (/ r q s d *error* g)\n  (setq r 1) (print q) (set 's 2) (d)\n"
                  u"  (defun *error* (m) m) (mapcar 'g l))"},
                 {}},
        KindCase{"calledInAnyCaseOrQuotedAtTheHead",
                 {u"(defun f (/ d h) (D) ('h))\n(defun g (/ a) 1)\n(defun k () (a))"},
                 {"a.lsp:2:13-14 " + unusedIn("a", "g")}},
        KindCase{"usedInANestedLambda",
                 {u"(defun f (/ a b)\n  (mapcar '(lambda (x / y) (setq a x)) l))"},
                 {"a.lsp:1:15-16 " + unusedIn("b", "f"), "a.lsp:2:25-26 " + unusedIn("y", "lambda")}},
        KindCase{"nestedDefunHasItsOwn",
                 {u"(defun outer (/ a)\n  (defun inner (/ b) a))"},
                 {"a.lsp:2:19-20 " + unusedIn("b", "inner")}},
        KindCase{"loopVariableNamesTheLocal", {u"(defun f (/ e o)\n  (foreach e l (print e)) (vlax-for o c nil))"}, {}},
        KindCase{"caseIgnored", {u"(defun f (/ Pt) (setq PT 1))"}, {}},
        KindCase{"defunQ", {u"(defun-q f (/ a) 1)"}, {"a.lsp:1:15-16 " + unusedIn("a", "f")}},
        KindCase{"sortedAlthoughInnerFunctionsCloseFirst",
                 {u"(defun f (/ a) (lambda (/ b) 1) (lambda (/ c) 2))"},
                 {"a.lsp:1:13-14 " + unusedIn("a", "f"), "a.lsp:1:27-28 " + unusedIn("b", "lambda"),
                  "a.lsp:1:44-45 " + unusedIn("c", "lambda")}}),
    [](const ::testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

TEST(LispDiagnostics, TargetLacksOnlyWhatItsListsLack)
{
    // One name of each group but the one only BricsCAD has, so nanoCAD lacks nothing that the
    // other list could supply.
    const std::vector<NameGroup> groups{NameGroup::Both, NameGroup::Neither, NameGroup::Own, NameGroup::NanoCadOnly};
    // False although one name is in neither list: such a name is unknown, which is not the same as
    // missing from the target.
    EXPECT_FALSE(targetLacksAny(groups, CheckTarget::NanoCad));
    EXPECT_TRUE(targetLacksAny(groups, CheckTarget::BricsCad));
    // With both targets, a name missing from either list is enough; here it is the one only
    // nanoCAD has.
    EXPECT_TRUE(targetLacksAny(groups, CheckTarget::Both));
}

}  // namespace
}  // namespace vantrel
