#include "vantrel/run_program.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "vantrel/temp_dir.h"

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <cwchar>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;
#endif

namespace vantrel::test {

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void requireAssignments(const std::vector<std::string>& environment)
{
    for (const std::string& variable : environment)
        if (variable.find('=', 1) == std::string::npos)
            throw std::invalid_argument("runProgram: \"" + variable + "\" is not NAME=value");
}

#if defined(_WIN32)

std::wstring wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

bool sameName(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && ::_wcsnicmp(a.data(), b.data(), a.size()) == 0;
}

// The variable's name: everything before its '='; a name may begin with '=' ("=C:=C:\\work",
// the current folder of each drive).
std::wstring_view wideNameOf(std::wstring_view variable)
{
    return variable.substr(0, variable.find(L'=', 1));
}

// This process's environment with the given variables set: a block of "NAME=value\0" items
// ending in an empty one, sorted by name without regard to case as Windows keeps it.
std::wstring environmentBlock(const std::vector<std::string>& environment)
{
    std::vector<std::wstring> variables;
    wchar_t* inherited = ::GetEnvironmentStringsW();
    for (const wchar_t* v = inherited; *v != L'\0'; v += std::wcslen(v) + 1)
        variables.emplace_back(v);
    ::FreeEnvironmentStringsW(inherited);
    for (const std::string& variable : environment) {
        const std::wstring item = wide(variable);
        std::erase_if(variables, [&](const std::wstring& v) { return sameName(wideNameOf(v), wideNameOf(item)); });
        variables.push_back(item);
    }
    std::stable_sort(variables.begin(), variables.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view x = wideNameOf(a);
        const std::wstring_view y = wideNameOf(b);
        const int order = ::_wcsnicmp(x.data(), y.data(), std::min(x.size(), y.size()));
        return order != 0 ? order < 0 : x.size() < y.size();
    });
    std::wstring block;
    for (const std::wstring& v : variables) {
        block += v;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle()
    {
        if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr)
            ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const noexcept { return h_; }

private:
    HANDLE h_;
};

std::string systemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = "system error " + std::to_string(error);
    if (n != 0) {
        const fs::path message(std::wstring(text, n));
        reason += " (" + message.string() + ")";
    }
    ::LocalFree(text);
    return reason;
}

// An inheritable handle on a file, for the child's standard input or output.
HANDLE inheritable(const fs::path& path, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE h = ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                                   write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("runProgram: cannot open " + path.string() + ": " + systemReason(::GetLastError()));
    return h;
}

#else

std::string_view nameOf(std::string_view variable)
{
    return variable.substr(0, variable.find('='));
}

// Where execve finds the program: a path as given, made absolute since the child may change
// its working directory first; a bare name from PATH, as a shell looks it up.
fs::path located(const fs::path& program)
{
    if (program.has_parent_path())
        return fs::absolute(program);
    const char* path = std::getenv("PATH");
    const std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t begin = 0; begin <= folders.size();) {
        std::size_t end = folders.find(':', begin);
        if (end == std::string_view::npos)
            end = folders.size();
        const std::string_view folder = folders.substr(begin, end - begin);
        const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / program;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return fs::absolute(candidate);
        begin = end + 1;
    }
    throw std::runtime_error("cannot start " + program.string() + ": not found in PATH");
}

int openFor(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("runProgram: cannot open " + path.string() + ": " + std::strerror(errno));
    return fd;
}

// Ends a child that could not become the program, its errno sent through the pipe the
// parent reads. Only async-signal-safe calls here: the child of a fork.
[[noreturn]] void failChild(int report)
{
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

// Makes fd the child's descriptor target. A descriptor that already is target (this process
// had target closed, so open returned it) only loses its close-on-exec flag.
bool redirect(int fd, int target)
{
    return fd == target ? ::fcntl(fd, F_SETFD, 0) == 0 : ::dup2(fd, target) >= 0;
}

#endif

}  // namespace

#if defined(_WIN32)

