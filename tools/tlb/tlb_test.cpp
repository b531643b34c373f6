// vantrel-tlb run as a program: its output, its exit status, its one summary line, and an
// OUTPUT that a failed run leaves as it was.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "hostile_inputs.h"
#include "widl_members.h"
#include "vantrel/run_program.h"
#include "vantrel/test_support.h"
#include "vantrel/typelib/type_library.h"

namespace vantrel::test {
namespace {

// The build must define VANTREL_TLB as the program's path; without it this does not compile.
constexpr const char* kTlb = VANTREL_TLB;

// GoogleTest constructs a new fixture for each test, so no test works on another's members. Input
// files are written by the test itself, through dir_, before it calls run().
class VantrelTlb : public ::testing::Test {
protected:
    // options is a copy, and its directory is always overwritten here, so a test that sets one has
    // no effect.
    ProgramRun run(const std::vector<std::string>& arguments, RunOptions options = {})
    {
        options.directory = dir_.path();
        return runProgram(kTlb, arguments, options);
    }
    // The program prints a file name as it was given, so arguments and expected messages must both
    // be built with this for the comparisons to hold.
    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }

    // What the core makes of the files, as the program must write it.
    std::string expected(const std::vector<std::pair<std::string, std::string>>& files) const
    {
        // All libraries go into one Text, in the order of the files, and are turned into bytes
        // once at the end, so the pairs must stand in the order of the program's arguments.
        // Because the core itself makes the expected bytes, these tests check what the program
        // does with the text, not whether the text is right.
        Text text;
        for (const auto& [name, bytes] : files)
            for (const auto& lib : typelib::readTypeLibraries(bytes, fromUtf8(name), "UTF-8"))
                typelib::appendConstantsText(lib, fromUtf8(file(name)), text);
        return typelib::constantsFileBytes(text);
    }

