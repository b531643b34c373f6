// runProgram over a program that prints what it was started with: arguments that a shell or
// a badly quoted command line would split or change, the working directory, the
// environment, standard input, the exit status and a program that is not there.

#include "vantrel/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel/test_support.h"

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>
#else
#include <csignal>
#endif

namespace vantrel::test {
namespace {

namespace fs = std::filesystem;

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ArgumentsCase& c, std::ostream* out)
{
    *out << c.name;
}

const ArgumentsCase kArgumentRows[] = {
    {"plain", {"a", "-o", "--target=nanocad"}},
    {"spacesAndTabs", {"two words", " lead", "trail ", "a\tb"}},
    {"empty", {"", "x", ""}},
    {"quotes", {"\"", "say \"hi\"", "\"\"", "a\"b"}},
    {"backslashes", {"C:\\dir\\", "a\\\\b", "\\\"", "end\\\\", "sp ace\\"}},
    {"shellCharacters", {"$HOME", "a;b", "a|b", "*", "`x`", "%PATH%", "'q'", "a>b"}},
    {"nonAscii", {"ブロック.lsp", "関数 x"}},
};

class RunProgramArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(RunProgramArguments, ReachTheProgramUnchanged)
{
    std::string expected;
    for (const std::string& a : GetParam().arguments)
        expected += "[" + a + "]\n";
    const ProgramRun r = runProgram(VANTREL_PRINT_RUN, GetParam().arguments);
    EXPECT_EQ(r.status, 0);
    // The program prints its arguments before the "cwd " line, so the part up to there is
    // compared: the row "empty" must give [], [x] and [] on three lines. An argument containing
    // "cwd " would cut this short.
    EXPECT_EQ(r.out.substr(0, r.out.find("cwd ")), expected);
}

#if defined(_WIN32)
// Checks the command line against the system's own parser, with no child started, so a quoting
// mistake shows apart from a fault in launching.
TEST_P(RunProgramArguments, SplitBackByCommandLineToArgvW)
{
    std::vector<std::wstring> wide;
    for (const std::string& a : GetParam().arguments) {
        const Text text = fromUtf8(a);
        wide.emplace_back(reinterpret_cast<const wchar_t*>(text.data()), text.size());
    }
    const std::wstring line = windowsCommandLine(L"C:\\tools\\x.exe", wide);
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    // Item 0 is the program, so the arguments start at 1. They are copied before LocalFree
    // releases the array.
    std::vector<std::wstring> back(split + 1, split + count);
    EXPECT_EQ(std::wstring(split[0]), L"C:\\tools\\x.exe");
    ::LocalFree(split);
    EXPECT_EQ(back, wide);
}
#endif

INSTANTIATE_TEST_SUITE_P(Rows, RunProgramArguments, ::testing::ValuesIn(kArgumentRows), RowName());

TEST(RunProgram, InTheDirectoryWithTheEnvironmentAndInputGiven)
{
    TempDir dir;
    // The variable set here is replaced, not given twice.
#if defined(_WIN32)
    ::_wputenv(L"VANTREL_PROBE=inherited");
#else
    ::setenv("VANTREL_PROBE", "inherited", 1);
#endif
    // The value given=1 shows that only the first '=' ends the name. The input's length, 19, is
    // spelled out because a string built from the literal alone would stop at the first NUL; its
    // \r\n and NULs would reveal any text-mode translation or cut on the way.
    const ProgramRun r = runProgram(VANTREL_PRINT_RUN, {"x"},
                                    {.directory = dir.path(),
                                     .environment = {"VANTREL_PROBE=given=1", "VANTREL_EXIT=3"},
                                     .input = std::string("line 1\r\nline 2\0end\0", 19)});
    EXPECT_EQ(r.status, 3);
    const std::size_t cwd = r.out.find("cwd ") + 4;
    const std::size_t end = r.out.find('\n', cwd);
    // Compares the folders themselves, not their spelling: the child reports a resolved path,
    // which may differ from the one it was given.
    EXPECT_TRUE(fs::equivalent(fs::path(r.out.substr(cwd, end - cwd)), dir.path())) << r.out;
    EXPECT_EQ(r.out.substr(end + 1), "VANTREL_PROBE given=1\n");
    EXPECT_EQ(r.err, std::string("line 1\r\nline 2\0end\0", 19));
    // Without them: this process's directory and environment, an empty standard input.
    const ProgramRun plain = runProgram(VANTREL_PRINT_RUN, {});
    EXPECT_EQ(plain.status, 0);
    // Relies on the variable set in this process at the top of the test; what the first run was
    // given went to its child alone.
    EXPECT_EQ(plain.out, "cwd " + fs::current_path().string() + "\nVANTREL_PROBE inherited\n");
    EXPECT_EQ(plain.err, "");
}

TEST(RunProgram, StandardErrorIntoAFile)
{
    TempDir dir;
    // The program copies its input to standard error, so the text must land in the file, while
    // runProgram leaves err empty when errorFile is set.
    const ProgramRun r = runProgram(VANTREL_PRINT_RUN, {}, {.input = "to the file", .errorFile = dir.path() / "err"});
    EXPECT_EQ(r.err, "");
    std::ifstream in(dir.path() / "err", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "to the file");
}

TEST(RunProgram, AProgramThatIsNotThereThrows)
{
    TempDir dir;
    // The path has a folder, so no PATH search takes place and the failure comes from starting the
    // program itself.
    const fs::path missing = dir.path() / "missing";
    try {
        runProgram(missing, {});
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
#if defined(_WIN32)
        // Only the beginning is compared, since the system's description that follows the number
        // depends on its language.
        EXPECT_EQ(std::string(e.what()).rfind("cannot start " + missing.string() + ": system error 2", 0), 0u)
            << e.what();
#else
        EXPECT_EQ(std::string(e.what()), "cannot start " + missing.string() + ": No such file or directory");
#endif
    }
}

#if !defined(_WIN32)
TEST(RunProgram, ASignalIsReportedApartFromAStatus)
{
    const ProgramRun r = runProgram(VANTREL_PRINT_RUN, {}, {.environment = {"VANTREL_EXIT=abort"}});
    // runProgram sets status only after a normal exit, so here it keeps its initial -1 and the
    // signal number goes into its own field.
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.signal, SIGABRT);
}

TEST(RunProgram, ABareNameIsLookedForInPath)
{
    // After -c and its script, sh takes the next argument as $0 and the one after as $1. "a b"
    // must arrive as one argument for c to be $1.
    const ProgramRun r = runProgram("sh", {"-c", "echo \"$0\" \"$1\"", "a b", "c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a b c\n");
}
#endif

}  // namespace
}  // namespace vantrel::test
