// Benchmarks of the LISP reader and check over generated programs, against 5,000-name lists.
//
//   vantrel_lisp_bench [--vantrel_small] [Google Benchmark flags]
//
// bytes_per_second counts the program's bytes as a file holds them (ASCII: one byte a
// character). BM_LispRead is the reader alone; BM_LispCheck the reader, the check and the
// grouping against both lists, from decoded text; BM_LispCheckFile adds the decoding of the
// file's bytes. BM_LispLocals checks one function with N parameters and 10 N calls of other
// names, BM_LispNestedForeach N nested foreach forms with a call in each, BM_LispUnclosedLines
// N lines that each open a list never closed: all stay linear in N (the complexity Google
// Benchmark fits is printed). --vantrel_small swaps the sizes for small ones (the smoke check).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_main.h"
#include "generator.h"
#include "vantrel/files/decoding.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/lisp/lisp_source.h"

namespace {

using namespace vantrel;

bool gSmall = false;
constexpr std::size_t kNamesPerList = 5'000;

struct Program {
    LineList nanoCad;
    LineList bricsCad;
    std::string bytes;
    Text text;
};

const Program& program(std::size_t bytes)
{
    static std::vector<std::pair<std::size_t, Program>> cache;
    for (auto& [size, p] : cache)
        if (size == bytes)
            return p;
    const bench::LispLists lists = bench::lispFunctionLists(kNamesPerList, 1);
    Program p;
    p.nanoCad = bench::toLineList(lists.nanoCad);
    p.bricsCad = bench::toLineList(lists.bricsCad);
    p.bytes = bench::lispProgram(lists, bytes, 4);
    p.text = decodeText(p.bytes, "UTF-8");
    cache.emplace_back(bytes, std::move(p));
    return cache.back().second;
}

void BM_LispRead(benchmark::State& state)
{
    const Program& p = program(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        LispReader reader(p.text);
        std::size_t symbols = 0;
        for (LispToken t = reader.next(); t.kind != LispTokenKind::End; t = reader.next())
            symbols += t.kind == LispTokenKind::Symbol;
        benchmark::DoNotOptimize(symbols);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes.size()));
}

void BM_LispCheck(benchmark::State& state)
{
    const Program& p = program(static_cast<std::size_t>(state.range(0)));
    std::size_t calls = 0;
    for (auto _ : state) {
        const TextView sources[] = {p.text};
        const CheckResult result = checkLispSources(sources);
        const std::vector<NameGroup> groups = groupCalledNames(result.names, p.nanoCad, p.bricsCad);
        benchmark::DoNotOptimize(groups.data());
        calls = result.calls.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes.size()));
    state.counters["calls"] = static_cast<double>(calls);
}

void BM_LispCheckFile(benchmark::State& state)
{
    const Program& p = program(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const Text text = decodeText(p.bytes, "UTF-8");
        const TextView sources[] = {text};
        const CheckResult result = checkLispSources(sources);
        const std::vector<NameGroup> groups = groupCalledNames(result.names, p.nanoCad, p.bricsCad);
        benchmark::DoNotOptimize(groups.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes.size()));
}

void checkOnly(benchmark::State& state, const Text& text)
{
    for (auto _ : state) {
        const TextView sources[] = {text};
        const CheckResult result = checkLispSources(sources);
        benchmark::DoNotOptimize(result.calls.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

Text ascii(const std::string& text)
{
    return Text(text.begin(), text.end());
}

void BM_LispLocals(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string source = "(defun f (";
    for (std::size_t i = 0; i < n; ++i) {
        source += 'p';
        source += std::to_string(i);
        source += ' ';
    }
    source += "/ tmp)\n";
    for (std::size_t i = 0; i < 10 * n; ++i) {
        source += "  (call-";
        source += std::to_string(i % 1000);
        source += " p";
        source += std::to_string(i % n);
        source += ")\n";
    }
    source += ")\n";
    checkOnly(state, ascii(source));
}

void BM_LispNestedForeach(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string source;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string v = std::to_string(i);
        source += "(foreach v";
        source += v;
        source += " lst (princ v";
        source += v;
        source += ")\n";
    }
    source += std::string(n, ')') + "\n";
    checkOnly(state, ascii(source));
}

// N lines of "(a", each opening a list that is never closed: the recovery reads such a
// file a fixed number of times, whatever the number of faults it finds.
void BM_LispUnclosedLines(benchmark::State& state)
{
    std::string source;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        source += "(a\n";
    checkOnly(state, ascii(source));
}

void registerAll()
{
    const std::vector<std::int64_t> sizes =
        gSmall ? std::vector<std::int64_t>{64 << 10} : std::vector<std::int64_t>{1 << 20, 10 << 20};
    for (const auto size : sizes) {
        benchmark::RegisterBenchmark("BM_LispRead", BM_LispRead)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LispCheck", BM_LispCheck)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LispCheckFile", BM_LispCheckFile)->Arg(size)->Unit(benchmark::kMillisecond);
    }
    const std::int64_t most = gSmall ? 4'000 : 100'000;
    benchmark::RegisterBenchmark("BM_LispLocals", BM_LispLocals)
        ->RangeMultiplier(5)
        ->Range(most / 25, most)
        ->Unit(benchmark::kMillisecond)
        ->Complexity();
    benchmark::RegisterBenchmark("BM_LispNestedForeach", BM_LispNestedForeach)
        ->RangeMultiplier(5)
        ->Range(most / 25, most)
        ->Unit(benchmark::kMillisecond)
        ->Complexity();
    benchmark::RegisterBenchmark("BM_LispUnclosedLines", BM_LispUnclosedLines)
        ->RangeMultiplier(5)
        ->Range(most / 25, most * 4)
        ->Unit(benchmark::kMillisecond)
        ->Complexity();
}

}  // namespace

int main(int argc, char** argv)
{
    return vantrel::bench::runBenchmarks(argc, argv, [](bool small) {
        gSmall = small;
        registerAll();
    });
}
