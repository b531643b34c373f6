// Benchmarks of the language server: the server's time from a message's body read to its
// answers framed, over generated programs against 5,000-name lists.
//
//   vantrel_lsp_bench [--vantrel_small] [Google Benchmark flags]
//
// BM_LspDiagnostics/<bytes>: a one-character change in an open program of that size, then
// its diagnostics published. BM_LspManyDiagnostics/1 the same in a 1 MB program with about
// 5,000 diagnostics, /0 with its warnings turned off. BM_LspWorkspaceChange: a change in a
// file open in the 10 MB workspace, which is checked as one program; its counter heap_ratio
// is the heap the server holds with that program checked, over its sources' UTF-16 size. BM_LspCompletion, BM_LspHover,
// BM_LspDefinition: one request in a 10 KB program whose workspace defines its own functions. BM_LspStart: a new
// server, initialize with the lists and a workspace of 500 files, 10 MB; its counter heap_ratio is the heap the server
// holds then, over the UTF-16 size of the workspace's sources.
// --vantrel_small swaps the sizes for small ones (the smoke check).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_main.h"
#include "generator.h"
#include "vantrel/lsp/framing.h"
#include "vantrel/lsp/server.h"
#include "vantrel/lsp/workspace.h"
#include "vantrel/temp_dir.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using namespace vantrel;
using Json = nlohmann::json;
namespace fs = std::filesystem;

bool gSmall = false;
constexpr std::size_t kNamesPerList = 5'000;

struct Fixture {
    test::TempDir dir;
    fs::path reference;
    fs::path workspace;
    std::size_t workspaceUnits = 0;  // UTF-16 code units of the workspace's sources
    bench::LispLists lists;
};

Fixture& fixture()
{
    static std::unique_ptr<Fixture> made;
    if (made)
        return *made;
    made = std::make_unique<Fixture>();
    Fixture& f = *made;
    f.reference = f.dir.path() / "reference";
    f.workspace = f.dir.path() / "workspace";
    f.lists = bench::lispFunctionLists(kNamesPerList, 1);
    fs::create_directories(f.reference);
    fs::create_directories(f.workspace);
    bench::writeFile(f.reference / "NcadFuncList.txt", bench::nanoCadFile(f.lists.nanoCad));
    bench::writeFile(f.reference / "BcadAtomsFamily.txt", bench::bricsCadFile(f.lists.bricsCad));
    bench::writeFile(f.reference / "Vantrel.txt", bench::constantsFile(500, 1));
    const std::size_t files = gSmall ? 20 : 500;
    const std::size_t total = gSmall ? (400 << 10) : (10 << 20);
    for (std::size_t i = 0; i < files; ++i) {
        const std::string program = bench::lispProgram(f.lists, total / files, 100 + i);
        bench::writeFile(f.workspace / ("file" + std::to_string(i) + ".lsp"), program);
        f.workspaceUnits += program.size();  // ASCII: one unit a byte
    }
    return f;
}

