// The server's diagnostics against vantrel-check's over the same programs: the built program
// run as a user runs it over every file of a fixture (given in the order of their paths),
// its lines compared with what the server publishes for each file of the same workspace.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

struct Program {
    const char* name;
    std::map<std::string, std::string> files;  // relative path -> text; in order of the paths
};

// vantrel-check's diagnostic lines ("a.lsp:2:3: error: ..."), its summary left out.
std::vector<std::string> checkLines(const test::TempDir& dir, const std::string& target, const Program& program)
{
    std::vector<std::string> args = {"--target", target, "--reference", (dir.path() / "ref").string()};
    for (const auto& [file, text] : program.files)
        args.push_back(file);
    const test::ProgramRun r = test::runProgram(VANTREL_CHECK_PROGRAM, args, {.directory = dir.path() / "src"});
    EXPECT_LE(r.status, 1) << r.err;  // every file read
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

class Client {
public:
    Client(const test::TempDir& dir, const std::string& target)
        : server_({dir.path() / "ref"}), src_(dir.path() / "src")
    {
        run({{"jsonrpc", "2.0"},
             {"id", 1},
             {"method", "initialize"},
             {"params",
              {{"capabilities", Json::object()},
               {"initializationOptions", {{"target", target}}},
               {"workspaceFolders", Json::array({{{"uri", uriFromPath(src_)}, {"name", "src"}}})}}}});
    }
    // Opens the file; the lines of every file published since, kept by file.
    void open(const std::string& file)
    {
        run({{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params",
              {{"textDocument",
                {{"uri", uriFromPath(src_ / file)},
                 {"languageId", "autolisp"},
                 {"version", 1},
                 {"text", test::fileBytes(src_ / file)}}}}}});
    }
    const std::vector<std::string>& lines(const std::string& file) { return lines_[uriFromPath(src_ / file)]; }

private:
    void run(const Json& message)
    {
        std::vector<std::string> out;
        server_.receive(message.dump());
        while (server_.step(out)) {}
        for (const std::string& body : out) {
            const Json m = Json::parse(body);
            if (m.value("method", "") != "textDocument/publishDiagnostics")
                continue;
            const std::string uri = m["params"]["uri"];
            const std::string file = fs::path(uri.substr(uri.rfind('/') + 1)).string();
            std::vector<std::string>& lines = lines_[uri];
            lines.clear();
            const fs::path relative = pathFromUri(uri)->lexically_relative(src_);
            for (const Json& d : m["params"]["diagnostics"]) {
                // The fixtures are ASCII without tabs: a column is the character plus one.
                const Json& start = d["range"]["start"];
                lines.push_back(relative.generic_string() + ":" + std::to_string(start["line"].get<int>() + 1) + ":" +
                                std::to_string(start["character"].get<int>() + 1) + ": " +
                                (d["severity"] == 1 ? "error: " : "warning: ") + d["message"].get<std::string>());
            }
        }
    }

    Server server_;
    fs::path src_;
    std::map<std::string, std::vector<std::string>> lines_;  // by URI
};

// The check's lines without their tags: the server gives the kind as the diagnostic's code.
std::vector<std::string> untagged(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        for (const char* tag : {" [global]", " [arity]", " [redefined]", " [unused]"})
            if (line.size() > std::strlen(tag) &&
                line.compare(line.size() - std::strlen(tag), std::string::npos, tag) == 0)
                line.erase(line.size() - std::strlen(tag));
    return lines;
}

const Program kPrograms[] = {
    {"one_file_each",
     {{"a.lsp",
       "(defun c:a (pt / n)\n  (setq n (vle-string-split \",\" pt))\n  (b-helper n) (getcname n)\n"
       "  (mapcar 'lm:each n) (lm:other))\n"},
      {"b.lsp", "(defun b-helper (x) (car x) (c:a 1))\n(getcname))\n"}}},
    // A declaration and a top-level setq of one file count for the functions of another, and
    // so do its definitions' parameter counts.
    {"globals_and_arity_across_files",
     {{"lib.lsp", ";; vantrel: global last-layer\n(setq pt0 nil)\n(defun pair (a b) (list a b))\n"},
      {"main.lsp", "(defun c:go ()\n  (setq pt0 1 last-layer 2 other 3)\n  (pair 1 2 3))\n"}}},
    {"redefinition_across_files",
     {{"a/first.lsp", "(defun twice (a) a)\n(twice 1)\n"},
      {"b.lsp", "(defun twice (a b) a)\n(twice 1 2)\n(defun once (a / unused) a)\n"},
      {"z.lsp", "(once 1 2)\n(defun c:z (/ tmp tmp) (setq tmp 1))\n"}}},
    {"a_binding_of_another_file",
     {{"a.lsp", "(defun run (callback) (callback))\n"}, {"b.lsp", "(callback)\n(lm:other)\n"}}},
    // A defun of an enclosing function's local, and a quoted lambda given to the program's
    // own function: whatever the check makes of them, both tools make the same.
    {"nested_definitions",
     {{"invm.lsp", "(defun invm (m / f)\n  (defun f (p q) (list p q))\n  (f 1 2))\n(defun f (x) x)\n(f 1)\n"},
      {"run.lsp",
       "(defun run (fn) (eval fn))\n(defun c:r () (run '(lambda () (setq leak (vle-string-split \",\" \"a\")))))\n"}}},
    {"faults", {{"bad.lsp", "(defun f (a)\n  (car a\n(defun g () (f 1 2))\n\"open\n"}, {"ok.lsp", "(g) (f 1)\n"}}},
};

class Agreement : public ::testing::TestWithParam<std::tuple<const Program*, const char*>> {};

TEST_P(Agreement, TheServerPublishesWhatTheCheckPrints)
{
    const Program& program = *std::get<0>(GetParam());
    const std::string target = std::get<1>(GetParam());
    test::TempDir dir;
    fs::create_directories(dir.path() / "ref");
    dir.write("ref/NcadFuncList.txt", "DEFUN\nSETQ\nCAR\nGETCNAME\nMAPCAR\nLIST\nEVAL\n");
    dir.write("ref/BcadAtomsFamily.txt",
              "(\"DEFUN\" \"SETQ\" \"CAR\" \"VLE-STRING-SPLIT\" \"MAPCAR\" \"LIST\" \"EVAL\")\n");
    for (const auto& [file, text] : program.files) {
        fs::create_directories((dir.path() / "src" / file).parent_path());
        dir.write("src/" + file, text);
    }
    const std::vector<std::string> fromCheck = untagged(checkLines(dir, target, program));
    EXPECT_FALSE(fromCheck.empty());

    // Every file open.
    Client all(dir, target);
    std::vector<std::string> fromServer;
    for (const auto& [file, text] : program.files)
        all.open(file);
    for (const auto& [file, text] : program.files)
        for (const std::string& line : all.lines(file))
            fromServer.push_back(line);
    EXPECT_EQ(fromServer, fromCheck);

    // Each file open alone, the others read from the folder: the same lines for that file.
    for (const auto& [file, text] : program.files) {
        Client alone(dir, target);
        alone.open(file);
        std::vector<std::string> expected;
        const std::string prefix = file + ":";
        std::copy_if(fromCheck.begin(), fromCheck.end(), std::back_inserter(expected),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        EXPECT_EQ(alone.lines(file), expected) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Lsp, Agreement,
                         ::testing::Combine(::testing::ValuesIn([] {
                                                std::vector<const Program*> all;
                                                for (const Program& p : kPrograms)
                                                    all.push_back(&p);
                                                return all;
                                            }()),
                                            ::testing::Values("nanocad", "bricscad", "both")),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param)->name) + "_" + std::get<1>(row.param);
                         });

}  // namespace
}  // namespace vantrel::lsp
