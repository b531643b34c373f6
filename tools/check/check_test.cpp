// vantrel-check as a user runs it: the built program over files written here, its exit
// status, standard output and standard error compared whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel/error.h"
#include "vantrel/platform.h"
#include "vantrel/test_support.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct CheckRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs vantrel-check with args (each quoted), in directory `cwd`, with `environment`
// ("NAME=value" items) added.
CheckRun runCheck(const TempDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {})
{
    const fs::path program = fs::path(VANTREL_CHECK_PROGRAM);
    const fs::path out = dir.path() / "stdout.txt";
    const fs::path err = dir.path() / "stderr.txt";
    CheckRun run;
#if defined(_WIN32)
    for (const std::string& variable : environment)
        ::_wputenv(reinterpret_cast<const wchar_t*>(fromUtf8(variable).c_str()));
    std::wstring command = L"\"\"" + program.wstring() + L"\"";
    for (const std::string& arg : args)
        command += L" \"" + fs::path(reinterpret_cast<const wchar_t*>(fromUtf8(arg).c_str())).wstring() + L"\"";
    command += L" >\"" + out.wstring() + L"\" 2>\"" + err.wstring() + L"\"\"";
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    run.status = ::_wsystem(command.c_str());
    fs::current_path(previous);
#else
    std::string command = "cd '" + dir.path().string() + "' && env";
    for (const std::string& variable : environment)
        command += " '" + variable + "'";
    command += " '" + program.string() + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = readBytes(out);
    run.err = readBytes(err);
#if defined(_WIN32)
    // Standard output and error are text streams there: each line ends in CR LF.
    std::erase(run.out, '\r');
    std::erase(run.err, '\r');
#endif
    return run;
}

// Reference files with a few names: CAR, STRCAT and VLA-GET-NAME in both lists, NCAD-ONLY
// in nanoCAD's, VLE-STRING-SPLIT in BricsCAD's.
class VantrelCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("NcadFuncList.txt", "CAR\r\nSTRCAT\r\nVLA-GET-NAME\r\nNCAD-ONLY\r\nDEFUN\r\nSETQ\r\n");
        dir.write("BcadAtomsFamily.txt",
                  "(\"CAR\" \"STRCAT\" \"VLA-GET-NAME\" \"VLE-STRING-SPLIT\" \"DEFUN\" \"SETQ\")\r\n");
        dir.write("prog.lsp",
                  "(defun c:go (/ s)\n"
                  "  (setq s (vle-string-split \",\" \"a,b\"))\n"
                  "\t(ncad-only (car s))\n"
                  "  (lm:getattr s) (go2))\n"
                  "(defun go2 () (Vle-String-Split \";\" \"\"))\n");
        // Calls that nanoCAD's list has, and one name in neither list.
        dir.write("ok.lsp", "(car (typo)) (strcat)");
    }
    std::vector<std::string> withReference(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--reference", dir.path().string()});
        return args;
    }
    TempDir dir;
};