class Client {
public:
    explicit Client(const fs::path& reference, const fs::path* workspace = nullptr) : server_({reference})
    {
        Json params = {{"capabilities", Json::object()}, {"initializationOptions", {{"target", "nanocad"}}}};
        if (workspace)
            params["workspaceFolders"] = Json::array({{{"uri", lsp::uriFromPath(*workspace)}, {"name", "w"}}});
        send(Json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", params}}.dump());
        send(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    }
    // One message through the server, its answers framed as the program writes them; the
    // bytes framed, so that the work cannot be left out.
    std::size_t send(std::string body)
    {
        server_.receive(std::move(body));
        out_.clear();
        std::size_t bytes = 0;
        while (server_.step(out_)) {}
        for (const std::string& message : out_)
            bytes += lsp::frameMessage(message).size();
        return bytes;
    }
    // The number of diagnostics in the last message sent, when it published some.
    std::size_t lastDiagnostics() const
    {
        if (out_.empty())
            return 0;
        const Json message = Json::parse(out_.back());
        return message.value("method", "") == "textDocument/publishDiagnostics"
            ? message["params"]["diagnostics"].size()
            : 0;
    }

private:
    lsp::Server server_;
    std::vector<std::string> out_;
};

std::string openMessage(const std::string& uri, const std::string& text)
{
    return Json{
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params", {{"textDocument", {{"uri", uri}, {"languageId", "autolisp"}, {"version", 1}, {"text", text}}}}}}
        .dump();
}

std::string requestMessage(const char* method, const std::string& uri, int line, int character)
{
    return Json{
        {"jsonrpc", "2.0"},
        {"id", 1},
        {"method", method},
        {"params", {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}}}}
        .dump();
}

// The heap's bytes in use: what the server holds, whichever pages the allocator keeps.
std::size_t heapInUse()
{
#if defined(__GLIBC__)
    return ::mallinfo2().uordblks;
#else
    return 0;
#endif
}

// A character typed at the end of the first line of an open document, then taken away
// again: every change is one character, and the text stays the same size.
void typeOnFirstLine(benchmark::State& state, Client& client, const std::string& uri, const std::string& text)
{
    const std::size_t firstLine = text.find('\n');
    const int end = static_cast<int>(firstLine == std::string::npos ? 0 : firstLine);
    const auto change = [&](int version, bool insert) {
        const Json range = {{"start", {{"line", 0}, {"character", end}}},
                            {"end", {{"line", 0}, {"character", insert ? end : end + 1}}}};
        return Json{{"jsonrpc", "2.0"},
                    {"method", "textDocument/didChange"},
                    {"params",
                     {{"textDocument", {{"uri", uri}, {"version", version}}},
                      {"contentChanges", Json::array({{{"range", range}, {"text", insert ? " " : ""}}})}}}}
            .dump();
    };
    int version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        ++version;
        std::string body = change(version, version % 2 == 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(client.send(std::move(body)));
    }
}

void BM_LspDiagnostics(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string text = bench::lispProgram(f.lists, static_cast<std::size_t>(state.range(0)), 4);
    Client client(f.reference);
    const std::string uri = lsp::uriFromPath(f.dir.path() / "open.lsp");
    client.send(openMessage(uri, text));
    typeOnFirstLine(state, client, uri, text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// A 1 MB program with many warnings: the generated program, then functions that each set a
// global, to 5,000 diagnostics or so. Arg 1: the warnings on; 0: every warning kind off, the
// same document side by side. Counter diagnostics: those published at the last change.
void BM_LspManyDiagnostics(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::size_t bytes = gSmall ? (64 << 10) : (1 << 20);
    std::string text = bench::lispProgram(f.lists, bytes * 27 / 32, 4);
    for (int i = 0; text.size() < bytes; ++i)
        text += "(defun set-" + std::to_string(i) + " () (setq global-" + std::to_string(i) + " 1))\n";
    Client client(f.reference);
    if (state.range(0) == 0)
        client.send(
            Json{{"jsonrpc", "2.0"},
                 {"method", "workspace/didChangeConfiguration"},
                 {"params",
                  {{"settings",
                    {{"target", "nanocad"},
                     {"warnings", {{"global", false}, {"unused", false}, {"redefined", false}, {"unknown", false}}}}}}}}
                .dump());
    const std::string uri = lsp::uriFromPath(f.dir.path() / "open.lsp");
    client.send(openMessage(uri, text));
    typeOnFirstLine(state, client, uri, text);
    state.counters["diagnostics"] = static_cast<double>(client.lastDiagnostics());
}

// A one-character change in a file of the 500-file, 10 MB workspace, open in the editor:
// the whole program is the other files' too.
void BM_LspWorkspaceChange(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::size_t before = heapInUse();
    Client client(f.reference, &f.workspace);
    const fs::path path = f.workspace / "file0.lsp";
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string uri = lsp::uriFromPath(path);
    client.send(openMessage(uri, text));
    // The heap with the whole program checked, over the UTF-16 size of its sources.
    state.counters["heap_ratio"] =
        static_cast<double>(heapInUse() - before) / static_cast<double>(2 * f.workspaceUnits);
    typeOnFirstLine(state, client, uri, text);
}

// A 10 KB program open, in a workspace of 20 files that define the own functions it calls.
struct Editing {
    Client client;
    std::string uri;
    int callLine = 0;  // a line and character on a call of an own function
    int callCharacter = 0;
};

Editing& editing()
{
    static std::unique_ptr<Editing> made;
    if (made)
        return *made;
    Fixture& f = fixture();
    static test::TempDir small;
    for (int i = 0; i < 20; ++i)
        bench::writeFile(small.path() / ("lib" + std::to_string(i) + ".lsp"),
                         "(defun own-" + std::to_string(i) + " (a b / c) (setq c (+ a b)))\n");
    const fs::path workspace = small.path();
    made = std::unique_ptr<Editing>(
        new Editing{Client(f.reference, &workspace), lsp::uriFromPath(small.path() / "main.lsp")});
    std::string text = bench::lispProgram(f.lists, 10 << 10, 5);
    text += "(defun c:main (pt / n)\n  (own-7 pt n))\n";
    std::size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    made->callLine = static_cast<int>(lines) - 1;
    made->callCharacter = 4;
    made->client.send(openMessage(made->uri, text));
    return *made;
}

void runRequest(benchmark::State& state, const char* method, bool onCall)
{
    Editing& e = editing();
    const std::string body = onCall ? requestMessage(method, e.uri, e.callLine, e.callCharacter)
                                    : requestMessage(method, e.uri, e.callLine, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.client.send(body));
}

void BM_LspCompletion(benchmark::State& state)
{
    runRequest(state, "textDocument/completion", false);
}

void BM_LspHover(benchmark::State& state)
{
    runRequest(state, "textDocument/hover", true);
}

void BM_LspDefinition(benchmark::State& state)
{
    runRequest(state, "textDocument/definition", true);
}

void BM_LspStart(benchmark::State& state)
{
    Fixture& f = fixture();
    double ratio = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        Client client(f.reference, &f.workspace);
        state.PauseTiming();
        ratio = static_cast<double>(heapInUse() - before) / static_cast<double>(2 * f.workspaceUnits);
        state.ResumeTiming();
    }
    state.counters["heap_ratio"] = ratio;
}

void registerAll()
{
    const std::vector<std::int64_t> sizes =
        gSmall ? std::vector<std::int64_t>{10 << 10} : std::vector<std::int64_t>{10 << 10, 1 << 20};
    for (const auto size : sizes)
        benchmark::RegisterBenchmark("BM_LspDiagnostics", BM_LspDiagnostics)->Arg(size)->Unit(benchmark::kMillisecond);
    for (const std::int64_t warnings : {1, 0})
        benchmark::RegisterBenchmark("BM_LspManyDiagnostics", BM_LspManyDiagnostics)
            ->Arg(warnings)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LspWorkspaceChange", BM_LspWorkspaceChange)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LspCompletion", BM_LspCompletion)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LspHover", BM_LspHover)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LspDefinition", BM_LspDefinition)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LspStart", BM_LspStart)->Unit(benchmark::kMillisecond)->Iterations(gSmall ? 1 : 5);
}

}  // namespace

int main(int argc, char** argv)
{
    return vantrel::bench::runBenchmarks(argc, argv, [](bool small) {
        gSmall = small;
        registerAll();
    });
}
