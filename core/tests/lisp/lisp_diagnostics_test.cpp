/*
 * Turns short Lisp programs into lines of text, one for each diagnostic, and compares them with
 * the expected lines. Both helpers take the same path: checkLispSources, then groupCalledNames on
 * its names, then lispDiagnostics, with lispDiagnosticMessage wording each result. shown() keeps
 * everything reported for one file and one target, while globalsOf() goes through all files and
 * keeps just the assignments to undeclared names. The groups run parallel to the names of the same
 * result, so the two must be passed on together.
 */
#include "vantrel/lisp_diagnostics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "vantrel/line_list.h"

namespace vantrel {
namespace {

// One diagnostic as a line: "2:4-2:9 error missing vle-x is not in ...".
std::vector<std::string> shown(const std::vector<TextView>& sources, CheckTarget target, std::uint32_t file,
                               const LineList& nanoCad, const LineList& bricsCad)
{
    const CheckResult result = checkLispSources(sources);
    const std::vector<NameGroup> groups = groupCalledNames(result.names, nanoCad, bricsCad);
    std::vector<std::string> lines;
    for (const LispDiagnostic& d : lispDiagnostics(result, groups, target, file)) {
        // The file is not part of the line, so it is checked here; a diagnostic from another file
        // would otherwise look like one of this file's.
        EXPECT_EQ(d.file, file);
        // The end is one past the last character: vle-x at 2:4 has five, so its range is 2:4-2:9.
        // The message quotes the name as that call writes it, VLE-X or Vle-X, whatever spelling
        // the name entry holds.
        lines.push_back(std::to_string(d.position.line) + ':' + std::to_string(d.position.column) + '-' +
                        std::to_string(d.end.line) + ':' + std::to_string(d.end.column) + ' ' +
                        std::string(severityName(d.severity)) + ' ' + std::string(diagnosticCodeName(d.code)) + ' ' +
                        lispDiagnosticMessage(d, result, groups, sources));
    }
    return lines;
}

// Between them the two lists give each outcome: DEFUN is in both and yields nothing, NCAD-ONLY and
// VLE-X are each in one, and other names are unknown unless the program defines them. setq is in
// neither, so a row of LispDiagnosticRows that called it would get an extra warning.
const LineList kNanoCad{u"DEFUN", u"NCAD-ONLY"};
const LineList kBricsCad{u"DEFUN", u"VLE-X"};

struct DiagnosticCase {
    const char* name;
    std::vector<TextView> sources;
    CheckTarget target;
    // Index into sources, from 0, of the one file whose diagnostics are wanted; the other sources
    // are still checked along with it.
    std::uint32_t file;
    std::vector<std::string> expected;
};

void PrintTo(const DiagnosticCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispDiagnosticRows : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(LispDiagnosticRows, GivesEachDiagnosticInOrder)
{
    const DiagnosticCase& c = GetParam();
    EXPECT_EQ(shown(c.sources, c.target, c.file, kNanoCad, kBricsCad), c.expected);
}

const std::string kUnknownTail = " is in neither function list and not defined in the checked files";

// Rows list diagnostics by position, faults among calls: in faultsAndCallsMerged the fault at 1:7
// comes between the calls at 1:2 and 2:2. The target decides about a name that one list has, so
// vle-x is an error for nanoCAD and nothing for BricsCAD, but a name in neither list is a warning
// for either. Ranges count characters of the source, not UTF-16 units or printed text: the emoji
// and x span 1:2-1:4, and so do a and the delete character, though the message prints the latter
// as four characters.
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
    // The sources also call setq and other names that are in neither list and so bring unknown
    // warnings; filtering by code leaves the assignments.
    for (std::uint32_t file = 0; file < sources.size(); ++file)
        for (const LispDiagnostic& d : lispDiagnostics(result, groups, CheckTarget::Both, file))
            if (d.code == DiagnosticCode::Global) {
                EXPECT_EQ(d.severity, DiagnosticSeverity::Warning);
                lines.push_back(std::to_string(file) + ':' + std::to_string(d.position.line) + ':' +
                                std::to_string(d.position.column) + '-' + std::to_string(d.end.column) + ' ' +
                                lispDiagnosticMessage(d, result, groups, sources));
            }
    return lines;
}

// "NAME is set in FUNCTION but not declared local (...)".
std::string setIn(const std::string& name, const std::string& function)
{
    return name + " is set in " + function + " but not declared local (add it after \"/\" in " + function +
        "'s parameter list)";
}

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

// An assignment is reported at the name being set, under the nearest defun around it, or under
// lambda if there is none. A loop variable is local to its loop: the setq of e inside foreach is
// fine, the one after it, at 4:9, is reported. Exempt are names with a star at both ends (*cfg*,
// not *x), names set at top level in any of the files, and names listed in a global comment, the
// last two in any ASCII case. (set a 4) gives nothing, as its target is not a quoted symbol.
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
                   {}}),
    [](const ::testing::TestParamInfo<GlobalCase>& row) { return std::string(row.param.name); });

TEST(LispDiagnostics, TargetLacksOnlyWhatItsListsLack)
{
    // Neither doesn't count as lacking here; such names get the unknown warning instead. So
    // nanoCAD, which has the fourth name, lacks nothing, while BricsCAD lacks that one, and for
    // Both it is enough that one of the two lacks a name.
    const std::vector<NameGroup> groups{NameGroup::Both, NameGroup::Neither, NameGroup::Own, NameGroup::NanoCadOnly};
    EXPECT_FALSE(targetLacksAny(groups, CheckTarget::NanoCad));
    EXPECT_TRUE(targetLacksAny(groups, CheckTarget::BricsCad));
    EXPECT_TRUE(targetLacksAny(groups, CheckTarget::Both));
}

}  // namespace
}  // namespace vantrel
