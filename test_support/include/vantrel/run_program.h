#pragma once
// Running a program for a test as a user's shell would, with no shell between: each argument
// reaches the program as given, and what it writes comes back whole. Code in
// test_support/run_program.cpp.
//
//   ProgramRun r = runProgram(VANTREL_TLB, {"-o", "out.txt", "a.tlb"}, {.directory = dir.path()});
//   r.status == 0; r.out, r.err: the bytes it wrote to standard output and standard error
//   runProgram("localedef", {...})             a name without a folder is looked for in PATH
//   {.environment = {"LC_ALL=C.UTF-8"}}        added to this process's environment, replacing
//                                              a variable of the same name
//   {.input = "text"}                          its standard input (otherwise an empty one)
//   {.errorFile = path}                        standard error into that file, r.err left empty:
//                                              for more than a test should hold in memory
//   {.addressSpace = 96 << 20}                 POSIX: its address space limited (RLIMIT_AS)
//   {.unprivileged = true}                     POSIX: when this process is root, it runs as
//                                              nobody, so that file permissions hold for it
//
// On POSIX systems the arguments are the program's argv as they are; on Windows they are
// joined into a command line quoted so that CommandLineToArgvW (and the C runtime) split it
// back into the same arguments, UTF-8 here and UTF-16 there. A program that cannot be started
// throws std::runtime_error naming it and the reason.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {

struct RunOptions {
    // Each member has an initializer, so that a designated initializer may leave it out.
    std::filesystem::path directory{};       // its working directory; empty: this process's
    std::vector<std::string> environment{};  // "NAME=value" items
    std::optional<std::string> input{};
    std::filesystem::path errorFile{};
    std::size_t addressSpace = 0;  // bytes; 0: no limit
    bool unprivileged = false;
};

struct ProgramRun {
    int status = -1;  // the exit status; -1 when a signal ended it
    int signal = 0;   // the signal that ended it (POSIX systems), 0 when it exited
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

#if defined(_WIN32)
// The command line that hands arguments to a Windows program unchanged: the program's name
// in quotes, then each argument, quoted where it holds a space, a tab or a quote or is empty.
std::wstring windowsCommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);
#endif

}  // namespace vantrel::test
