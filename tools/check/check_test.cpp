// vantrel-check as a user runs it: the built program over files written here, its exit
// status, standard output and standard error compared whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/platform/platform.h"
#include "vantrel/run_program.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;
using test::ProgramRun;
using test::runProgram;
using test::TempDir;

// Runs vantrel-check with args in directory `dir`, with `environment` ("NAME=value" items)
// added.
ProgramRun runCheck(const TempDir& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment = {})
{
    // The program starts inside `dir`, so tests can pass bare file names such as prog.lsp and
    // expect them back unchanged at the head of each diagnostic.
    ProgramRun run = runProgram(VANTREL_CHECK_PROGRAM, args, {.directory = dir.path(), .environment = environment});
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
    // The directory serves both as the working directory and, through withReference, as the
    // reference directory. A test may overwrite one of these files before it calls runCheck. DEFUN
    // and SETQ stand in both lists so that the forms that hold the sample code together add
    // nothing to the missing or unknown counts.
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
    // The reference option goes in front, so an option that a test leaves last in its arguments
    // stays last. Tests of the default lists, or of other lists, call runCheck without this
    // helper.
    std::vector<std::string> withReference(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--reference", dir.path().string()});
        return args;
    }
    TempDir dir;
};

TEST_F(VantrelCheck, ReportsEachCallLikeACompiler)
{
    const ProgramRun r = runCheck(dir, withReference({"prog.lsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "prog.lsp:2:12: error: vle-string-split is not in nanoCAD's function list (BricsCAD has it)\n"
              "prog.lsp:3:10: error: ncad-only is not in BricsCAD's function list (nanoCAD has it)\n"
              "prog.lsp:4:4: warning: lm:getattr is in neither function list and not defined in the checked files\n"
              "prog.lsp:5:16: error: Vle-String-Split is not in nanoCAD's function list (BricsCAD has it)\n"
              "1 file, 9 calls of 7 names: 1 missing from nanoCAD, 1 from BricsCAD, 1 unknown\n");
}

TEST_F(VantrelCheck, GlobalAssignmentsAreTaggedWarnings)
{
    dir.write("glob.lsp",
              ";; vantrel: global mode\n"
              "(setq shared 0)\n"
              "(defun c:go (a / b)\n"
              "  (setq b 1 pt (car a) shared 2 mode 3 *cfg* 4)\n"
              "  (foreach e a (setq e 0))\n"
              "  (defun-q inner () (setq pt 5)))\n");
    const std::string warnings =
        "glob.lsp:4:13: warning: pt is set in c:go but not declared local (add it after \"/\" in c:go's parameter "
        "list) [global]\n"
        "glob.lsp:6:27: warning: pt is set in inner but not declared local (add it after \"/\" in inner's parameter "
        "list) [global]\n";
    // The two unknown names are foreach and defun-q, which the fixture's short lists leave out.
    // They stay in this count even when -Wno-unknown hides their warnings, whereas the global
    // count is appended only while that kind is switched on.
    const std::string counts = "1 file, 8 calls of 5 names: 0 missing from nanoCAD, 0 from BricsCAD, 2 unknown";

    const ProgramRun plain = runCheck(dir, withReference({"glob.lsp", "-Wno-unknown"}));
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, warnings + counts + ", 2 global\n");

    // -Werror changes the exit status and nothing else: the text must equal the plain run's, with
    // the word "warning" kept. The options also stand before the file here and after it above, so
    // both orders are covered.
    const ProgramRun strict = runCheck(dir, withReference({"-Werror", "-Wno-unknown", "glob.lsp"}));
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, plain.err);

    // A kind that is switched off cannot fail the run: with both kinds of warning hidden, -Werror
    // leaves the status at 0.
    const ProgramRun quiet = runCheck(dir, withReference({"-Werror", "-Wno-unknown", "-Wno-global", "glob.lsp"}));
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, counts + "\n");

    // The table ends with a row for each global variable, which joins the functions that set it
    // with a comma: pt is set in c:go and inner. The function rows above it add up to the 8 calls
    // of the summary: 1 + 1 + 1 + 1 + 4.
    const ProgramRun listed = runCheck(dir, withReference({"--list", "glob.lsp"}));
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out,
              "car\tboth\t1\ndefun\tboth\t1\ndefun-q\tneither\t1\nforeach\tneither\t1\nsetq\tboth\t4\n"
              "pt\tglobal\tc:go,inner\n");
}

