// The loader against files nobody should hand it: locked, unreadable, not files at all,
// binary, oddly encoded, changed behind its back. Whatever they hold, loading ends, the
// message says what went wrong, the other files load, and the files are left exactly as
// they were, with no descriptor kept on them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "vantrel/files/reference_data.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using vantrel::LineList;
using vantrel::ReferenceData;
using vantrel::Text;

namespace {

constexpr const char* kBcad = "BcadAtomsFamily.txt";
constexpr const char* kNcad = "NcadFuncList.txt";
constexpr const char* kConst = "Vantrel.txt";

const vantrel::LoadSettings kUtf8{"UTF-8", ""};

const std::string kBcadText = "(\"CDR\" \"CAR\")\r\n";
const std::string kNcadText = "CAR\r\nCDR\r\n";
const std::string kConstText = "type\r\n  AcColor = TOleEnum;\r\n  acRed = $1;\r\n\r\n";
const LineList kBcadLines{u"CAR", u"CDR"};
const LineList kNcadLines{u"CAR", u"CDR"};
const LineList kConstLines{u"type", u"  AcColor = TOleEnum;", u"  acRed = $1;", u""};

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using vantrel::test::descriptorsInto;
using Snapshot = vantrel::test::DirectorySnapshot;

// The message of a file that cannot be opened, with the system's reason left open.
void expectOpenError(const Text& message, const fs::path& file)
{
    const Text head = u"ファイル " + vantrel::platform::pathText(file) + u" は開けません。 ";
    EXPECT_EQ(message.substr(0, head.size()), head) << vantrel::toUtf8(message);
    EXPECT_GT(message.size(), head.size() + 1) << "no reason given: " << vantrel::toUtf8(message);
    EXPECT_EQ(message.back(), u' ') << vantrel::toUtf8(message);
}

std::vector<std::string> utf8Errors(const ReferenceData& data)
{
    std::vector<std::string> out;
    for (const Text& e : data.errors)
        out.push_back(vantrel::toUtf8(e));
    return out;
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = temp_.path(); }

    fs::path file(const char* name) const { return dir_ / name; }
    void writeAllThree()
    {
        writeBytes(file(kBcad), kBcadText);
        writeBytes(file(kNcad), kNcadText);
        writeBytes(file(kConst), kConstText);
    }
    ReferenceData load() const { return vantrel::loadReferenceData(dir_, kUtf8); }

    // The load run in a forked child once prepare() has returned 0; any other value it
    // returns is the child's exit status at once (a reason to skip). A load that throws
    // exits with 4. status is -1 when the child did not exit by itself.
    struct ChildLoad {
        int status = -1;
        std::string report;  // lines: the error count, the errors, then the three list sizes
    };
    template <typename Prepare>
    ChildLoad loadInChild(Prepare prepare) const
    {
        const vantrel::test::ChildResult child = vantrel::test::runChild([&] {
            if (const int stop = prepare(); stop != 0)
                _exit(stop);
            ReferenceData data;
            try {
                data = load();
            } catch (...) {
                _exit(4);
            }
            std::string report = std::to_string(data.errors.size()) + "\n";
            for (const Text& e : data.errors)
                report += vantrel::toUtf8(e) + "\n";
            report += std::to_string(data.bcadtxtSL.size()) + "\n" + std::to_string(data.ncadtxtSL.size()) + "\n" +
                std::to_string(data.vantrelSL.size()) + "\n";
            return report;
        });
        return {child.status, child.output};
    }

    vantrel::test::TempDir temp_;
    fs::path dir_;
};

// ---------------------------------------------------------------------------------------
// A file held open for writing, with a lock, by another process.

