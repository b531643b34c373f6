/*
 * Checks how LISP files are told by their path, read in bulk and read one at a time. The bulk
 * tests write files to a temporary folder, pass their paths to readLispFiles and compare the
 * names, errors and check result that come back, which share one file numbering. The tests of
 * readLispFile give it bytes that decode to U+0000 and expect an error made of the path and a
 * fixed ending. The sparse file is read in a child process, so that the limit set on its address
 * space does not touch the other tests.
 */
#include "vantrel/lisp/lisp_file.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

TEST(LispFiles, AreToldByTheirExtensionInAnyCase)
{
    struct Row {
        const char* name;
        std::filesystem::path path;
        bool lisp;
    };
    // Only the last extension of the last path component counts, which refuses "go.lsp.txt". A
    // path that ends in a separator has an empty file name and so no extension, which refuses
    // "/src/x.lsp/".
    const Row rows[] = {
        {"lowerCase", "/src/go.lsp", true},           {"upperCase", "GO.LSP", true},
        {"mixedCase", "dir.x/Go.Lsp", true},          {"otherExtension", "/src/go.txt", false},
        {"lspInsideTheName", "go.lsp.txt", false},    {"noExtension", "lsp", false},
        {"folderNamedLikeOne", "/src/x.lsp/", false}, {"nonAsciiName", u8"/src/\u00e9t\u00e9.lsp", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isLispFile(row.path), row.lisp);
    }
}

TEST(ReadLispFiles, ReadsEveryFileAndNamesItWithoutItsFolder)
{
    const test::TempDir dir;
    // The second file is UTF-16 with a byte order mark: 2 bytes of mark and 5 units of 2 bytes
    // make the 12. The length is passed because a view made from the pointer alone would end at
    // the first zero byte.
    const std::filesystem::path paths[] = {dir.write("one.lsp", "(car 1)\n"),
                                           dir.write("two.lsp", std::string_view("\xFF\xFE(\0c\0d\0r\0)\0", 12))};
    const LispFiles files = readLispFiles(paths, LoadSettings{"UTF-8", ""});
    EXPECT_EQ(files.names, (std::vector<Text>{u"one.lsp", u"two.lsp"}));
    EXPECT_EQ(files.errors, std::vector<Text>{});
    ASSERT_EQ(files.check.names.size(), 2u);
    EXPECT_EQ(files.check.names[0].name, u"car");
    EXPECT_EQ(files.check.names[1].name, u"cdr");
    // The file number indexes files.names, so 1 is two.lsp.
    EXPECT_EQ(files.check.names[1].first.file, 1u);
}

TEST(ReadLispFiles, AFileThatCannotBeReadIsReportedAndTheOthersAreRead)
{
    const test::TempDir dir;
    // gone.lsp is only named and not written, so reading it must fail.
    const std::filesystem::path paths[] = {dir.path() / "gone.lsp", dir.write("here.lsp", "(car 1)")};
    const LispFiles files = readLispFiles(paths, LoadSettings{"UTF-8", ""});
    // The reason is the system's own (Windows words it otherwise), as reading the file gives it.
    Text expected;
    // If the read did not throw, expected would stay empty and the search for "gone.lsp" below
    // would fail, so an empty error cannot pass for the right one.
    try {
        platform::readFileDenyWriters(paths[0]);
    } catch (const Error& error) {
        expected = error.message();
    }
    EXPECT_EQ(files.errors, std::vector<Text>{expected});
    EXPECT_NE(expected.find(u"gone.lsp"), Text::npos);
    EXPECT_EQ(files.names, std::vector<Text>{u"here.lsp"});
    ASSERT_EQ(files.check.names.size(), 1u);
    // here.lsp is second in paths but first among the files read: a file that fails leaves no gap
    // in the numbering.
    EXPECT_EQ(files.check.names[0].first.file, 0u) << "indexed like the files read";
}

