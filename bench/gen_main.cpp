// vantrel-gen: writes generated reference files into a directory, for benchmarks and for
// trying the program on large lists.
//
//   vantrel-gen DIR [--names N] [--blocks B] [--seed S]
//   vantrel-gen DIR --lisp BYTES [--names N] [--seed S]
//
// N names go to each of NcadFuncList.txt and BcadAtomsFamily.txt (default 10000), B type
// blocks to Vantrel.txt (default 500); a count of 0 leaves that file out. The same arguments
// give the same bytes. With --lisp, the two lists share most of their N names and
// program.lsp, a LISP program of about BYTES bytes calling them, goes beside them.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "generator.h"

namespace {

int usage()
{
    std::fputs("usage: vantrel-gen DIR [--names N] [--blocks B] [--seed S] [--lisp BYTES]\n", stderr);
    return 2;
}

bool number(const char* text, std::size_t& out)
{
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    out = static_cast<std::size_t>(v);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // A first argument that looks like an option is a mistake (or --help), not a directory
    // to fill with files.
    if (argc < 2 || argv[1][0] == '-')
        return usage();
    const std::string directory = argv[1];
    std::size_t names = 10'000;
    std::size_t blocks = 500;
    std::size_t seed = 1;
    std::size_t lisp = 0;
    for (int i = 2; i < argc; i += 2) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc)
            return usage();
        std::size_t* target = option == "--names" ? &names
            : option == "--blocks"                ? &blocks
            : option == "--seed"                  ? &seed
            : option == "--lisp"                  ? &lisp
                                                  : nullptr;
        if (target == nullptr || !number(argv[i + 1], *target))
            return usage();
    }
    try {
        if (lisp > 0)
            vantrel::bench::writeLispCheckFiles(directory, names, lisp, seed);
        else
            vantrel::bench::writeReferenceFiles(directory, names, blocks, seed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel-gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