std::wstring windowsCommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    // The program's name is read up to the closing quote, with no escapes; a Windows file name
    // holds no quote.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L' ';
        if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
            line += argument;
            continue;
        }
        // Inside quotes, backslashes are literal unless a quote follows them: then each
        // stands doubled, and the quote itself is escaped by one more. The closing quote
        // counts as following the trailing ones.
        line += L'"';
        std::size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            if (c == L'"')
                line.append(2 * backslashes + 1, L'\\');
            else
                line.append(backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, L'\\');
        line += L'"';
    }
    return line;
}

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& arguments, const RunOptions& options)
{
    if (options.addressSpace != 0 || options.unprivileged)
        throw std::invalid_argument("runProgram: an address-space limit and running as nobody are POSIX only");
    requireAssignments(options.environment);
    const TempDir files;
    const fs::path out = files.path() / "stdout";
    const fs::path err = options.errorFile.empty() ? files.path() / "stderr" : options.errorFile;
    fs::path in = L"NUL";
    if (options.input) {
        in = files.path() / "stdin";
        writeBytes(in, *options.input);
    }

    // A program named with a folder is started from that file, made absolute first: a name
    // from the root ("/work/...") means the current drive, which must not be the child's.
    // A bare name is searched for as Windows does.
    const bool bare = !program.has_parent_path();
    const std::wstring application = bare ? std::wstring() : fs::absolute(program).make_preferred().wstring();
    std::vector<std::wstring> wideArguments;
    for (const std::string& argument : arguments)
        wideArguments.push_back(wide(argument));
    std::wstring line = windowsCommandLine(bare ? program.wstring() : application, wideArguments);
    std::wstring environment = environmentBlock(options.environment);
    const std::wstring directory =
        options.directory.empty() ? std::wstring() : fs::absolute(options.directory).make_preferred().wstring();

    ProgramRun run;
    {
        const Handle input(inheritable(in, false));
        const Handle output(inheritable(out, true));
        const Handle error(inheritable(err, true));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.get();
        startup.hStdOutput = output.get();
        startup.hStdError = error.get();
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(bare ? nullptr : application.c_str(), line.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT, environment.data(),
                              directory.empty() ? nullptr : directory.c_str(), &startup, &process))
            throw std::runtime_error("cannot start " + program.string() + ": " + systemReason(::GetLastError()));
        const Handle thread(process.hThread);
        const Handle child(process.hProcess);
        ::WaitForSingleObject(child.get(), INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(child.get(), &code);
        run.status = static_cast<int>(code);
    }
    run.out = bytesOf(out);
    if (options.errorFile.empty())
        run.err = bytesOf(err);
    return run;
}

#else

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& arguments, const RunOptions& options)
{
    requireAssignments(options.environment);
    const TempDir files;
    const fs::path out = files.path() / "stdout";
    const fs::path err = options.errorFile.empty() ? files.path() / "stderr" : options.errorFile;
    fs::path in = "/dev/null";
    if (options.input) {
        in = files.path() / "stdin";
        writeBytes(in, *options.input);
    }

    // Everything the child needs is made here: after fork it may only call what is
    // async-signal-safe.
    const std::string path = located(program).string();
    std::vector<std::string> argvStrings{program.string()};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argvStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view v(*e);
        bool replaced = false;
        for (const std::string& item : options.environment)
            replaced = replaced || nameOf(item) == nameOf(v);
        if (!replaced)
            variables.emplace_back(v);
    }
    variables.insert(variables.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string directory = options.directory.string();
    const rlim_t limit = static_cast<rlim_t>(options.addressSpace);

    const int input = openFor(in, O_RDONLY);
    const int output = openFor(out, O_WRONLY | O_CREAT | O_TRUNC);
    const int error = openFor(err, O_WRONLY | O_CREAT | O_TRUNC);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("runProgram: pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!redirect(input, 0) || !redirect(output, 1) || !redirect(error, 2))
            failChild(report[1]);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0)
            failChild(report[1]);
        if (limit != 0) {
            const rlimit cap{limit, limit};
            if (::setrlimit(RLIMIT_AS, &cap) != 0)
                failChild(report[1]);
        }
        // nobody and nogroup, with no supplementary group left from root.
        if (options.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            failChild(report[1]);
        ::execve(path.c_str(), argv.data(), envp.data());
        failChild(report[1]);
    }
    const int forkError = errno;
    ::close(input);
    ::close(output);
    ::close(error);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        throw std::runtime_error("runProgram: fork failed: " + std::string(std::strerror(forkError)));
    }
    int childError = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {}
    ::close(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (got == static_cast<ssize_t>(sizeof childError))
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(childError));

    ProgramRun run;
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    run.out = bytesOf(out);
    if (options.errorFile.empty())
        run.err = bytesOf(err);
    return run;
}

#endif

}  // namespace vantrel::test