TEST_F(VantrelCheck, EveryKindIsTaggedCountedAndControlled)
{
    // The local list holds three separate cases: tmp is used but declared twice, left is never
    // used, and pt on the next line is set without being declared. The second tmp is reported at
    // its own column, 31, rather than at the first one's.
    dir.write("lib.lsp",
              "(defun c:draw (a b / tmp left tmp)\n"
              "  (setq tmp (car a) pt b))\n"
              "(defun twice (x) x)\n");
    // twice gets a second definition with another parameter count, so the call (twice 1) must
    // bring no arity error although it does not fit this later definition. (strcat) without
    // arguments brings none either.
    dir.write("main.lsp",
              "(defun twice (x y) x)\n"
              "(defun go ()\n"
              "  (c:draw 1 2 3) (c:draw 1 2) (twice 1)\n"
              "  (strcat))\n");
    // c:draw takes 2 arguments because the names after the slash are locals: (a b / tmp left tmp)
    // has two parameters. The call (c:draw 1 2) beside the wrong one shows that a correct count is
    // silent.
    const std::string arity =
        "main.lsp:3:4: error: c:draw takes 2 arguments, 3 given (defined at lib.lsp:1:8) [arity]\n";
    const std::string global = "lib.lsp:2:21: warning: pt is set in c:draw but not declared local (add it after \"/\" "
                               "in c:draw's parameter list) [global]\n";
    const std::string redefined =
        "main.lsp:1:8: warning: twice is redefined with 2 parameters (1 at lib.lsp:3:8); its calls are not checked "
        "[redefined]\n";
    const std::string unusedLeft = "lib.lsp:1:26: warning: left is declared local in c:draw but never used [unused]\n";
    const std::string unusedTwice =
        "lib.lsp:1:31: warning: tmp is declared twice in c:draw's parameter list [unused]\n";
    // The tags' own counts are appended to this text in a fixed order, global, arity, redefined,
    // unused, and a kind with nothing to report is left out.
    const std::string counts = "2 files, 10 calls of 6 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown";

    struct Row {
        const char* name;
        std::vector<std::string> options;
        int status;
        std::string err;
    };
    // Each expected text joins the messages in order of file and position, not of kind: in lib.lsp
    // 1:26, 1:31, then 2:21, and after them those of main.lsp. All rows expect status 1, since the
    // arity error remains when the warnings are switched off.
    const Row rows[] = {
        {"everything",
         {},
         1,
         unusedLeft + unusedTwice + global + redefined + arity + counts +
             ", 1 global, 1 arity, 1 redefined, 2 unused\n"},
        {"noWarnings", {"-Wno-global", "-Wno-unused", "-Wno-redefined"}, 1, arity + counts + ", 1 arity\n"},
        {"noUnused", {"-Wno-unused"}, 1, global + redefined + arity + counts + ", 1 global, 1 arity, 1 redefined\n"},
        {"noRedefined",
         {"-Wno-redefined"},
         1,
         unusedLeft + unusedTwice + global + arity + counts + ", 1 global, 1 arity, 2 unused\n"},
    };
    // The trace names the row in a failure message, as all rows share the same expectations below.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.options;
        args.push_back("lib.lsp");
        args.push_back("main.lsp");
        const ProgramRun r = runCheck(dir, withReference(args));
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err, row.err);
    }

    // A later file's definition is the redefinition: files are read in the order given.
    // Without the wrong call, the warnings alone leave the status 0, unless -Werror.
    dir.write("main.lsp", "(defun twice (x y) x)\n(defun go () (c:draw 1 2))\n");
    // Seven calls remain, four in lib.lsp and three in main.lsp. twice is still defined in both
    // files but no longer called, so the names are defun, setq, car and c:draw.
    const std::string fewer = "2 files, 7 calls of 4 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown";
    // The redefinition message can be reused as it is, because the first line of the new main.lsp
    // is the same and twice is still at 1:8.
    const std::string warnings = unusedLeft + unusedTwice + global + redefined;
    EXPECT_EQ(runCheck(dir, withReference({"lib.lsp", "main.lsp"})).status, 0);
    const ProgramRun strict = runCheck(dir, withReference({"-Werror", "lib.lsp", "main.lsp"}));
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, warnings + fewer + ", 1 global, 1 redefined, 2 unused\n");
    const ProgramRun quiet = runCheck(
        dir, withReference({"-Werror", "-Wno-global", "-Wno-unused", "-Wno-redefined", "lib.lsp", "main.lsp"}));
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, fewer + "\n");
}