TEST_F(VantrelCheck, ReportsEachCallLikeACompiler)
{
    const CheckRun r = runCheck(dir, withReference({"prog.lsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "prog.lsp:2:12: error: vle-string-split is not in nanoCAD's function list (BricsCAD has it)\n"
              "prog.lsp:3:10: error: ncad-only is not in BricsCAD's function list (nanoCAD has it)\n"
              "prog.lsp:4:4: warning: lm:getattr is in neither function list and not defined in the checked files\n"
              "prog.lsp:5:16: error: Vle-String-Split is not in nanoCAD's function list (BricsCAD has it)\n"
              "1 file, 9 calls of 7 names: 1 missing from nanoCAD, 1 from BricsCAD, 1 unknown\n");
}

struct TargetCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
};

void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

class VantrelCheckTarget : public VantrelCheck, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(VantrelCheckTarget, ReportsOnlyWhatTheTargetLacks)
{
    const CheckRun r = runCheck(dir, withReference(GetParam().args));
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
}

const std::string kSummary = "1 file, 9 calls of 7 names: 1 missing from nanoCAD, 1 from BricsCAD, 1 unknown\n";
const std::string kUnknown =
    "prog.lsp:4:4: warning: lm:getattr is in neither function list and not defined in the checked files\n";

INSTANTIATE_TEST_SUITE_P(
    Cli, VantrelCheckTarget,
    ::testing::Values(
        TargetCase{"nanocad",
                   {"--target", "nanocad", "prog.lsp"},
                   1,
                   "prog.lsp:2:12: error: vle-string-split is not in nanoCAD's function list (BricsCAD has it)\n" +
                       kUnknown +
                       "prog.lsp:5:16: error: Vle-String-Split is not in nanoCAD's function list (BricsCAD has it)\n" +
                       kSummary},
        TargetCase{"bricscad",
                   {"--target=bricscad", "prog.lsp"},
                   1,
                   "prog.lsp:3:10: error: ncad-only is not in BricsCAD's function list (nanoCAD has it)\n" + kUnknown +
                       kSummary},
        TargetCase{"nothingMissing",
                   {"--target", "nanocad", "ok.lsp"},
                   0,
                   "ok.lsp:1:7: warning: typo is in neither function list and not defined in the checked files\n"
                   "1 file, 3 calls of 3 names: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n"}),
    [](const ::testing::TestParamInfo<TargetCase>& row) { return std::string(row.param.name); });

TEST_F(VantrelCheck, ListsEachNameWithItsGroupAndCalls)
{
    const CheckRun r = runCheck(dir, withReference({"--list", "prog.lsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "car\tboth\t1\n"
              "defun\tboth\t2\n"
              "go2\town\t1\n"
              "lm:getattr\tneither\t1\n"
              "ncad-only\tnanoCAD only\t1\n"
              "setq\tboth\t1\n"
              "vle-string-split\tBricsCAD only\t2\n");
    EXPECT_EQ(r.err, kSummary);
}

TEST_F(VantrelCheck, FileThatCannotBeReadDoesNotStopTheOthers)
{
    dir.write("b.lsp", "(lm:x)");
    fs::create_directory(dir.path() / "folder.lsp");
    const CheckRun r = runCheck(dir, withReference({"missing.lsp", "folder.lsp", "b.lsp"}));
    EXPECT_EQ(r.status, 2);
#if defined(_WIN32)
    // The system's reasons are in the system's language: the file names and the rest only.
    EXPECT_EQ(r.err.rfind("vantrel-check: error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" missing.lsp "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" folder.lsp "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nb.lsp:1:2: warning: lm:x is in neither function list and not defined in the checked files\n"
                         "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n"),
              std::string::npos)
        << r.err;
#else
    const std::string missing = toUtf8(fileOpenError(u"missing.lsp", u"No such file or directory").message());
    const std::string folder = toUtf8(fileOpenError(u"folder.lsp", u"Is a directory").message());
    EXPECT_EQ(r.err,
              "vantrel-check: error: " + missing + "\n" + "vantrel-check: error: " + folder + "\n" +
                  "b.lsp:1:2: warning: lm:x is in neither function list and not defined in the checked files\n" +
                  "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
#endif
}

TEST_F(VantrelCheck, ReadsUtf16AndNonAsciiNames)
{
    // "(関数 (car x))" as UTF-16 LE with its byte-order mark, in a file with a Japanese name.
    const std::u16string text = u"\n (関数 (car x))";
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    const std::string name = "ブロック.lsp";
    std::ofstream(dir.path() / fs::path(u8"ブロック.lsp"), std::ios::binary) << bytes;
    const CheckRun r = runCheck(dir, withReference({name}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              name +
                  ":2:3: warning: 関数 is in neither function list and not defined in the checked files\n"
                  "1 file, 2 calls of 2 names: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
}

TEST_F(VantrelCheck, ReadsAFileWithoutMarkInTheAnsiCodePage)
{
#if defined(_WIN32)
    // "(関数)" in Shift_JIS, read where the ANSI code page is 932: under Wine, with
    // LC_ALL=ja_JP.UTF-8, as the test check_cli_ansi_932 runs this one.
    if (::GetACP() != 932)
        GTEST_SKIP() << "the ANSI code page here is " << ::GetACP() << ", not 932 (check_cli_ansi_932 runs it)";
    dir.write("sjis.lsp", "(\x8A\xD6\x90\x94)");
    const CheckRun r = runCheck(dir, withReference({"sjis.lsp"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "sjis.lsp:1:2: warning: 関数 is in neither function list and not defined in the checked files\n"
              "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
#else
    // "(関数)" in EUC-JP, read under a Japanese EUC locale.
    dir.write("euc.lsp", "(\xB4\xD8\xBF\xF4)");
    TempDir locales;
    const std::string command =
        "localedef -i ja_JP -f EUC-JP '" + (locales.path() / "ja_JP.eucJP").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(locales.path() / "ja_JP.eucJP"))
        VANTREL_SKIP_WITHOUT_PACKAGE("locales", "localedef cannot build ja_JP.eucJP here");
    const CheckRun r =
        runCheck(dir, withReference({"euc.lsp"}), {"LOCPATH=" + locales.path().string(), "LC_ALL=ja_JP.eucJP"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "euc.lsp:1:2: warning: 関数 is in neither function list and not defined in the checked files\n"
              "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
    // The same bytes under a UTF-8 locale are not UTF-8: each becomes U+FFFD.
    const CheckRun utf8 = runCheck(dir, withReference({"euc.lsp"}), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(utf8.err.substr(0, 25), "euc.lsp:1:2: warning: \xEF\xBF\xBD");
#endif
}

TEST_F(VantrelCheck, FaultsOfTheSourceAreErrors)
{
    dir.write("bad.lsp", "(car x))\n(defun f ()\n  (car \"y)\n(car z)");
    const CheckRun r = runCheck(dir, withReference({"bad.lsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "bad.lsp:1:8: error: ')' without a matching '('\n"
              "bad.lsp:3:11: error: string starting at 3:8 is not closed\n"
              "bad.lsp:4:1: error: list starting at 2:1 is not closed\n"
              "1 file, 4 calls of 2 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown\n");
}

TEST_F(VantrelCheck, DiagnosticsSortedByFile)
{
    dir.write("b.lsp", "(lm:b)");
    dir.write("a.lsp", "(lm:a)");
    const CheckRun r = runCheck(dir, withReference({"b.lsp", "a.lsp"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "a.lsp:1:2: warning: lm:a is in neither function list and not defined in the checked files\n"
              "b.lsp:1:2: warning: lm:b is in neither function list and not defined in the checked files\n"
              "2 files, 2 calls of 2 names: 0 missing from nanoCAD, 0 from BricsCAD, 2 unknown\n");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string problem;
};

void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

class VantrelCheckUsage : public VantrelCheck, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(VantrelCheckUsage, NamesTheProblemAndExitsWith2)
{
    const CheckRun r = runCheck(dir, GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "vantrel-check: error: " + GetParam().problem +
                  "\n"
                  "usage: vantrel-check [--target nanocad|bricscad|both] [--reference DIR] [--list] FILE...\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, VantrelCheckUsage,
    ::testing::Values(UsageCase{"noFiles", {"--list"}, "no files to check"},
                      UsageCase{"unknownOption", {"--fast", "prog.lsp"}, "unknown option '--fast'"},
                      UsageCase{"unknownTarget",
                                {"--target", "autocad", "prog.lsp"},
                                "unknown target 'autocad' (nanocad, bricscad or both)"},
                      UsageCase{"targetWithoutValue", {"prog.lsp", "--target"}, "--target needs a value"}),
    [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

TEST_F(VantrelCheck, MissingFunctionListIsAnError)
{
    TempDir empty;
    const CheckRun r = runCheck(dir, {"--reference", empty.path().string(), "--target", "nanocad", "prog.lsp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "vantrel-check: error: no nanoCAD function list: " +
                  toUtf8(platform::pathText(empty.path() / "NcadFuncList.txt")) + " is missing or empty\n");
}

TEST_F(VantrelCheck, ReadsTheListsBesideTheProgramByDefault)
{
    const fs::path beside = fs::path(VANTREL_CHECK_PROGRAM).parent_path();
    if (fs::exists(beside / "NcadFuncList.txt") || fs::exists(beside / "BcadAtomsFamily.txt"))
        GTEST_SKIP() << "function lists lie beside the program";
    const CheckRun r = runCheck(dir, {"prog.lsp"});
    EXPECT_EQ(r.status, 2);
#if defined(_WIN32)
    // There the program finds its folder as a drive path, the test as the build's own.
    EXPECT_EQ(r.err.rfind("vantrel-check: error: no nanoCAD function list: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\\NcadFuncList.txt is missing or empty\n"), std::string::npos) << r.err;
#else
    EXPECT_NE(r.err.find("no nanoCAD function list: " + toUtf8(platform::pathText(beside / "NcadFuncList.txt"))),
              std::string::npos)
        << r.err;
#endif
}

}  // namespace
}  // namespace vantrel
