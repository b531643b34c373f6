// vantrel-filter: the function-name search of the core from the command line, for comparing
// it with grep -F and fzf on the same file in one hyperfine run.
//
//   vantrel-filter FILE QUERY [--lower]
//
// FILE is read as NcadFuncList.txt is (decodeText with UTF-8 for files without a mark, then
// splitLines); every matching line is written to standard output, as stored, or in lower
// case with --lower, as the window shows it with "A->a" unchecked.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "vantrel/files/decoding.h"
#include "vantrel/search/name_search.h"
#include "vantrel/text/text.h"

int main(int argc, char* argv[])
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "--lower")) {
        std::fputs("usage: vantrel-filter FILE QUERY [--lower]\n", stderr);
        return 2;
    }
    const bool keepCase = argc == 3;
    try {
        std::FILE* in = std::fopen(argv[1], "rb");
        if (in == nullptr) {
            std::fprintf(stderr, "vantrel-filter: cannot open %s\n", argv[1]);
            return 1;
        }
        std::string bytes;
        char block[1 << 16];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
            bytes.append(block, got);
        std::fclose(in);
        const vantrel::LineList lines = vantrel::splitLines(vantrel::decodeText(bytes, "UTF-8"));
        const vantrel::Query query = vantrel::makeQuery(vantrel::fromUtf8(argv[2]));

        std::string out;
        for (const std::uint32_t i : vantrel::matchingIndices(lines, query)) {
            const vantrel::Text shown = vantrel::displayForm(lines[i], keepCase);
            // ASCII as it is; anything else through the UTF-8 conversion.
            bool ascii = true;
            for (const char16_t c : shown)
                ascii = ascii && c < 0x80;
            if (ascii)
                out.append(shown.begin(), shown.end());
            else
                out += vantrel::toUtf8(shown);
            out += '\n';
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel-filter: %s\n", e.what());
        return 1;
    }
    return 0;
}
