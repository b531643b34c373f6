#pragma once
// Deterministic reference files for benchmarks: LISP function names that look like the real
// lists (VLA-GET-, VLA-PUT-, VLAX-, VL-, ACET-, ACAD_ and plain words, digits, "-" and "_",
// 3 to 40 upper-case ASCII characters) and constants files of many type blocks.
//
// The same count and seed give the same bytes on every machine: the generator uses its own
// PRNG (splitmix64) and no standard distribution, whose results differ between libraries.
//
//   auto names = functionNames(10'000, 1);       // names[i].size() in [3, 40]
//   nanoCadFile(names)   == "NAME0\r\nNAME1\r\n..."            (NcadFuncList.txt)
//   bricsCadFile(names)  == "(\"NAME0\" \"NAME1\" ...)\r\n"      (BcadAtomsFamily.txt)
//   constantsFile(500, 1)                                        (Vantrel.txt, 500 blocks)
//   constantsFile(562, 4'877, 1)                                 (562 blocks, 4,877 constants)
//
// The queries every benchmark uses (kQueries) are fixed here so that all of them measure the
// same thing: one word matching about 10 % of the names, two words, a word found nowhere,
// and the empty query.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/text/line_list.h"

namespace vantrel::bench {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number in [0, bound); bound > 0. The tiny modulo bias does not matter here.
    std::uint32_t below(std::uint32_t bound) noexcept { return static_cast<std::uint32_t>(next() % bound); }

private:
    std::uint64_t state_;
};

std::vector<std::string> functionNames(std::size_t count, std::uint64_t seed);

// File contents, ASCII without a byte-order mark, lines ending in CR LF.
std::string nanoCadFile(const std::vector<std::string>& names);
std::string bricsCadFile(const std::vector<std::string>& names);
std::string constantsFile(std::size_t blocks, std::uint64_t seed);
// The same with exactly `constants` constants, spread evenly over the blocks.
std::string constantsFile(std::size_t blocks, std::size_t constants, std::uint64_t seed);

// The names as a line list, in the given order.
LineList toLineList(const std::vector<std::string>& names);

// Writes NcadFuncList.txt (namesPerList names), BcadAtomsFamily.txt (namesPerList other names,
// drawn with another seed) and Vantrel.txt (blocks type blocks) into directory, which is
// created when missing. A count of 0 leaves that file out.
void writeReferenceFiles(const std::filesystem::path& directory, std::size_t namesPerList, std::size_t blocks,
                         std::uint64_t seed);

void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Function lists for checking LISP programs: namesPerList names each, of which 96 % are in
// both lists and 4 % in that list alone, the order shuffled.
struct LispLists {
    std::vector<std::string> nanoCad;
    std::vector<std::string> bricsCad;
};
LispLists lispFunctionLists(std::size_t namesPerList, std::uint64_t seed);

// A LISP program of about `bytes` bytes (ASCII, LF line ends), as routines of a real one
// are written: commented defuns with parameters and locals, setq, if, cond, foreach, while,
// mapcar over quoted and functioned lambdas, strings, numbers and quoted data. Of the calls
// of list functions (written in lower case), about 90 % are of names in both lists (seven
// in ten of those among 200 common ones, as a few hundred functions take most calls of a
// real program), 3 % nanoCAD's only, 3 % BricsCAD's only, 2 % of names in neither (lm:...),
// 2 % of the program's own routines.
std::string lispProgram(const LispLists& lists, std::size_t bytes, std::uint64_t seed);

// Writes NcadFuncList.txt and BcadAtomsFamily.txt of lispFunctionLists and program.lsp of
// lispProgram into directory, which is created when missing.
void writeLispCheckFiles(const std::filesystem::path& directory, std::size_t namesPerList, std::size_t programBytes,
                         std::uint64_t seed);

struct NamedQuery {
    const char* name;  // benchmark label
    std::u16string_view text;
};
inline constexpr NamedQuery kQueries[] = {
    {"word10", u"get"},     // about 10 % of the names
    {"two", u"get point"},  // two words, both must occur
    {"none", u"xyzzy"},     // occurs in no name
    {"empty", u""},         // every name
};

// The CONST tab's type filter: a word of type and constant names (about 1 % of each), two
// words, a value held by about 5 % of the constants ($FFFFFFFF), a word found nowhere, and the
// empty filter.
inline constexpr NamedQuery kTypeFilters[] = {
    {"word", u"color"}, {"two", u"color layer"}, {"value", u"-1"}, {"none", u"xyzzy"}, {"empty", u""},
};

}  // namespace vantrel::bench