struct LockCase {
    const char* name;
    const char* file;
};
void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class LockedFile : public HostileFiles, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedFile, GivesTheOpenErrorAndTheOtherFilesLoad)
{
    writeAllThree();
    const fs::path locked = file(GetParam().file);
    {
        const vantrel::test::LockHolder holder(locked, F_WRLCK);
        ASSERT_TRUE(holder.locked()) << "the helper process could not lock " << locked;
        const ReferenceData data = load();
        ASSERT_EQ(data.errors.size(), 1u) << ::testing::PrintToString(utf8Errors(data));
        expectOpenError(data.errors[0], locked);
        EXPECT_EQ(data.bcadtxtSL, std::string(GetParam().file) == kBcad ? LineList{} : kBcadLines);
        EXPECT_EQ(data.ncadtxtSL, std::string(GetParam().file) == kNcad ? LineList{} : kNcadLines);
        EXPECT_EQ(data.vantrelSL, std::string(GetParam().file) == kConst ? LineList{} : kConstLines);
        EXPECT_EQ(descriptorsInto(dir_), 0);
    }
    // Once the writer is gone the file loads, and the loader keeps no lock of its own.
    const ReferenceData data = load();
    EXPECT_TRUE(data.errors.empty()) << ::testing::PrintToString(utf8Errors(data));
    EXPECT_EQ(data.bcadtxtSL, kBcadLines);
    EXPECT_EQ(data.ncadtxtSL, kNcadLines);
    EXPECT_EQ(data.vantrelSL, kConstLines);
    EXPECT_EQ(descriptorsInto(dir_), 0);
    EXPECT_TRUE(vantrel::test::anotherProcessCanWriteLock(locked));
}

