#include "vantrel/lisp/lisp_file.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    const std::filesystem::path paths[] = {dir.write("one.lsp", "(car 1)\n"),
                                           dir.write("two.lsp", std::string_view("\xFF\xFE(\0c\0d\0r\0)\0", 12))};
    const LispFiles files = readLispFiles(paths, LoadSettings{"UTF-8", ""});
    EXPECT_EQ(files.names, (std::vector<Text>{u"one.lsp", u"two.lsp"}));
    EXPECT_EQ(files.errors, std::vector<Text>{});
    ASSERT_EQ(files.check.names.size(), 2u);
    EXPECT_EQ(files.check.names[0].name, u"car");
    EXPECT_EQ(files.check.names[1].name, u"cdr");
    EXPECT_EQ(files.check.names[1].first.file, 1u);
}

TEST(ReadLispFiles, AFileThatCannotBeReadIsReportedAndTheOthersAreRead)
{
    const test::TempDir dir;
    const std::filesystem::path paths[] = {dir.path() / "gone.lsp", dir.write("here.lsp", "(car 1)")};
    const LispFiles files = readLispFiles(paths, LoadSettings{"UTF-8", ""});
    // The reason is the system's own (Windows words it otherwise), as reading the file gives it.
    Text expected;
    try {
        platform::readFileDenyWriters(paths[0]);
    } catch (const Error& error) {
        expected = error.message();
    }
    EXPECT_EQ(files.errors, std::vector<Text>{expected});
    EXPECT_NE(expected.find(u"gone.lsp"), Text::npos);
    EXPECT_EQ(files.names, std::vector<Text>{u"here.lsp"});
    ASSERT_EQ(files.check.names.size(), 1u);
    EXPECT_EQ(files.check.names[0].first.file, 0u) << "indexed like the files read";
}

TEST(ReadLispFiles, EachFileWithFaultsMakesOneMessage)
{
    const test::TempDir dir;
    const std::filesystem::path paths[] = {dir.write("a.lsp", "(car 1))\n(cdr 2))\n(abs 3))\n"),
                                           dir.write("b.lsp", "(car 1))\n(cdr 2))\n"), dir.write("c.lsp", "(car 1))\n"),
                                           dir.write("d.lsp", "(car 1)\n")};
    const LispFiles files = readLispFiles(paths, LoadSettings{"UTF-8", ""});
    const auto at = [&](std::size_t i) { return platform::pathText(paths[i]); };
    EXPECT_EQ(files.errors,
              (std::vector<Text>{at(0) + u":1:8: ')' without a matching '(' (and 2 more faults)",
                                 at(1) + u":1:8: ')' without a matching '(' (and 1 more fault)",
                                 at(2) + u":1:8: ')' without a matching '('"}));
    EXPECT_EQ(files.names.size(), 4u) << "a file with faults is still read";
}

}  // namespace
}  // namespace vantrel
