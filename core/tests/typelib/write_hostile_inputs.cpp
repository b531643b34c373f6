// Writes the hostile inputs of hostile_inputs.h as files into a directory, for measuring a
// build's time and memory on them: write_typelib_hostile_inputs DIR

#include <cstdio>
#include <fstream>
#include <string>

#include "hostile_inputs.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write_typelib_hostile_inputs DIR\n", stderr);
        return 2;
    }
    using namespace vantrel::test;
    const std::pair<const char*, std::string> files[] = {
        {"shared_block_100.tlb", sharedMemberBlock(100)},
        {"shared_block_1000.tlb", sharedMemberBlock(1000)},
        {"long_names_8192.dll", manyLongNames(8192)},
        {"long_names_131070.dll", manyLongNames(131070)},
        {"shared_directories.dll", sharedDirectories(1023, 1023)},
        {"shared_directories_sections.dll", sharedDirectories(1023, 1023, 65534)},
    };
    for (const auto& [name, bytes] : files) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "write_typelib_hostile_inputs: %s: cannot write\n", name);
            return 1;
        }
    }
    return 0;
}
