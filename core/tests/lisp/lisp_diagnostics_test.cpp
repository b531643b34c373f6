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
        EXPECT_EQ(d.file, file);
        lines.push_back(std::to_string(d.position.line) + ':' + std::to_string(d.position.column) + '-' +
                        std::to_string(d.end.line) + ':' + std::to_string(d.end.column) + ' ' +
                        std::string(severityName(d.severity)) + ' ' + std::string(diagnosticCodeName(d.code)) + ' ' +
                        lispDiagnosticMessage(d, result, groups, sources));
    }
    return lines;
}

const LineList kNanoCad{u"DEFUN", u"NCAD-ONLY"};
const LineList kBricsCad{u"DEFUN", u"VLE-X"};

struct DiagnosticCase {
    const char* name;
    std::vector<TextView> sources;
    CheckTarget target;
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

TEST(LispDiagnostics, TargetLacksOnlyWhatItsListsLack)
{
    const std::vector<NameGroup> groups{NameGroup::Both, NameGroup::Neither, NameGroup::Own, NameGroup::NanoCadOnly};
    EXPECT_FALSE(targetLacksAny(groups, CheckTarget::NanoCad));
    EXPECT_TRUE(targetLacksAny(groups, CheckTarget::BricsCad));
    EXPECT_TRUE(targetLacksAny(groups, CheckTarget::Both));
}

}  // namespace
}  // namespace vantrel
