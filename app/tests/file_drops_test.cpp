// Which files of a drag the drop helper hands on, under each tab's rule.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QList>
#include <QMimeData>
#include <QUrl>

#include "file_drops.h"
#include "vantrel/constants/shown_constants.h"
#include "vantrel/lisp/lisp_file.h"

namespace vantrel::app::test {
namespace {

// The rules differ in what one unfit entry does: under everyFile it empties the whole result,
// under filesAmongThem it is just left out. A remote address is unfit under both. The files taken
// keep the order of the drag, and extensions match in either case, as b.DLL and GO2.LSP show.
TEST(DroppedFiles, EachRuleTakesItsFiles)
{
    struct Row {
        const char* name;
        QStringList urls;
        FileTest accepts;
        DropRule rule;
        std::vector<std::string> files;  // file names of the files taken, in order
    };
    // The file scheme makes these local addresses, unlike the https ones. The test creates none of
    // the files, so the outcome cannot rest on their contents.
    const QString local = QStringLiteral("file:///tmp/d/");
    const Row rows[] = {
        {"everyLibrary",
         {local + "a.tlb", local + "b.DLL"},
         isTypeLibraryFile,
         DropRule::everyFile,
         {"a.tlb", "b.DLL"}},
        {"oneOtherFileRefusesAll", {local + "a.tlb", local + "notes.txt"}, isTypeLibraryFile, DropRule::everyFile, {}},
        {"oneRemoteFileRefusesAll",
         {local + "a.tlb", "https://example.com/b.tlb"},
         isTypeLibraryFile,
         DropRule::everyFile,
         {}},
        {"lispFilesAmongOthers",
         {local + "notes.txt", local + "go.lsp", local + "GO2.LSP"},
         isLispFile,
         DropRule::filesAmongThem,
         {"go.lsp", "GO2.LSP"}},
        {"remoteFilesLeftOut",
         {"https://example.com/x.lsp", local + "go.lsp"},
         isLispFile,
         DropRule::filesAmongThem,
         {"go.lsp"}},
        {"noLispFile", {local + "notes.txt"}, isLispFile, DropRule::filesAmongThem, {}},
        {"noUrls", {}, isLispFile, DropRule::filesAmongThem, {}},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, as all rows share one expectation.
        SCOPED_TRACE(row.name);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& url : row.urls)
            urls.append(QUrl(url));
        // The row without addresses carries plain text instead, so a file name that is merely text
        // must not be taken for a dropped file.
        if (!urls.isEmpty())
            data.setUrls(urls);
        else
            data.setText(QStringLiteral("go.lsp"));
        std::vector<std::string> names;
        for (const std::filesystem::path& file : droppedFiles(data, row.accepts, row.rule))
            names.push_back(file.filename().string());
        EXPECT_EQ(names, row.files);
    }
}

}  // namespace
}  // namespace vantrel::app::test
