// Writes the hostile inputs of hostile_inputs.h as files into a directory, for measuring a
// build's time and memory on them: write_typelib_hostile_inputs DIR
// With --seeds, small forms of them and a library of real size, for the fuzzers' corpora:
// write_typelib_hostile_inputs --seeds fuzz/corpus

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hostile_inputs.h"

namespace {

// A library of the size of a small program's own, within the fuzzers' 64 KB: 30 enumerations of
// 24 constants each.
std::string realSizeLibrary()
{
    std::vector<vantrel::test::FixtureEnum> enums;
    for (int e = 0; e < 30; ++e) {
        vantrel::test::FixtureEnum en{"AcEnumeration" + std::to_string(e), e % 7 == 0, {}};
        for (int c = 0; c < 24; ++c)
            en.constants.push_back({"acConstantNamed" + std::to_string(e) + "_" + std::to_string(c), c * 97 - 1000});
        enums.push_back(en);
    }
    return vantrel::test::msftLibrary(enums, {{"AcAlias", 3}}, 0x409).bytes;
}

bool writeFiles(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files)
{
    for (const auto& [name, bytes] : files) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "write_typelib_hostile_inputs: %s: cannot write\n", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vantrel::test;
    if (argc == 3 && std::string(argv[1]) == "--seeds") {
        const std::string corpus = argv[2];
        const std::string library = realSizeLibrary();
        std::vector<std::pair<std::string, std::string>> tlb;
        tlb.emplace_back("real_size.tlb", library);
        tlb.emplace_back("shared_block.tlb", sharedMemberBlock(4, 64));
        std::vector<std::pair<std::string, std::string>> dll;
        dll.emplace_back("real_size.dll", peImage({{u"TYPELIB", 0, {{1, u"", library}}}}).bytes);
        dll.emplace_back("shared_directories.dll", sharedDirectories(8, 8));
        return writeFiles(corpus + "/typelib", tlb) && writeFiles(corpus + "/pe", dll) ? 0 : 1;
    }
    if (argc != 2) {
        std::fputs("usage: write_typelib_hostile_inputs [--seeds] DIR\n", stderr);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("shared_block_100.tlb", sharedMemberBlock(100));
    files.emplace_back("shared_block_1000.tlb", sharedMemberBlock(1000));
    files.emplace_back("long_names_8192.dll", manyLongNames(8192));
    files.emplace_back("long_names_131070.dll", manyLongNames(131070));
    files.emplace_back("shared_directories.dll", sharedDirectories(1023, 1023));
    files.emplace_back("shared_directories_sections.dll", sharedDirectories(1023, 1023, 65534));
    files.emplace_back("one_library_many_sizes.dll", oneLibraryUnderManySizes(20000, 20000));
    return writeFiles(argv[1], files) ? 0 : 1;
}
