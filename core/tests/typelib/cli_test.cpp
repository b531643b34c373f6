// vantrel-tlb run as a program: its output, its exit status, its one summary line, and an
// OUTPUT that a failed run leaves as it was.

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.h"
#include "run_program.h"
#include "vantrel/test_support.h"
#include "vantrel/type_library.h"

namespace vantrel::test {
namespace {

constexpr const char* kTlb = VANTREL_TLB;

// Gives each test its own directory, as gtest builds the fixture anew for every test, along with
// the bytes of two sample inputs. Nothing is on disk until a test writes it.
class VantrelTlb : public ::testing::Test {
protected:
    // Puts the program in front as the first argument, so tests pass only what follows it.
    ProgramRun run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), kTlb);
        return runProgram(arguments, dir_.path());
    }
    // The program's output and messages repeat a path as it was given, so the expected texts are
    // built from this same string.
    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }

    // What the core makes of the files, as the program must write it.
    std::string expected(const std::vector<std::pair<std::string, std::string>>& files) const
    {
        // The libraries of all files are joined in argument order and turned into bytes once, so
        // two inputs are expected as one output and not as two outputs glued together.
        Text text;
        for (const auto& [name, bytes] : files)
            for (const auto& lib : typelib::readTypeLibraries(bytes, fromUtf8(name), "UTF-8"))
                typelib::appendConstantsText(lib, fromUtf8(file(name)), text);
        return typelib::constantsFileBytes(text);
    }

    TempDir dir_;
    // One library with one enumeration of two constants; the counts in the summary lines below
    // follow from this.
    const std::string colours_ = msftLibrary({{"AcColor", false, {{"acRed", 1}, {"acByLayer", -1}}}}).bytes;
    // Two libraries in one image, under the TYPELIB resources 1 and 2. The second is colours_,
    // which must therefore be declared before image_, as members are initialised in declaration
    // order.
    const std::string image_ =
        peImage({{u"TYPELIB",
                  0,
                  {{1, u"", msftLibrary({{"AcUnits", true, {{"acMm", 4}}}}, {}, 0, false, "Units").bytes},
                   {2, u"", colours_}}}})
            .bytes;
};

TEST_F(VantrelTlb, WritesEveryLibraryOfEveryFileToStandardOutput)
{
    dir_.write("a.tlb", colours_);
    dir_.write("b.dll", image_);
    const ProgramRun r = run({file("a.tlb"), file("b.dll")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected({{"a.tlb", colours_}, {"b.dll", image_}}));
    // A library taken from an image is named by the file and its resource number, here 2.
    EXPECT_NE(r.out.find("from " + file("b.dll") + "\\2\r\n"), std::string::npos);
    // a.tlb gives 1 library with 2 constants, b.dll gives 2 libraries with 1 and 2 constants: 3
    // libraries and 5 constants together.
    EXPECT_EQ(r.err, "vantrel-tlb: 3 libraries, 3 enumerations, 5 constants\n");
}

TEST_F(VantrelTlb, WritesOutputThroughAFileBesideIt)
{
    dir_.write("a.tlb", colours_);
    // An existing file, so that the run has to replace its content and not just create it.
    dir_.write("Vantrel.txt", "old");
    const ProgramRun r = run({"-o", file("Vantrel.txt"), file("a.tlb")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantrel-tlb: 1 library, 1 enumeration, 2 constants\n");
    EXPECT_EQ(fileBytes(dir_.path() / "Vantrel.txt"), expected({{"a.tlb", colours_}}));
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    // Directory iteration has no set order, hence the sort before comparing. A temporary file left
    // behind would appear as a third name.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Vantrel.txt", "a.tlb"}));
}

TEST_F(VantrelTlb, AFileWithoutALibraryFailsTheRunAndLeavesOutputAsItWas)
{
    dir_.write("a.tlb", colours_);
    dir_.write("acax.dll", peImage({{u"", 16, {{1, u"", "version"}}}}).bytes);
    dir_.write("Vantrel.txt", "old");
    // Taken after the inputs are written and before the run, so that any difference comes from the
    // program.
    const DirectorySnapshot before = DirectorySnapshot::of(dir_.path());
    // The failing file comes first: the summary still counts a.tlb's library, which shows that
    // reading goes on after a failure although nothing is written.
    const ProgramRun r = run({"-o", file("Vantrel.txt"), file("acax.dll"), file("a.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              file("acax.dll") +
                  ": no type library inside (no TYPELIB resource)\n"
                  "vantrel-tlb: 1 library, 1 enumeration, 2 constants; 1 file failed, nothing written\n");
    EXPECT_TRUE(DirectorySnapshot::of(dir_.path()) == before);
}

TEST_F(VantrelTlb, WithoutOutputTheGoodFilesAreStillWritten)
{
    dir_.write("a.tlb", colours_);
    dir_.write("x.tlb", "text");
    // The good file stands between two bad ones, so its constants must come out whatever fails
    // before or after it.
    const ProgramRun r = run({file("x.tlb"), file("a.tlb"), file("missing.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expected({{"a.tlb", colours_}}));
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), file("x.tlb") + ": not a type library (no MSFT header)\n");
    // Only the path is checked here, which leaves the wording of the reason open.
    EXPECT_NE(r.err.find(file("missing.tlb")), std::string::npos);
    // Cuts out the last line. The search starts at size() - 2 to step over the final line break:
    // in "a\nb\n" it finds index 1, and the text from index 2 is "b\n".
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1),
              "vantrel-tlb: 1 library, 1 enumeration, 2 constants; 2 files failed\n");
}

TEST_F(VantrelTlb, AnOutputThatCannotBeWrittenFails)
{
    dir_.write("a.tlb", colours_);
    const ProgramRun r = run({"-o", file("no/such/dir/Vantrel.txt"), file("a.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(file("no/such/dir/Vantrel.txt")), std::string::npos) << r.err;
    // The missing parent folders must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "no"));
}

// message is only the middle of the expected text; the test adds the program's name before it and
// the usage line after it.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

// gtest finds this by argument-dependent lookup and prints the row's name for a failed case.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface adds only the parameter, since VantrelTlb already brings ::testing::Test;
// TestWithParam would bring it a second time.
class VantrelTlbUsage : public VantrelTlb, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(VantrelTlbUsage, IsAUsageError)
{
    const ProgramRun r = run(GetParam().arguments);
    // Status 2 is kept apart from 1, which the tests above expect when a file cannot be read or
    // written.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("vantrel-tlb: ") + GetParam().message + "\nusage: vantrel-tlb [-o OUTPUT] FILE...\n");
}

// The names become parts of test names, so they must be unique and free of blanks and punctuation.
// In OutputOnly, -o takes out.txt as its value, which leaves no input.
INSTANTIATE_TEST_SUITE_P(Rows, VantrelTlbUsage,
                         ::testing::Values(UsageCase{"NoFile", {}, "no input file"},
                                           UsageCase{"OutputOnly", {"-o", "out.txt"}, "no input file"},
                                           UsageCase{"OutputWithoutName", {"a.tlb", "-o"}, "-o needs a file name"},
                                           UsageCase{"OutputTwice", {"-o", "a", "-o", "b", "c.tlb"}, "-o given twice"},
                                           UsageCase{"UnknownOption", {"-x", "a.tlb"}, "unknown option -x"}),
                         [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantrel::test
