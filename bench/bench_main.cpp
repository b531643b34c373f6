/*
 * Splits the command line between the program and Google Benchmark, then registers and runs the
 * rows. Both steps work on one BenchmarkArguments object, so a flag that one of them removes is
 * gone for the next.
 */
#include "bench_main.h"

#include <string_view>

#include <benchmark/benchmark.h>

namespace vantrel::bench {

BenchmarkArguments::BenchmarkArguments(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--vantrel_small")
            small = true;
        else
            values.push_back(argv[i]);
    }
    count = static_cast<int>(values.size());
}

int runBenchmarks(BenchmarkArguments& arguments, const RegisterRows& registerRows)
{
    // Initialize() takes out the flags it knows and lowers count, so whatever the next check finds
    // beyond the program's name is unknown.
    benchmark::Initialize(&arguments.count, arguments.values.data());
    if (benchmark::ReportUnrecognizedArguments(arguments.count, arguments.values.data()))
        return 1;
    // Registered only now, because the rows' sizes depend on small.
    registerRows(arguments.small);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int runBenchmarks(int argc, char** argv, const RegisterRows& registerRows)
{
    BenchmarkArguments arguments(argc, argv);
    return runBenchmarks(arguments, registerRows);
}

}  // namespace vantrel::bench
