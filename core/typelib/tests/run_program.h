#pragma once
// Running a program for a test (POSIX systems): no shell, standard output and standard
// error caught in files of a temporary directory.
//
//   ProgramRun r = runProgram({"/usr/bin/widl", "-t", "-o", "a.tlb", "a.idl"}, dir.path());
//   r.status == 0; r.out, r.err: what it wrote

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace vantrel::test {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program could not start or was killed
    std::string out;
    std::string err;
};

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ProgramRun runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& directory)
{
    const std::filesystem::path out = directory / ".stdout";
    const std::filesystem::path err = directory / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProgramRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = fileBytes(out);
    run.err = fileBytes(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

}  // namespace vantrel::test