INSTANTIATE_TEST_SUITE_P(EachFile, LockedFile,
                         ::testing::Values(LockCase{"Bcad", kBcad}, LockCase{"Ncad", kNcad}, LockCase{"Const", kConst}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------
// Things that are not regular files, in place of each reference file: treated as absent.

struct NotAFileCase {
    const char* name;
    void (*make)(const fs::path& at);
};
void PrintTo(const NotAFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class NotAFile : public HostileFiles, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFile, CountsAsAbsentForEveryFile)
{
    for (const char* name : {kBcad, kNcad, kConst})
        GetParam().make(file(name));
    const Snapshot before = Snapshot::of(dir_);
    const ReferenceData data = load();
    EXPECT_TRUE(data.errors.empty()) << ::testing::PrintToString(utf8Errors(data));
    EXPECT_TRUE(data.bcadtxtSL.empty());
    EXPECT_TRUE(data.ncadtxtSL.empty());
    EXPECT_TRUE(data.vantrelSL.empty());
    EXPECT_EQ(descriptorsInto(dir_), 0);
    EXPECT_TRUE(Snapshot::of(dir_) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFile,
    ::testing::Values(
        NotAFileCase{"Directory", [](const fs::path& at) { fs::create_directory(at); }},
        NotAFileCase{"Fifo", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
        NotAFileCase{"DanglingLink", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "missing", at); }},
        NotAFileCase{"LinkToDevZero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        NotAFileCase{"LinkToDirectory", [](const fs::path& at) { fs::create_directory_symlink("/", at); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(HostileFiles, LinkToARegularFileIsFollowed)
{
    const fs::path elsewhere = dir_ / "real";
    fs::create_directory(elsewhere);
    writeBytes(elsewhere / kNcad, kNcadText);
    fs::create_symlink(elsewhere / kNcad, file(kNcad));
    const ReferenceData data = load();
    EXPECT_TRUE(data.errors.empty());
    EXPECT_EQ(data.ncadtxtSL, kNcadLines);
}

// Files of the proc file system say they are empty and are not: they are read to their end.
// One that opens but cannot be read gives the open error, and the others still load.
TEST_F(HostileFiles, ProcFilesBehindLinks)
{
    if (!vantrel::platform::isRegularFile("/proc/self/status") || !vantrel::platform::isRegularFile("/proc/self/mem"))
        GTEST_SKIP() << "no proc file system here";
    writeAllThree();
    fs::remove(file(kNcad));
    fs::create_symlink("/proc/self/status", file(kNcad));
    fs::remove(file(kConst));
    fs::create_symlink("/proc/self/mem", file(kConst));
    const ReferenceData data = load();
    ASSERT_EQ(data.errors.size(), 1u) << ::testing::PrintToString(utf8Errors(data));
    expectOpenError(data.errors[0], file(kConst));
    ASSERT_GT(data.ncadtxtSL.size(), 5u);
    EXPECT_EQ(data.ncadtxtSL[0].substr(0, 5), u"Name:");
    EXPECT_TRUE(data.vantrelSL.empty());
    EXPECT_EQ(data.bcadtxtSL, kBcadLines);
}

// ---------------------------------------------------------------------------------------
// A file the user may not read. The load runs in a child process, which gives up root for
// "nobody" when the tests run as root.

TEST_F(HostileFiles, UnreadableFileGivesTheOpenErrorAndTheOtherFilesLoad)
{
    writeAllThree();
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const char* name : {kBcad, kConst})
        fs::permissions(file(name), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(file(kNcad), fs::perms::none);

    const ChildLoad child = loadInChild([&] {
        // Root reads every file whatever its mode, so the child gives root up first.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        if (access(file(kNcad).c_str(), R_OK) == 0)
            return 3;  // still able to read it (a capability that overrides modes)
        return 0;
    });
    if (child.status == 2)
        GTEST_SKIP() << "could not switch the child process from root to 'nobody'";
    if (child.status == 3)
        GTEST_SKIP() << "this user can read a file of mode 000, so nothing is unreadable here";
    ASSERT_EQ(child.status, 0) << child.report;
    const std::string& report = child.report;

    std::vector<std::string> lines;
    for (std::size_t start = 0, nl; (nl = report.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(report.substr(start, nl - start));
    ASSERT_EQ(lines.size(), 5u) << report;
    EXPECT_EQ(lines[0], "1");
    expectOpenError(vantrel::fromUtf8(lines[1]), file(kNcad));
    EXPECT_EQ(lines[2], "2");  // the BricsCAD names
    EXPECT_EQ(lines[3], "0");  // the unreadable nanoCAD file
    EXPECT_EQ(lines[4], "4");  // the constants file
}

// ---------------------------------------------------------------------------------------
// A file too large for the memory the process may use: its message, and the other files
// load. The child process caps its address space, which AddressSanitizer's shadow memory
// does not survive.

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_HOSTILE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_HOSTILE_ASAN 1
#endif
#endif

TEST_F(HostileFiles, FileTooLargeForTheMemoryLeftGivesItsMessage)
{
#if defined(VANTREL_HOSTILE_ASAN)
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
    writeAllThree();
    // 64 MB of one long line: its text needs 128 MB more than its bytes.
    writeBytes(file(kNcad), std::string(64u * 1024 * 1024, 'A'));

    const ChildLoad child = loadInChild([] {
        // Room for the bytes and a little, not for the text as well.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        const rlimit limit{now + 96u * 1024 * 1024, now + 96u * 1024 * 1024};
        return pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0 ? 2 : 0;
    });
    ASSERT_NE(child.status, -1) << "the load died instead of reporting: " << child.report;
    if (child.status == 2)
        GTEST_SKIP() << "could not limit the child's address space";
    ASSERT_EQ(child.status, 0) << child.report;
    const std::string& report = child.report;
    EXPECT_EQ(report,
              "1\nファイル " + vantrel::toUtf8(vantrel::platform::pathText(file(kNcad))) +
                  " は開けません。 Cannot allocate memory \n2\n0\n4\n");
#endif
}

// ---------------------------------------------------------------------------------------
// Contents that are not what the file should hold. Each is written as all three files; the
// loader must end with the lists the decoding rules give and the message they call for.

std::string pngHeader()
{
    // The signature, then the IHDR chunk of a 1 x 1 greyscale image.
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',  // signature
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R',  0,
                                   0,    0,   1,   0,   0,    0,    1,                  // size, width, height
                                   8,    0,   0,   0,   0,    0x3A, 0x7E, 0x9B, 0x55};  // depth..., CRC
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string randomBytes()
{
    std::mt19937 gen(20261215);
    std::string out(64 * 1024, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xFF);
    out[0] = 'R';  // no byte-order mark: the ANSI code page reads it, which never fails
    return out;
}

struct ContentCase {
    const char* name;
    std::string bytes;
    LineList bcad;   // the BricsCAD names, sorted
    LineList lines;  // the nanoCAD list, and the constants list
    bool decodingError;
};
void PrintTo(const ContentCase& c, std::ostream* out)
{
    *out << c.name;
}

using vantrel::test::kDecodingMessage;

class HostileContent : public HostileFiles, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(HostileContent, LoadsAsDecoded)
{
    const ContentCase& c = GetParam();
    for (const char* name : {kBcad, kNcad, kConst})
        writeBytes(file(name), c.bytes);
    const Snapshot before = Snapshot::of(dir_);
    const ReferenceData data = load();
    if (c.decodingError) {
        EXPECT_EQ(data.errors, (std::vector<Text>{kDecodingMessage, kDecodingMessage, kDecodingMessage}));
    } else {
        EXPECT_TRUE(data.errors.empty()) << ::testing::PrintToString(utf8Errors(data));
    }
    EXPECT_EQ(data.bcadtxtSL.toVector(), c.bcad.toVector());
    EXPECT_EQ(data.ncadtxtSL.toVector(), c.lines.toVector());
    EXPECT_EQ(data.vantrelSL.toVector(), c.lines.toVector());
    EXPECT_EQ(descriptorsInto(dir_), 0);
    EXPECT_TRUE(Snapshot::of(dir_) == before) << "a load changed the files";
}

INSTANTIATE_TEST_SUITE_P(
    Contents, HostileContent,
    ::testing::Values(
        // The PNG signature: 0x89 and 0x9B are no UTF-8, CR LF, LF and the CR of the chunk
        // size break lines, the zero bytes stay in theirs.
        ContentCase{"Png",
                    pngHeader(),
                    {u"\uFFFDPNG"},
                    {u"\uFFFDPNG"sv, u"\x1a"sv, u"\0\0\0"sv, u"IHDR\0\0\0\x01\0\0\0\x01\x08\0\0\0\0:~\uFFFDU"sv},
                    false},
        // A NUL does not end the file: the names after it, and the rest of its own, are kept.
        ContentCase{"NulInside",
                    std::string("(\"CDR\" \"CA\0R\")\r\nCONS\r\n", 22),
                    {u"CA\0R"sv, u"CDR"sv},
                    {u"(\"CDR\" \"CA\0R\")"sv, u"CONS"sv},
                    false},
        ContentCase{
            "NulInNcad", std::string("CAR\r\nCDR\0CONS\r\nX", 16), {u"CAR"}, {u"CAR"sv, u"CDR\0CONS"sv, u"X"sv}, false},
        // UTF-16 without a mark reads as the ANSI code page; its zero bytes stay in the lines.
        ContentCase{"Utf16WithoutMark",
                    std::string("C\0A\0R\0\r\0\n\0", 10),
                    {u"C\0A\0R"sv},
                    {u"C\0A\0R\0"sv, u"\0"sv, u"\0"sv},
                    false},
        ContentCase{"Utf8MarkAlone", "\xEF\xBB\xBF", {}, {}, false},
        ContentCase{"Utf16LeMarkAlone", "\xFF\xFE", {}, {}, false},
        ContentCase{"Utf16BeMarkAlone", "\xFE\xFF", {}, {}, false},
        // FF FE 00 00 is the UTF-16 LE mark followed by U+0000, a code unit of the one line.
        ContentCase{"Utf32LeMark", std::string("\xFF\xFE\0\0C\0\0\0A\0\0\0", 12), {u"C\0A"sv}, {u"\0C\0A\0"sv}, false},
        ContentCase{"Utf16OddLength",
                    std::string("\xFF\xFE"
                                "C\0A\0R",
                                7),
                    {u"CA"},
                    {u"CA"},
                    false},
        ContentCase{"Utf16BeOddLength", std::string("\xFE\xFF\0C\0\r\0A\0", 9), {u"C"}, {u"C", u"A"}, false},
        ContentCase{"Utf16MarkAndOneByte",
                    "\xFF\xFE"
                    "C",
                    {},
                    {},
                    true},
        ContentCase{"Utf8MarkInvalid",
                    "\xEF\xBB\xBF"
                    "CAR\r\n\xC0\xAF\r\n",
                    {},
                    {},
                    true},
        ContentCase{"Utf8MarkTruncated",
                    "\xEF\xBB\xBF"
                    "CAR\xE3\x81",
                    {},
                    {},
                    true},
        ContentCase{"CrOnlyBreaks", "\"A\"\r\"B\"\r\rC", {u"A"}, {u"\"A\"", u"\"B\"", u"", u"C"}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// An executable's bytes: read whole, zero bytes and all. CR and LF bytes stand in no UTF-8
// sequence and no replacement makes them, so the lines are as many as the breaks say.
TEST_F(HostileFiles, ExecutableBytes)
{
    const std::string bytes = readBytes("/bin/true");
    if (bytes.size() < 8 ||
        bytes.compare(0, 4,
                      "\x7f"
                      "ELF") != 0)
        GTEST_SKIP() << "/bin/true is not an ELF file here";
    for (const char* name : {kBcad, kNcad, kConst})
        writeBytes(file(name), bytes);
    const ReferenceData data = load();
    EXPECT_TRUE(data.errors.empty()) << ::testing::PrintToString(utf8Errors(data));
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++breaks;
    const bool lastLineUnended = bytes.back() != '\n' && bytes.back() != '\r';
    EXPECT_EQ(data.ncadtxtSL.size(), breaks + (lastLineUnended ? 1 : 0));
    EXPECT_TRUE(data.ncadtxtSL.holdsNul());
    EXPECT_EQ(data.vantrelSL, data.ncadtxtSL);
    EXPECT_TRUE(data.ncadtxtSL[0].starts_with(u"\x7f"
                                              u"ELF"));
    EXPECT_NE(std::ranges::find(data.bcadtxtSL,
                                vantrel::TextView(u"\x7f"
                                                  u"ELF")),
              data.bcadtxtSL.end());
}

// Random bytes: whatever comes out, no line holds a break.
TEST_F(HostileFiles, RandomBytes)
{
    const std::string bytes = randomBytes();
    for (const char* name : {kBcad, kNcad, kConst})
        writeBytes(file(name), bytes);
    const ReferenceData data = load();
    EXPECT_TRUE(data.errors.empty()) << ::testing::PrintToString(utf8Errors(data));
    for (const LineList* list : {&data.bcadtxtSL, &data.ncadtxtSL, &data.vantrelSL})
        for (const vantrel::TextView line : *list)
            EXPECT_EQ(line.find_first_of(u"\r\n"), vantrel::TextView::npos);
    EXPECT_EQ(data.ncadtxtSL, data.vantrelSL);
    EXPECT_FALSE(data.ncadtxtSL.empty());
}

// ---------------------------------------------------------------------------------------
// After loading, the lists belong to the program: changing or deleting the files does not
// reach them, and loading leaves the files as they were.

TEST_F(HostileFiles, LoadLeavesFilesUntouched)
{
    writeAllThree();
    const Snapshot before = Snapshot::of(dir_);
    const ReferenceData data = load();
    EXPECT_TRUE(data.errors.empty());
    EXPECT_TRUE(Snapshot::of(dir_) == before);
    EXPECT_EQ(descriptorsInto(dir_), 0);
}

TEST_F(HostileFiles, ChangedOrDeletedAfterLoading)
{
    writeAllThree();
    const ReferenceData data = load();
    writeBytes(file(kBcad), "(\"OTHER\")");
    fs::remove(file(kNcad));
    writeBytes(file(kConst), "");
    EXPECT_EQ(data.bcadtxtSL, kBcadLines);
    EXPECT_EQ(data.ncadtxtSL, kNcadLines);
    EXPECT_EQ(data.vantrelSL, kConstLines);
    // The directory itself going away changes nothing either.
    fs::remove_all(dir_);
    EXPECT_EQ(data.ncadtxtSL, kNcadLines);
}

}  // namespace