    TempDir dir_;
    // One enumeration of two constants, which is where "1 library, 1 enumeration, 2 constants" in
    // the summaries comes from. It must stay declared before image_, whose initializer reads it:
    // members are initialized in order of declaration.
    const std::string colours_ = msftLibrary({{"AcColor", false, {{"acRed", 1}, {"acByLayer", -1}}}}).bytes;
    // An image with two TYPELIB resources: number 1 holds a library with one constant, number 2
    // holds the bytes of colours_.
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
    // A library from an image is named by the file, a backslash and its resource number, here
    // b.dll\2.
    EXPECT_NE(r.out.find("from " + file("b.dll") + "\\2\r\n"), std::string::npos);
    // a.tlb gives 1 library and 2 constants, b.dll gives 2 libraries with 1 + 2 constants: 3 and 5
    // in all. The library that is in both files counts twice, since equal content is not merged.
    EXPECT_EQ(r.err, "vantrel-tlb: 3 libraries, 3 enumerations, 5 constants\n");
}

TEST_F(VantrelTlb, WritesOutputThroughAFileBesideIt)
{
    dir_.write("a.tlb", colours_);
    dir_.write("Vantrel.txt", "old");
    const ProgramRun r = run({"-o", file("Vantrel.txt"), file("a.tlb")});
    EXPECT_EQ(r.status, 0) << r.err;
    // With -o the text goes to the file alone; the summary is on standard error either way.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantrel-tlb: 1 library, 1 enumeration, 2 constants\n");
    EXPECT_EQ(fileBytes(dir_.path() / "Vantrel.txt"), expected({{"a.tlb", colours_}}));
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted first. The comparison is by
    // byte, which puts the capital V before a.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Vantrel.txt", "a.tlb"}));
}

TEST_F(VantrelTlb, AFileWithoutALibraryFailsTheRunAndLeavesOutputAsItWas)
{
    dir_.write("a.tlb", colours_);
    // The image has a resource, but none of type TYPELIB, so it fails for want of a library and
    // not as a damaged file.
    dir_.write("acax.dll", peImage({{u"", 16, {{1, u"", "version"}}}}).bytes);
    dir_.write("Vantrel.txt", "old");
    // Taken after the last write and before the run, or the test's own files would count as a
    // change. Comparing the folder, and not just Vantrel.txt, also catches a temporary file left
    // behind.
    const DirectorySnapshot before = DirectorySnapshot::of(dir_.path());
    const ProgramRun r = run({"-o", file("Vantrel.txt"), file("acax.dll"), file("a.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              file("acax.dll") +
                  ": no type library inside (no TYPELIB resource)\n"
                  "vantrel-tlb: 1 of 2 files failed; nothing written\n");
    EXPECT_TRUE(DirectorySnapshot::of(dir_.path()) == before);
}

// Unlike a run with -o, where one bad file stops all writing, standard output still gets what
// could be converted; only the status of 1 and the messages tell of the failures.
TEST_F(VantrelTlb, WithoutOutputTheGoodFilesAreStillWritten)
{
    dir_.write("a.tlb", colours_);
    dir_.write("x.tlb", "text");
    const ProgramRun r = run({file("x.tlb"), file("a.tlb"), file("missing.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expected({{"a.tlb", colours_}}));
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), file("x.tlb") + ": not a type library (no MSFT header)\n");
    EXPECT_NE(r.err.find(file("missing.tlb")), std::string::npos);
    // Picks out the last line: the search starts at size() - 2 to step over the final newline,
    // finds the one that ends the line before, and + 1 moves past it.
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1),
              "vantrel-tlb: 2 of 3 files failed; 1 library, 1 enumeration, 2 constants written\n");
}

TEST_F(VantrelTlb, AFileThatCannotBeOpenedIsNamedInEnglish)
{
    const ProgramRun r = run({file("missing.tlb")});
    EXPECT_EQ(r.status, 1);
    // The noun agrees with the total and not with the number failed: "1 of 1 file", but "1 of 2
    // files".
    EXPECT_EQ(r.err,
              file("missing.tlb") +
                  ": No such file or directory\n"
                  "vantrel-tlb: 1 of 1 file failed; nothing written\n");
}

TEST_F(VantrelTlb, AnOutputThatCannotBeWrittenFails)
{
    dir_.write("a.tlb", colours_);
    const ProgramRun r = run({"-o", file("no/such/dir/Vantrel.txt"), file("a.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(file("no/such/dir/Vantrel.txt")), std::string::npos) << r.err;
    // Missing parent folders are not created; "no" would be the first of them.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "no"));
}

TEST_F(VantrelTlb, WhenEveryFileFailsNothingIsWritten)
{
    dir_.write("x.tlb", "text");
    const ProgramRun r = run({file("x.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              file("x.tlb") +
                  ": not a type library (no MSFT header)\n"
                  "vantrel-tlb: 1 of 1 file failed; nothing written\n");
}

TEST_F(VantrelTlb, TheSameFileGivenTwiceIsConvertedOnce)
{
    dir_.write("a.tlb", colours_);
    // The link's target is relative, so it is resolved in the link's own folder. It gives a.tlb a
    // second name, which shows that files are told apart by identity and not by spelling.
    std::filesystem::create_symlink("a.tlb", dir_.path() / "b.tlb");
    const ProgramRun r = run({file("a.tlb"), file("b.tlb"), file("a.tlb")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected({{"a.tlb", colours_}}));
    // Each repeat gets its own warning, naming the first argument that reached the file: one for
    // the link b.tlb, one for a.tlb given again. Warnings leave the status at 0.
    EXPECT_EQ(r.err,
              file("b.tlb") + ": warning: the same file as " + file("a.tlb") + ", converted once\n" + file("a.tlb") +
                  ": warning: the same file as " + file("a.tlb") +
                  ", converted once\n"
                  "vantrel-tlb: 1 library, 1 enumeration, 2 constants\n");
}

TEST_F(VantrelTlb, ALibraryReachedByTwoPathsIsConvertedOnce)
{
    dir_.write("a.dll", sharedDirectories(1, 2));
    const ProgramRun r = run({file("a.dll")});
    EXPECT_EQ(r.status, 0);
    // The repeat is found inside one file here, by resource and not by file name; it too is only a
    // warning, and the library is counted once.
    EXPECT_EQ(r.err,
              file("a.dll") +
                  ": warning: TYPELIB resource 1 is reached by 2 paths of the resource tree, converted once\n"
                  "vantrel-tlb: 1 library, 1 enumeration, 2 constants\n");
}

TEST_F(VantrelTlb, ControlCharactersInFileNamesAreEscaped)
{
    // Printed raw, the newline would break the one-line message in two and the escape sequence
    // would change the terminal's colour. The hex escape ends at the bracket, which is no hex
    // digit.
    const std::string name = "a\nb\x1B[31m.tlb";
    dir_.write(name, "text");
    const ProgramRun r = run({file(name)});
    EXPECT_EQ(r.status, 1);
    // The doubled backslashes stand for single ones in the output: the newline appears as a
    // backslash and n, the escape character as \x1B. The printable [31m after it is kept.
    EXPECT_EQ(r.err,
              file("a\\nb\\x1B[31m.tlb") +
                  ": not a type library (no MSFT header)\n"
                  "vantrel-tlb: 1 of 1 file failed; nothing written\n");
}

// OUTPUT of each kind: what the run says, and what becomes of it.
TEST_F(VantrelTlb, ALinkedOutputHasItsTargetReplaced)
{
    dir_.write("a.tlb", colours_);
    dir_.write("real.txt", "old");
    std::filesystem::create_symlink("real.txt", dir_.path() / "Vantrel.txt");
    const ProgramRun r = run({"-o", file("Vantrel.txt"), file("a.tlb")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The link must still be a link: a rename onto its own name would have put a regular file in
    // its place and left real.txt old.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "Vantrel.txt"));
    EXPECT_EQ(fileBytes(dir_.path() / "real.txt"), expected({{"a.tlb", colours_}}));
    // The three entries are a.tlb, real.txt and the link; a fourth would be a leftover temporary
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 3);
}

TEST_F(VantrelTlb, AFifoOutputIsWrittenNotReplaced)
{
    dir_.write("a.tlb", colours_);
    const std::filesystem::path fifo = dir_.path() / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading and writing, so that the program's open does not wait for a reader.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const ProgramRun r = run({"-o", fifo.string(), file("a.tlb")});
    // The FIFO is read only after the program has ended, so the output has to fit in the pipe's
    // buffer. This process holds a writing end itself and would never see end of file; O_NONBLOCK
    // makes a read of the empty pipe return instead of waiting.
    const std::string read = readAll(fd);
    ::close(fd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(read, expected({{"a.tlb", colours_}}));
}

TEST_F(VantrelTlb, AWriteFailureSaysCannotWriteWithTheReason)
{
    dir_.write("a.tlb", colours_);
    // On Linux each write to /dev/full fails with "No space left on device", which gives a write
    // error without filling a disk.
    const ProgramRun r = run({"-o", "/dev/full", file("a.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "vantrel-tlb: /dev/full: cannot write (No space left on device)\n"
              "vantrel-tlb: 1 library, 1 enumeration, 2 constants converted, nothing written\n");
    // Matters most when the tests run as root, who could replace the device by a rename.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(VantrelTlb, AReadOnlyOutputIsRefusedWithTheReason)
{
    dir_.write("a.tlb", colours_);
    dir_.write("Vantrel.txt", "old");
    // A rename needs write permission on the folder, not on the file it replaces. With the folder
    // open to everyone, only the file's own permissions can cause the refusal.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
    // The other user must be able to read the input, or the run would fail on a.tlb before it came
    // to OUTPUT.
    std::filesystem::permissions(dir_.path() / "a.tlb", std::filesystem::perms::all);
    std::filesystem::permissions(dir_.path() / "Vantrel.txt",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    // As nobody when this process is root, so that the file's permissions hold.
    const ProgramRun r = run({"-o", file("Vantrel.txt"), file("a.tlb")}, {.unprivileged = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "vantrel-tlb: " + file("Vantrel.txt") +
                  ": cannot write (Permission denied)\n"
                  "vantrel-tlb: 1 library, 1 enumeration, 2 constants converted, nothing written\n");
    EXPECT_EQ(fileBytes(dir_.path() / "Vantrel.txt"), "old");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang can be asked through __has_feature. That question
// stands in an #if of its own because a preprocessor without __has_feature could not parse it,
// even after a defined() test in the same condition.
#define VANTREL_TLB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_TLB_ASAN 1
#endif
#endif

TEST_F(VantrelTlb, OutOfMemoryIsOneLineAndTheOtherFilesAreConverted)
{
#if defined(VANTREL_TLB_ASAN)
    // AddressSanitizer reserves far more address space for its shadow memory than the limit below
    // allows. GTEST_SKIP returns from the test, so nothing after it runs.
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
    dir_.write("a.tlb", colours_);
    // A sparse file of 1 GB costs no disk, and more memory than the run may take.
    dir_.write("big.tlb", "MSFT");
    // Growing the file fills it with zeros after "MSFT", so it still begins as a type library
    // does. 1u << 30 is 1,073,741,824 bytes.
    std::filesystem::resize_file(dir_.path() / "big.tlb", 1u << 30);
    // The limit, 512u << 20 or 536,870,912 bytes, is half the size of big.tlb. That file comes
    // first, so a.tlb can be converted only if the program carries on after running out of memory.
    const ProgramRun r = run({file("big.tlb"), file("a.tlb")}, {.addressSpace = 512u << 20});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expected({{"a.tlb", colours_}}));
    EXPECT_EQ(r.err,
              "vantrel-tlb: " + file("big.tlb") +
                  ": out of memory\n"
                  "vantrel-tlb: 1 of 2 files failed; 1 library, 1 enumeration, 2 constants written\n");
}

struct UsageCase {
    // Becomes the end of the test's name, so it must be unique among the rows and made of letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> arguments;
    // The reason alone; the test adds the program's name before it and the usage lines after it.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second ::testing::Test
// beside the one VantrelTlb already has.
class VantrelTlbUsage : public VantrelTlb, public ::testing::WithParamInterface<UsageCase> {};

// No row creates the files it names, yet the status is 2 and no missing file is reported: the
// arguments are judged before any input is opened. Status 1 is kept for runs that start and fail.
TEST_P(VantrelTlbUsage, IsAUsageError)
{
    const ProgramRun r = run(GetParam().arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              std::string("vantrel-tlb: ") + GetParam().message +
                  "\nusage: vantrel-tlb [-o OUTPUT] FILE...\n"
                  "       vantrel-tlb --idl|--vla [-o OUTPUT] FILE...\n"
                  "       vantrel-tlb --compare FILE... --with FILE... [-o OUTPUT]\n");
}

// A word after -o is its value, so "-o out.txt" alone leaves no input file. Options count after
// file names too, as the second --vla shows. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Rows, VantrelTlbUsage,
    ::testing::Values(
        UsageCase{"NoFile", {}, "no input file"}, UsageCase{"OutputOnly", {"-o", "out.txt"}, "no input file"},
        UsageCase{"OutputWithoutName", {"a.tlb", "-o"}, "-o needs a file name"},
        UsageCase{"OutputTwice", {"-o", "a", "-o", "b", "c.tlb"}, "-o given twice"},
        UsageCase{"UnknownOption", {"-x", "a.tlb"}, "unknown option -x"},
        UsageCase{"TwoModes", {"--idl", "--vla", "a.tlb"}, "one of --idl, --vla and --compare only"},
        UsageCase{"ModeTwice", {"--vla", "a.tlb", "--vla"}, "--vla given twice"},
        UsageCase{"WithAlone", {"a.tlb", "--with", "b.tlb"}, "--with follows --compare and its files"},
        UsageCase{"CompareWithoutWith", {"--compare", "a.tlb"}, "--compare needs --with and the files to compare with"},
        UsageCase{"NothingToCompareWith", {"--compare", "a.tlb", "--with"}, "no input file after --with"},
        UsageCase{"NothingToCompare", {"--compare", "--with", "b.tlb"}, "no input file"},
        UsageCase{"WithTwice", {"--compare", "a", "--with", "b", "--with", "c"}, "--with given twice"}),
    [](const ::testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// The object-model modes over a library with members (widl's) and one without (built here).
class VantrelTlbModel : public VantrelTlb {
protected:
    void SetUp() override
    {
        // missing() gives the name of the package that is lacking, or an empty string when widl
        // can be used.
        if (const std::string package = widl_.missing(); !package.empty())
            VANTREL_SKIP_WITHOUT_PACKAGE(package, "widl cannot compile libraries with members");
        dir_.write("a.tlb",
                   widl_.compile(dir_,
                                 memberLibrary("    [object, uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B0), dual]\n"
                                               "    interface IDoc : IDispatch {\n"
                                               "        HRESULT Close([in, optional] VARIANT Save);\n"
                                               "        HRESULT PostCommand([in] BSTR c);\n    };\n",
                                               "ALib", "A0"),
                                 "src-a"));
        // The same interface name as in a.tlb under another uuid, and without PostCommand. The
        // comparison test rests on that one difference.
        dir_.write("b.tlb",
                   widl_.compile(dir_,
                                 memberLibrary("    [object, uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789C0), dual]\n"
                                               "    interface IDoc : IDispatch {\n"
                                               "        HRESULT Close([in, optional] VARIANT Save);\n    };\n",
                                               "BLib", "A1"),
                                 "src-b"));
    }
    WidlCompiler widl_;
};

TEST_F(VantrelTlbModel, VlaListsTheFunctionsAndSaysItsSummaryLast)
{
    const ProgramRun r = run({"--vla", file("a.tlb")});
    EXPECT_EQ(r.status, 0);
    // The middle column is the number of arguments, the object included: Close takes 1 or 2
    // because Save is optional and so in brackets, PostCommand takes exactly 2.
    EXPECT_EQ(r.out, "vla-Close\t1-2\t(vla-Close Object [Save])\nvla-PostCommand\t2\t(vla-PostCommand Object c)\n");
    EXPECT_EQ(r.err, "vantrel-tlb: 2 vla- functions from 1 library\n");
}

TEST_F(VantrelTlbModel, AFailedFileIsNamedTheRestWrittenAndTheStatusIsOne)
{
    // Four bytes get past the check for the MSFT header and fail on its length, so the reason
    // differs from that for a file holding "text".
    dir_.write("bad.tlb", "MSFT");
    const ProgramRun r = run({"--vla", file("bad.tlb"), file("b.tlb")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "vla-Close\t1-2\t(vla-Close Object [Save])\n");
    EXPECT_EQ(r.err,
              file("bad.tlb") +
                  ": bad type library (truncated header)\n"
                  "vantrel-tlb: 1 of 2 files failed; 1 vla- function from 1 library\n");
    // OUTPUT is left as it was.
    dir_.write("out.txt", "old");
    // a.tlb is good, but with -o one failed file is enough to keep everything from being written,
    // in this mode as in the default one.
    EXPECT_EQ(run({"--idl", "-o", file("out.txt"), file("bad.tlb"), file("a.tlb")}).status, 1);
    EXPECT_EQ(fileBytes(dir_.path() / "out.txt"), "old");
}

TEST_F(VantrelTlbModel, IdlGoesToOutput)
{
    const ProgramRun r = run({"--idl", "-o", file("out.idl"), file("a.tlb")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "vantrel-tlb: 1 library, 1 interface, 0 coclasses\n");
    const std::string idl = fileBytes(dir_.path() / "out.idl");
    // The uuid ends in the A0 that SetUp gave memberLibrary for this library.
    EXPECT_EQ(idl.substr(0, idl.find('\n')), "[uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789A0), version(1.0)]");
    EXPECT_NE(idl.find("        HRESULT PostCommand([in] BSTR c);\n"), std::string::npos) << idl;
}

TEST_F(VantrelTlbModel, CompareSaysWhatEachSetLacks)
{
    const ProgramRun r = run({"--compare", file("a.tlb"), "--with", file("b.tlb")});
    // Finding differences is not a failure: the status is 0 although a member is missing from the
    // second set.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "only in the first: IDoc.PostCommand (method)\n");
    // IDoc has different uuids in the two libraries, yet Close counts as common to both, so
    // interfaces are matched by name.
    EXPECT_EQ(r.err, "vantrel-tlb: 1 member only in the first, 0 only in the second, 0 with other signatures\n");
    const ProgramRun gone = run({"--compare", file("a.tlb"), "--with", file("gone.tlb")});
    EXPECT_EQ(gone.status, 1);
    // A set that is all failures has nothing to compare with.
    EXPECT_EQ(gone.err,
              file("gone.tlb") +
                  ": No such file or directory\n"
                  "vantrel-tlb: 1 of 2 files failed; nothing written\n");
}

}  // namespace
}  // namespace vantrel::test
