// The server's diagnostics against vantrel-check's over the same files: the built program
// run as a user runs it, its lines compared with what the server publishes for each file.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel/lsp/server.h"
#include "vantrel/lsp/workspace.h"
#include "vantrel/run_program.h"
#include "vantrel/test_support.h"

namespace vantrel::lsp {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// vantrel-check's diagnostic lines ("a.lsp:2:3: error: ..."), its summary left out.
std::vector<std::string> checkLines(const test::TempDir& dir, const std::string& target,
                                    const std::vector<std::string>& files)
{
    std::vector<std::string> args = {"--target", target, "--reference", (dir.path() / "ref").string()};
    args.insert(args.end(), files.begin(), files.end());
    const test::ProgramRun r = test::runProgram(VANTREL_CHECK_PROGRAM, args, {.directory = dir.path() / "src"});
    // Both files are read and each holds an error: a run that read neither would end in 2.
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The same lines from the server's publishDiagnostics, each file opened in turn.
std::vector<std::string> serverLines(const test::TempDir& dir, const std::string& target,
                                     const std::vector<std::string>& files)
{
    Server server({dir.path() / "ref"});
    const fs::path src = dir.path() / "src";
    std::vector<std::string> out;
    const auto run = [&](const Json& message) {
        server.receive(message.dump());
        while (server.step(out)) {}
    };
    run({{"jsonrpc", "2.0"},
         {"id", 1},
         {"method", "initialize"},
         {"params",
          {{"capabilities", Json::object()},
           {"initializationOptions", {{"target", target}}},
           {"workspaceFolders", Json::array({{{"uri", uriFromPath(src)}, {"name", "src"}}})}}}});
    std::vector<std::string> lines;
    for (const std::string& file : files) {
        out.clear();
        run({{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params",
              {{"textDocument",
                {{"uri", uriFromPath(src / file)},
                 {"languageId", "autolisp"},
                 {"version", 1},
                 {"text", test::fileBytes(src / file)}}}}}});
        for (const std::string& body : out) {
            const Json message = Json::parse(body);
            if (message.value("method", "") != "textDocument/publishDiagnostics" ||
                message["params"]["uri"] != uriFromPath(src / file))
                continue;
            lines.clear();
            for (const Json& d : message["params"]["diagnostics"]) {
                // The fixture is ASCII without tabs: a column is the character plus one.
                const Json& start = d["range"]["start"];
                lines.push_back(file + ":" + std::to_string(start["line"].get<int>() + 1) + ":" +
                                std::to_string(start["character"].get<int>() + 1) + ": " +
                                (d["severity"] == 1 ? "error: " : "warning: ") + d["message"].get<std::string>());
            }
        }
    }
    return lines;
}

class Agreement : public ::testing::TestWithParam<const char*> {};

TEST_P(Agreement, TheServerPublishesWhatTheCheckPrints)
{
    test::TempDir dir;
    fs::create_directories(dir.path() / "ref");
    fs::create_directories(dir.path() / "src");
    dir.write("ref/NcadFuncList.txt", "DEFUN\nSETQ\nCAR\nGETCNAME\nMAPCAR\n");
    dir.write("ref/BcadAtomsFamily.txt", "(\"DEFUN\" \"SETQ\" \"CAR\" \"VLE-STRING-SPLIT\" \"MAPCAR\")\n");
    dir.write("src/a.lsp",
              "(defun c:a (pt / n)\n  (setq n (vle-string-split \",\" pt))\n  (b-helper n) (getcname n)\n"
              "  (mapcar 'lm:each n) (lm:other))\n");
    dir.write("src/b.lsp", "(defun b-helper (x) (car x) (c:a 1))\n(getcname))\n");
    const std::vector<std::string> files = {"a.lsp", "b.lsp"};
    std::vector<std::string> fromServer;
    for (const std::string& file : files)
        for (std::string& line : serverLines(dir, GetParam(), {file}))
            fromServer.push_back(std::move(line));
    const std::vector<std::string> fromCheck = checkLines(dir, GetParam(), files);
    EXPECT_EQ(fromServer, fromCheck);
    EXPECT_GE(fromCheck.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Lsp, Agreement, ::testing::Values("nanocad", "bricscad", "both"));

}  // namespace
}  // namespace vantrel::lsp
