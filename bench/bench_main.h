#pragma once
// Code: bench/bench_main.cpp.
// The one main of the benchmark programs: --vantrel_small taken out of the arguments (it
// swaps each program's sizes for small ones, the smoke check), Google Benchmark's own flags
// read and checked, then the program's rows registered and run.
//
//   int main(int argc, char** argv) { return vantrel::bench::runBenchmarks(argc, argv, registerAll); }
//   vantrel_lisp_bench --vantrel_small --benchmark_filter=BM_LispRead
//       -> registerAll(true), then the rows named BM_LispRead… run; returns 0
//   vantrel_lisp_bench --benchmark_filer=x  -> the flag reported on stderr, nothing run; returns 1
//
// A program that needs the arguments first (the window's, for its QApplication) makes the
// BenchmarkArguments itself, hands count and values on, and then runs the rows over them.

#include <functional>
#include <vector>

namespace vantrel::bench {

struct BenchmarkArguments {
    BenchmarkArguments(int argc, char** argv);
    BenchmarkArguments(const BenchmarkArguments&) = delete;
    BenchmarkArguments& operator=(const BenchmarkArguments&) = delete;

    bool small = false;         // --vantrel_small was given
    std::vector<char*> values;  // argv without --vantrel_small
    int count = 0;              // values' size, as the libraries that take arguments change it
};

using RegisterRows = std::function<void(bool small)>;

int runBenchmarks(BenchmarkArguments& arguments, const RegisterRows& registerRows);
int runBenchmarks(int argc, char** argv, const RegisterRows& registerRows);

}  // namespace vantrel::bench