// One run for a target. The arguments leave out the reference directory, which the test adds;
// `name` becomes part of the test's name.
struct TargetCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
};

// GoogleTest finds this overload through the argument's namespace. Without it a failing case would
// be shown as the raw bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

// Deriving from the fixture gives each row a fresh directory with the sample files, and
// WithParamInterface gives it GetParam().
class VantrelCheckTarget : public VantrelCheck, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(VantrelCheckTarget, ReportsOnlyWhatTheTargetLacks)
{
    const ProgramRun r = runCheck(dir, withReference(GetParam().args));
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
}

// The summary is the same for each target: it still counts what both lists lack, though the errors
// for the list that was not chosen are left out.
const std::string kSummary = "1 file, 9 calls of 7 names: 1 missing from nanoCAD, 1 from BricsCAD, 1 unknown\n";
const std::string kUnknown =
    "prog.lsp:4:4: warning: lm:getattr is in neither function list and not defined in the checked files\n";

// The rows use both spellings of the option, a separate value and one after "=". The unknown name
// is reported for either target, and as it is a mere warning, the last row ends with 0. The
// generated test names may hold letters, digits and underscores only, which the row names respect.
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

// Names are folded to lower case and sorted, so the two spellings of vle-string-split make one row
// with 2 calls. go2 gets the group "own" because prog.lsp defines it.
TEST_F(VantrelCheck, ListsEachNameWithItsGroupAndCalls)
{
    const ProgramRun r = runCheck(dir, withReference({"--list", "prog.lsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "car\tboth\t1\n"
              "defun\tboth\t2\n"
              "go2\town\t1\n"
              "lm:getattr\tneither\t1\n"
              "ncad-only\tnanoCAD only\t1\n"
              "setq\tboth\t1\n"
              "vle-string-split\tBricsCAD only\t2\n");
    // With --list the single diagnostics are not printed: standard error holds the summary alone.
    // The status still is 1, as two names are missing from one list or the other.
    EXPECT_EQ(r.err, kSummary);
}

// A file that cannot be read raises the status to 2 even though the rest has just a warning, and
// it is not counted: the summary says 1 file for three arguments.
TEST_F(VantrelCheck, FileThatCannotBeReadDoesNotStopTheOthers)
{
    dir.write("b.lsp", "(lm:x)");
    // A directory whose name ends in .lsp covers a path that exists but has no text to read,
    // beside the one that does not exist.
    fs::create_directory(dir.path() / "folder.lsp");
    const ProgramRun r = runCheck(dir, withReference({"missing.lsp", "folder.lsp", "b.lsp"}));
    EXPECT_EQ(r.status, 2);
#if defined(_WIN32)
    // The system's reasons are in the system's language: the file names and the rest only.
    EXPECT_EQ(r.err.rfind("vantrel-check: error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" missing.lsp: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" folder.lsp: "), std::string::npos) << r.err;
    // The leading line break makes sure that the diagnostic begins a line of its own after the two
    // errors.
    EXPECT_NE(r.err.find("\nb.lsp:1:2: warning: lm:x is in neither function list and not defined in the checked files\n"
                         "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n"),
              std::string::npos)
        << r.err;
#else
    EXPECT_EQ(r.err,
              "vantrel-check: error: missing.lsp: No such file or directory\n"
              "vantrel-check: error: folder.lsp: Is a directory\n"
              "b.lsp:1:2: warning: lm:x is in neither function list and not defined in the checked files\n"
              "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
#endif
}

TEST_F(VantrelCheck, ReadsUtf16AndNonAsciiNames)
{
    // "(関数 (car x))" as UTF-16 LE with its byte-order mark, in a file with a Japanese name.
    const std::u16string text = u"\n (関数 (car x))";
    // The mark FF FE is the byte order of little-endian UTF-16; the loop below must write the low
    // byte of each unit first to agree with it.
    std::string bytes = "\xFF\xFE";
    // One unit per character is enough here, since none of these characters needs a surrogate
    // pair. The text starts with a line break and a space, which puts the name at 2:3.
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    // The same name is needed twice: as UTF-8 bytes for the command line and the expected text,
    // and as a u8 literal for the path, so that creating the file does not depend on the Windows
    // code page.
    const std::string name = "ブロック.lsp";
    std::ofstream(dir.path() / fs::path(u8"ブロック.lsp"), std::ios::binary) << bytes;
    const ProgramRun r = runCheck(dir, withReference({name}));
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
    // Each pair of bytes is one character. No --encoding is given, so the result rests on the code
    // page checked above.
    dir.write("sjis.lsp", "(\x8A\xD6\x90\x94)");
    const ProgramRun r = runCheck(dir, withReference({"sjis.lsp"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "sjis.lsp:1:2: warning: 関数 is in neither function list and not defined in the checked files\n"
              "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
#else
    // "(関数)" in EUC-JP, read under a Japanese EUC locale.
    dir.write("euc.lsp", "(\xB4\xD8\xBF\xF4)");
    // localedef writes to the path it is given, so a private directory needs no rights over the
    // system's locales and vanishes with the test.
    TempDir locales;
    const fs::path locale = locales.path() / "ja_JP.eucJP";
    if (runProgram("localedef", {"-i", "ja_JP", "-f", "EUC-JP", locale.string()}).status != 0 || !fs::exists(locale))
        VANTREL_SKIP_WITHOUT_PACKAGE("locales", "localedef cannot build ja_JP.eucJP here");
    // LOCPATH tells the C library where to look for the compiled locale, and LC_ALL overrides the
    // other locale variables the test run may have inherited.
    const ProgramRun r =
        runCheck(dir, withReference({"euc.lsp"}), {"LOCPATH=" + locales.path().string(), "LC_ALL=ja_JP.eucJP"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "euc.lsp:1:2: warning: 関数 is in neither function list and not defined in the checked files\n"
              "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n");
    // The same bytes under a UTF-8 locale are not UTF-8: each becomes U+FFFD.
    const ProgramRun utf8 = runCheck(dir, withReference({"euc.lsp"}), {"LC_ALL=C.UTF-8"});
    // The prefix is 22 bytes of file name, position and label, then the three bytes of U+FFFD. It
    // shows how the first byte, B4, is read: it cannot begin a UTF-8 sequence.
    EXPECT_EQ(utf8.err.substr(0, 25), "euc.lsp:1:2: warning: \xEF\xBF\xBD");
#endif
}

TEST_F(VantrelCheck, FaultsOfTheSourceAreErrors)
{
    dir.write("bad.lsp", "(car x))\n(defun f ()\n  (car \"y)\n(car z)");
    const ProgramRun r = runCheck(dir, withReference({"bad.lsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "bad.lsp:1:8: error: ')' without a matching '('\n"
              "bad.lsp:2:1: error: '(' without a matching ')'; one is likely missing before the '(' at 4:1\n"
              "bad.lsp:3:8: error: string is not closed\n"
              "1 file, 4 calls of 2 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown\n");
}

TEST_F(VantrelCheck, TooManyFaultsStopTheFile)
{
    // All the faults are on one line, so the limit is per fault and not per line. After 20 of them
    // the file is given up: the call at its end is not counted, yet the file itself is, and the
    // status is 1.
    dir.write("bad.lsp", std::string(100'000, ')') + "(car x)");
    const ProgramRun r = runCheck(dir, withReference({"bad.lsp"}));
    EXPECT_EQ(r.status, 1);
    std::string expected;
    for (int i = 1; i <= 20; ++i)
        expected += "bad.lsp:1:" + std::to_string(i) + ": error: ')' without a matching '('\n";
    EXPECT_EQ(r.err,
              expected +
                  "bad.lsp: too many faults; the rest is not checked\n"
                  "1 file, 0 calls of 0 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown\n");
}

TEST_F(VantrelCheck, DiagnosticsSortedByFile)
{
    // The files are given as b then a and reported as a then b. The order of the arguments still
    // matters for which definition counts as the redefinition.
    dir.write("b.lsp", "(lm:b)");
    dir.write("a.lsp", "(lm:a)");
    const ProgramRun r = runCheck(dir, withReference({"b.lsp", "a.lsp"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "a.lsp:1:2: warning: lm:a is in neither function list and not defined in the checked files\n"
              "b.lsp:1:2: warning: lm:b is in neither function list and not defined in the checked files\n"
              "2 files, 2 calls of 2 names: 0 missing from nanoCAD, 0 from BricsCAD, 2 unknown\n");
}

// `problem` is the middle of the expected text: the test adds the program's prefix before it and
// the usage lines after it.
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

// The arguments go to runCheck without a reference directory. Comparing standard error whole also
// proves that one problem is reported and that no file is checked after it.
TEST_P(VantrelCheckUsage, NamesTheProblemAndExitsWith2)
{
    const ProgramRun r = runCheck(dir, GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "vantrel-check: error: " + GetParam().problem +
                  "\n"
                  "usage: vantrel-check [--target nanocad|bricscad|both] [--reference DIR] [--encoding ENC] [--list] "
                  "FILE...\n");
}

// The rows without a value put the option last, so that nothing follows it to be taken as one.
// 99999 has the form of a code page number but gets the same message as a wrong word. The last row
// expects the escape character as the four characters \x1B, so that an argument cannot send
// control sequences to the terminal.
INSTANTIATE_TEST_SUITE_P(
    Cli, VantrelCheckUsage,
    ::testing::Values(UsageCase{"noFiles", {"--list"}, "no files to check"},
                      UsageCase{"unknownOption", {"--fast", "prog.lsp"}, "unknown option '--fast'"},
                      UsageCase{"unknownTarget",
                                {"--target", "autocad", "prog.lsp"},
                                "unknown target 'autocad' (nanocad, bricscad or both)"},
                      UsageCase{"targetWithoutValue", {"prog.lsp", "--target"}, "--target needs a value"},
                      UsageCase{"unknownEncoding",
                                {"--encoding", "latin", "prog.lsp"},
                                "unknown encoding 'latin' (utf-8, utf-16le, utf-16be, ansi or a code page number)"},
                      UsageCase{"unknownCodePage",
                                {"--encoding=99999", "prog.lsp"},
                                "unknown encoding '99999' (utf-8, utf-16le, utf-16be, ansi or a code page number)"},
                      UsageCase{"encodingWithoutValue", {"prog.lsp", "--encoding"}, "--encoding needs a value"},
                      UsageCase{"controlsEscaped", {"--fast\x1B[31m", "prog.lsp"}, "unknown option '--fast\\x1B[31m'"}),
    [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

TEST_F(VantrelCheck, MissingFunctionListIsAnError)
{
    TempDir empty;
    const ProgramRun r = runCheck(dir, {"--reference", empty.path().string(), "--target", "nanocad", "prog.lsp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "vantrel-check: error: no nanoCAD function list: " +
                  toUtf8(platform::pathText(empty.path() / "NcadFuncList.txt")) + " is missing or empty\n");
}

TEST_F(VantrelCheck, ReadsTheListsBesideTheProgramByDefault)
{
    // The build puts the sample lists beside the program: no --reference is needed.
    const fs::path beside = fs::path(VANTREL_CHECK_PROGRAM).parent_path();
    // Comparing the bytes with the samples catches a copy that the build left out of date, which
    // the short check below could miss.
    EXPECT_EQ(fileBytes(beside / "NcadFuncList.txt"), fileBytes(fs::path(VANTREL_SAMPLE_DIR) / "NcadFuncList.txt"));
    EXPECT_EQ(fileBytes(beside / "BcadAtomsFamily.txt"),
              fileBytes(fs::path(VANTREL_SAMPLE_DIR) / "BcadAtomsFamily.txt"));
    dir.write("plain.lsp", "(strcat (car x))");
    const ProgramRun r = runCheck(dir, {"plain.lsp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "1 file, 2 calls of 2 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown\n");
}

TEST_F(VantrelCheck, ReadsOnlyTheTwoFunctionLists)
{
    // A constants file that cannot be decoded is not the check's concern.
    dir.write("Vantrel.txt", "\xEF\xBB\xBF\xFF");
    dir.write("plain.lsp", "(car x)");
    const ProgramRun r = runCheck(dir, withReference({"plain.lsp"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown\n");
}

TEST_F(VantrelCheck, FunctionListThatCannotBeDecodedIsNamed)
{
    // The literal is split after the mark because C and A are hexadecimal digits: written
    // together, \xBFCA would be read as one escape. The write replaces the list that SetUp made.
    dir.write("NcadFuncList.txt",
              "\xEF\xBB\xBF"
              "CAR\xFF\r\n");
    const ProgramRun r = runCheck(dir, withReference({"prog.lsp"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "vantrel-check: error: " + toUtf8(platform::pathText(dir.path() / "NcadFuncList.txt")) +
                  ": No mapping for the Unicode character exists in the target multi-byte code page\n");
}

// The LISP recipes of the docs' page on the reference files, in their order.
std::vector<std::string> referenceFileRecipes()
{
    // The page is read as bytes, and the opening fence is searched for with a plain line feed
    // after it.
    const std::string page = fileBytes(VANTREL_REFERENCE_FILES_DOC);
    std::vector<std::string> recipes;
    const std::string open = "```lisp\n";
    // Each round steps past the opening fence, takes the text up to the next fence and goes on
    // from there. The closing fence cannot be taken for an opening one, as "lisp" does not follow
    // it. Were a fence left open, the recipe would run to the end of the page and the search from
    // npos would end the loop.
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const std::size_t close = page.find("```", at);
        recipes.push_back(page.substr(at, close - at));
        at = close;
    }
    return recipes;
}

TEST_F(VantrelCheck, ReadmeRecipesCallOnlyFunctionsBothListsHold)
{
    const std::vector<std::string> recipes = referenceFileRecipes();
    // An assertion that stops the test, because the lines below index the two recipes. The texts
    // looked for next pin their order: the first recipe prints one list with prin1, the second
    // writes a line per name.
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_NE(recipes[0].find("(prin1 (reverse names) file)"), std::string::npos) << recipes[0];
    EXPECT_NE(recipes[1].find("(write-line (strcase (vl-symbol-name sym)) file)"), std::string::npos) << recipes[1];
    dir.write("bricscad.lsp", recipes[0]);
    dir.write("nanocad.lsp", recipes[1]);
    // No reference directory is given, so the recipes are checked against the lists beside the
    // program rather than the fixture's few names.
    const ProgramRun r = runCheck(dir, {"--list", "bricscad.lsp", "nanocad.lsp"});
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    // A name in one list only, in neither, or defined by the recipe itself would show another
    // group here and fail.
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find("\tboth\t"), std::string::npos) << line;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

TEST_F(VantrelCheck, ListsAsTheRecipesWriteThemReadBack)
{
    // prin1 of the names' list, with no line break after it; write-line's lines.
    TempDir lists;
    // The lists are in a directory of their own, away from those of SetUp. ACET-STR-FORMAT comes
    // last in both, so losing the final name would turn its call into an error and change the
    // counts.
    lists.write("BcadAtomsFamily.txt", "(\"VLE-X\" \"CAR\" \"ACET-STR-FORMAT\")");
    lists.write("NcadFuncList.txt", "CAR\r\nNCAD-ONLY\r\nACET-STR-FORMAT\r\n");
    dir.write("uses.lsp", "(vle-x (car (ncad-only)) (acet-str-format))");
    const ProgramRun r = runCheck(dir, {"--reference", lists.path().string(), "uses.lsp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "uses.lsp:1:2: error: vle-x is not in nanoCAD's function list (BricsCAD has it)\n"
              "uses.lsp:1:14: error: ncad-only is not in BricsCAD's function list (nanoCAD has it)\n"
              "1 file, 4 calls of 4 names: 1 missing from nanoCAD, 1 from BricsCAD, 0 unknown\n");
}

// A file as bytes, how it is read, and what the check says of it.
struct FileCase {
    // Also compared in the test to skip rows that Windows cannot run, so renaming a row means
    // changing the text there too.
    const char* name;
    std::string file;  // the file's name
    // Rows with zero bytes must build this with an explicit length, since a plain literal would
    // end at the first zero.
    std::string bytes;
    std::vector<std::string> options;
    int status;
    std::string err;
};

void PrintTo(const FileCase& c, std::ostream* out)
{
    *out << c.name;
}

class VantrelCheckFile : public VantrelCheck, public ::testing::WithParamInterface<FileCase> {};

TEST_P(VantrelCheckFile, ReadsItAsTheUserSays)
{
    const FileCase& c = GetParam();
#if defined(_WIN32)
    // The string_view makes this a comparison of text; two char pointers would be compared by
    // address.
    if (c.name == std::string_view("fileNameControlsEscaped"))
        GTEST_SKIP() << "Windows file names hold no control characters";
    if (c.name == std::string_view("shiftJisInUtf8Locale"))
        GTEST_SKIP()
            << "LC_ALL does not make a Windows program's ANSI code page UTF-8 (Wine gives it 1252 for C.UTF-8)";
#endif
    // Binary mode keeps the bytes exact: text mode on Windows would put a carriage return before a
    // line feed, which breaks UTF-16.
    std::ofstream(dir.path() / fs::path(fromUtf8(c.file)), std::ios::binary) << c.bytes;
    std::vector<std::string> args = c.options;
    args.push_back(c.file);
    // The locale is fixed so that a row without --encoding gives the same result whatever locale
    // the tests are run in.
    const ProgramRun r = runCheck(dir, withReference(args), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
}

// "(x)" as UTF-16 without a mark.
const std::string kLittleX("(\0x\0)\0", 6);
// High byte first: 00 28, 00 78, 00 29. The length 6 keeps the zero bytes, the first of which
// would otherwise leave the string empty.
const std::string kBigX("\0(\0x\0)", 6);
// Rows put the file name and a colon before this. The column is 2 in either byte order, as columns
// count characters and not bytes.
const std::string kOneUnknownX = "1:2: warning: x is in neither function list and not defined in the checked files\n"
                                 "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n";
// For files that were refused: they are left out of the count of files, and the summary is still
// printed.
const std::string kNothingRead = "0 files, 0 calls of 0 names: 0 missing from nanoCAD, 0 from BricsCAD, 0 unknown\n";
// "(関数)" in Shift_JIS.
const std::string kShiftJis = "(\x8A\xD6\x90\x94)";
const std::string kUnknownKansu =
    "1:2: warning: 関数 is in neither function list and not defined in the checked files\n"
    "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n";

// utf16Named has a seventh byte, half a unit, and is still accepted. In shiftJisInUtf8Locale, 8A
// and 94 cannot begin a UTF-8 sequence and become U+FFFD, while D6 90 happens to be a valid pair
// and stays. A bad byte is replaced like this only without a mark: after one, badUtf8AfterMark
// refuses the file. One zero byte amid plain text, as in nulInText, means binary and not UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Cli, VantrelCheckFile,
    ::testing::Values(
        FileCase{"utf16LittleEndianGuessed", "le.lsp", kLittleX, {}, 0, "le.lsp:" + kOneUnknownX},
        FileCase{"utf16BigEndianGuessed", "be.lsp", kBigX, {}, 0, "be.lsp:" + kOneUnknownX},
        FileCase{"utf16Named",
                 "le.lsp",
                 std::string("(\0x\0)\0", 6) + "\n",
                 {"--encoding", "utf-16le"},
                 0,
                 "le.lsp:" + kOneUnknownX},
        FileCase{"utf16WithJapaneseGuessed",
                 "ja.lsp",
                 std::string("(\0\xA2\x95x\0)\0", 8),
                 {},
                 0,
                 "ja.lsp:1:2: warning: 関x is in neither function list and not defined in the checked files\n"
                 "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n"},
        FileCase{"shiftJisByCodePage", "sjis.lsp", kShiftJis, {"--encoding", "932"}, 0, "sjis.lsp:" + kUnknownKansu},
        FileCase{"shiftJisInUtf8Locale",
                 "sjis.lsp",
                 kShiftJis,
                 {},
                 0,
                 "sjis.lsp:1:2: warning: \xEF\xBF\xBD\xD6\x90\xEF\xBF\xBD is in neither function list "
                 "and not defined in the checked files\n"
                 "1 file, 1 call of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown\n"},
        FileCase{"markWinsOverEncoding",
                 "mark.lsp",
                 "\xEF\xBB\xBF(x)",
                 {"--encoding", "utf-16be"},
                 0,
                 "mark.lsp:" + kOneUnknownX},
        FileCase{"binary",
                 "tool.lsp",
                 std::string("MZ\x90\0\x03\0\0\0", 8),
                 {},
                 2,
                 "vantrel-check: error: tool.lsp: binary file, not checked\n" + kNothingRead},
        FileCase{"nulInText",
                 "zero.lsp",
                 std::string("(car\0 x)", 8),
                 {},
                 2,
                 "vantrel-check: error: zero.lsp: binary file, not checked\n" + kNothingRead},
        FileCase{"badUtf8AfterMark",
                 "bad.lsp",
                 "\xEF\xBB\xBF(x \xFF)",
                 {},
                 2,
                 "vantrel-check: error: bad.lsp: No mapping for the Unicode character exists in the target "
                 "multi-byte code page\n" +
                     kNothingRead},
        FileCase{"fileNameControlsEscaped", "a\nb\x1B.lsp", "(x)", {}, 0, "a\\nb\\x1B.lsp:" + kOneUnknownX}),
    [](const ::testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

#if !defined(_WIN32)
// A run under a cap on its address space: its exit status, the number of lines on standard
// error and the last of them. Standard error goes through a file, as it may be hundreds of
// megabytes.
struct LimitedRun {
    // Stays at -1 until runLimited fills it in.
    int status = -1;
    std::size_t lines = 0;
    std::string last;
};

LimitedRun runLimited(const TempDir& dir, const std::vector<std::string>& args, std::size_t kibibytes)
{
    const TempDir errors;
    const fs::path err = errors.path() / "stderr.txt";
    // The limit is passed on in bytes, hence the factor; callers give KiB, so 200 * 1024 means 200
    // MiB.
    const ProgramRun r = runProgram(VANTREL_CHECK_PROGRAM, args,
                                    {.directory = dir.path(), .errorFile = err, .addressSpace = kibibytes * 1024});
    LimitedRun run;
    run.status = r.status;
    std::ifstream in(err, std::ios::binary);
    // Reading line by line keeps just the latest one in the test's own memory, however long the
    // output is.
    for (std::string line; std::getline(in, line); ++run.lines)
        run.last = line;
    return run;
}

constexpr std::size_t kMiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above; Clang answers through __has_feature. That test is nested,
// because a compiler without __has_feature could not parse the call even behind a defined() in the
// same condition.
#define VANTREL_CHECK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_CHECK_ASAN 1
#endif
#endif

TEST_F(VantrelCheck, MillionsOfDiagnosticsFitInBoundedMemory)
{
#if defined(VANTREL_CHECK_ASAN)
    // AddressSanitizer reserves a huge range of addresses for its shadow memory, far beyond these
    // limits.
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
    // 20 MB of calls of a name in neither list: 2,995,931 warnings, each written as its file's
    // check ends rather than held as text to the end.
    std::string bytes;
    // Each call takes 7 bytes with its line break, and 20 MiB is 20,971,520 bytes, so 2,995,931
    // whole calls fit, with 3 bytes to spare.
    while (bytes.size() + 7 <= 20 * kMiB)
        bytes += "(lm:x)\n";
    dir.write("many.lsp", bytes);
    const std::size_t calls = bytes.size() / 7;
    // A warning line is over 90 bytes long, so all of them together pass 260 MB: a program that
    // kept them as text could not stay under 200 MiB.
    const LimitedRun r = runLimited(dir, withReference({"many.lsp"}), 200 * 1024);
    EXPECT_EQ(r.status, 0);
    // One line for each call and one for the summary.
    EXPECT_EQ(r.lines, calls + 1);
    EXPECT_EQ(r.last, "1 file, 2,995,931 calls of 1 name: 0 missing from nanoCAD, 0 from BricsCAD, 1 unknown");
    // Ties the number written out in the summary above to the size of the file made here.
    EXPECT_EQ(calls, 2995931u);
}

TEST_F(VantrelCheck, OutOfMemoryNamesTheFile)
{
#if defined(VANTREL_CHECK_ASAN)
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
    // 64 MB of text needs 128 MB once decoded, beside its bytes: more than the 96 MiB allowed.
    dir.write("big.lsp", std::string(64 * kMiB, 'a'));
    // prog.lsp comes first and has errors of its own, yet a single line is expected: running out
    // of memory on the second file ends the run before any diagnostic or summary is written.
    const LimitedRun r = runLimited(dir, withReference({"prog.lsp", "big.lsp"}), 96 * 1024);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.lines, 1u);
    EXPECT_EQ(r.last, "vantrel-check: big.lsp: out of memory");
}
#endif

}  // namespace
}  // namespace vantrel
