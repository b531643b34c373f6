#pragma once
// Writing vantrel-tlb's OUTPUT. A regular file is replaced through a temporary file beside it
// and a rename, so that a failed or interrupted run leaves it as it was; a symbolic link is
// followed and its target replaced so. A FIFO, a device or anything else that is no regular
// file is written directly, not replaced (-o /dev/stdout, -o /dev/null). A file that cannot be
// written (read-only, a directory) is refused with the system's reason, as cp refuses it.
// Every signal that ends the process by default and can be caught (SIGHUP, SIGINT, SIGTERM,
// SIGPIPE, SIGXFSZ from a file-size limit, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF),
// and on Windows every console event (Ctrl+C, Ctrl+Break, the window closed, logoff,
// shutdown), removes the temporary file before the program ends as the signal ends it.
//
//   writeOutput("out.txt", bytes)   nothing on success; otherwise the reason, in English:
//                                   "Permission denied", "No space left on device"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::tlb {

std::string writeOutput(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vantrel::tlb
