// Benchmarks of the LISP reader and check over generated programs, against 5,000-name lists.
//
//   vantrel_lisp_bench [--vantrel_small] [Google Benchmark flags]
//
// bytes_per_second counts the program's bytes as a file holds them (ASCII: one byte a
// character). BM_LispRead is the reader alone; BM_LispCheck the reader, the check and the
// grouping against both lists, from decoded text; BM_LispCheckFile adds the decoding of the
// file's bytes. --vantrel_small swaps the sizes for a small one (the smoke check).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "generator.h"
#include "vantrel/decoding.h"
#include "vantrel/lisp_check.h"
#include "vantrel/lisp_source.h"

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

void registerAll()
{
    const std::vector<std::int64_t> sizes =
        gSmall ? std::vector<std::int64_t>{64 << 10} : std::vector<std::int64_t>{1 << 20, 10 << 20};
    for (const auto size : sizes) {
        benchmark::RegisterBenchmark("BM_LispRead", BM_LispRead)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LispCheck", BM_LispCheck)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LispCheckFile", BM_LispCheckFile)->Arg(size)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vantrel_small") == 0)
            gSmall = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