TEST(ReadLispFiles, EachFileWithFaultsMakesOneMessage)
{
    const test::TempDir dir;
    // In "(car 1))" the second ')' is the eighth character, hence 1:8 in the messages.
    const std::filesystem::path paths[] = {dir.write("a.lsp", "(car 1))\n(cdr 2))\n(abs 3))\n"),
                                           dir.write("b.lsp", "(car 1))\n(cdr 2))\n"), dir.write("c.lsp", "(car 1))\n"),
                                           dir.write("d.lsp", "(car 1)\n")};
    const LispFiles files = readLispFiles(paths, LoadSettings{"UTF-8", ""});
    // Errors carry the whole path, unlike files.names.
    const auto at = [&](std::size_t i) { return platform::pathText(paths[i]); };
    // A message gives the place of the first fault and counts the others: three faults make "2
    // more faults", two the singular "1 more fault", one no count, and d.lsp has no message.
    EXPECT_EQ(files.errors,
              (std::vector<Text>{at(0) + u":1:8: ')' without a matching '(' (and 2 more faults)",
                                 at(1) + u":1:8: ')' without a matching '(' (and 1 more fault)",
                                 at(2) + u":1:8: ')' without a matching '('"}));
    EXPECT_EQ(files.names.size(), 4u) << "a file with faults is still read";
}

// What a file's text would hold as U+0000 refuses it, in each encoding, the file's other
// faults (as a bad UTF-8 sequence after it) left unread.
TEST(ReadLispFile, RefusesTextHoldingNul)
{
    struct Row {
        const char* name;
        std::string bytes;
        SourceEncoding encoding;
        const char* refused;  // the error's end, or "" when the file is read
    };
    // Three mebibytes of blanks come before the zero byte, so looking at the start of the file
    // alone would not find it.
    const std::string late = std::string(3 << 20, ' ') + std::string("(a\0)", 4);
    // In UTF-16 a zero byte is ordinary, being half of a unit such as '(' or 'a'; only a unit with
    // both bytes zero is U+0000. The lengths are spelled out because the literals hold zero bytes.
    const Row rows[] = {
        {"zeroByte", std::string("(a \0)", 5), {}, ": binary file, not checked"},
        {"zeroByteAfterBlocks", late, {}, ": binary file, not checked"},
        {"zeroUnitInUtf16", std::string("\xFF\xFE(\0\0\0", 6), {}, ": binary file, not checked"},
        {"zeroByteOfUtf16IsNoNul", std::string("\xFF\xFE(\0a\0", 6), {}, ""},
        {"guessedUtf16", std::string("(\0a\0\0\0)\0", 8), {}, ": binary file, not checked"},
        {"zeroBeforeBadUtf8", std::string("\xEF\xBB\xBF(\0\xFF)", 7), {}, ": binary file, not checked"},
        {"namedCodePage",
         std::string("(\x8A\xD6\0)", 5),
         {SourceEncoding::Kind::CodePage, "windows-932"},
         ": binary file, not checked"},
    };
    const test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = dir.write(std::string(row.name) + ".lsp", row.bytes);
        if (*row.refused == 0) {
            EXPECT_NO_THROW(readLispFile(path, row.encoding));
        } else {
            EXPECT_VANTREL_ERROR(readLispFile(path, row.encoding), platform::pathText(path) + fromUtf8(row.refused));
        }
    }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// A sparse file of a gibibyte of zero bytes is refused from its first block: under a cap
// that leaves room for its buffer alone, where reading it whole and decoding it would take
// three times that.
TEST(ReadLispFile, RefusesASparseFileFromItsFirstBlock)
{
    const test::TempDir dir;
    const std::filesystem::path path = dir.path() / "sparse.lsp";
    // The temporary stream closes at the end of this statement, so the '(' is written before
    // resize_file extends the file. The bytes added after it read as zeros.
    std::ofstream(path, std::ios::binary).put('(');
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    const test::ChildResult child = test::runChild([&path] {
        // The first number in statm is the size of the process's address space in pages. If it
        // cannot be read, pages stays 0 and the child reports that no limit was set, which fails
        // the last comparison.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        // RLIMIT_AS caps the total and not the growth, so the room is added to what the process
        // has mapped already: 1 GiB for a buffer as large as the file and 64 MiB for the rest.
        const rlim_t room = (rlim_t{1} << 30) + (rlim_t{64} << 20);
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{now + room, now + room};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            return std::string("no limit on the address space");
        // Each outcome returns its own text, so a failed comparison shows whether the file was
        // read, refused for another reason or ran out of memory.
        try {
            readLispFile(path, {});
            return std::string("read");
        } catch (const Error& e) {
            return toUtf8(e.english());
        } catch (const std::bad_alloc&) {
            return std::string("out of memory");
        }
    });
    ASSERT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, toUtf8(platform::pathText(path)) + ": binary file, not checked");
}
#endif

}  // namespace
}  // namespace vantrel
