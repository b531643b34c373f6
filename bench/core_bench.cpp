// Benchmarks of the core over generated reference data.
//
//   vantrel_core_bench [--vantrel_small] [Google Benchmark flags]
//
// Each scan benchmark reports bytes_per_second over the bytes it reads and, beside it, a
// memchr over the same bytes timed in the same run: the counter vs_memchr is the scan's
// speed as a share of memchr's (1.0 = as fast as memchr). --vantrel_small swaps the large
// sizes for small ones (the smoke check).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench_main.h"
#include "generator.h"
#include "vantrel/collation/collation.h"
#include "vantrel/constants/constants.h"
#include "vantrel/files/decoding.h"
#include "vantrel/files/reference_data.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/platform/platform.h"
#include "vantrel/search/detail/name_search_scan.h"
#include "vantrel/search/missing_names.h"
#include "vantrel/search/name_search.h"
#include "vantrel/temp_dir.h"
#include "vantrel/typelib/type_library.h"

namespace {

using namespace vantrel;
// CPU time of this thread: the machine is shared, and wall time counts the other processes too.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Whole seconds and nanoseconds are joined into one number: 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Set once in main before a row is registered. nameCounts() and the register functions read it
// while they set up the rows, and nanoCadBytes() reads it later, when a file is first built, so it
// must not change in between.
bool gSmall = false;

// The collation the program uses for an English-speaking user; the root collation would do
// as well, the point is that it is a real ICU tailoring.
constexpr const char* kLocale = "en_US";

std::vector<std::size_t> nameCounts()
{
    return gSmall ? std::vector<std::size_t>{1'000} : std::vector<std::size_t>{10'000, 1'000'000};
}

// A byte that neither the generated files (ASCII, byte-order marks EF BB BF, FF FE) nor their
// UTF-16 text hold, so memchr reads every byte.
constexpr int kAbsentByte = 0xF7;

// Returns the CPU seconds that repeats searches take. As the byte is never found, each search runs
// through all the bytes and the time stands for reading the whole block.
double memchrSeconds(const void* data, std::size_t bytes, std::int64_t repeats)
{
    const double start = cpuSeconds();
    for (std::int64_t r = 0; r < repeats; ++r) {
        const void* hit = std::memchr(data, kAbsentByte, bytes);
        // The same search over unchanged memory gives the same result each time, so an optimizer
        // could do it once or drop it. Using the result and declaring memory changed forces a real
        // search in each pass.
        benchmark::DoNotOptimize(hit);
        benchmark::ClobberMemory();
    }
    return cpuSeconds() - start;
}

// Runs body once per benchmark iteration, then memchr over the same bytes as many times,
// and reports the scan speed against memchr's, both in CPU time.
template <class Body>
void scanAgainstMemchr(benchmark::State& state, const void* data, std::size_t bytes, Body body)
{
    // The clock is read around the whole loop and not inside it, so its cost is spread over all
    // the iterations. Whatever a caller prepares before calling this function stays out of the
    // time.
    const double start = cpuSeconds();
    for (auto _ : state)
        body();
    const double scan = cpuSeconds() - start;
    // At least one pass, so that a run without iterations still leaves a memchr time to divide by.
    const std::int64_t repeats = std::max<std::int64_t>(1, state.iterations());
    const double mem = memchrSeconds(data, bytes, repeats);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    // Both loops went over the same bytes equally often, so the ratio of the times is the ratio of
    // the speeds: 0.2 s for memchr and 0.8 s for the scan give 0.25. A time of zero, from a clock
    // that did not advance, is reported as 0.0 and not divided by.
    state.counters["vs_memchr"] = scan > 0 ? mem / scan : 0.0;
    // Bytes times passes, per second, in units of 10^9: 20,000,000 bytes read 100 times in 0.1 s
    // are 20 GB/s.
    state.counters["memchr_GBps"] =
        mem > 0 ? static_cast<double>(bytes) * static_cast<double>(repeats) / mem / 1e9 : 0.0;
}

// Generated lists, made once per size and kept for the whole run.
const LineList& namesList(std::size_t count)
{
    // The callers keep references into this map. A std::map does not move its entries when others
    // are added, so a list handed out for one size stays valid after the next size is made.
    static std::map<std::size_t, LineList> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, bench::toLineList(bench::functionNames(count, 1))).first;
    return it->second;
}

// Puts the same ASCII text into the wanted encoding, so the rows for the three forms read the same
// lines. A form other than ansi and utf8bom is treated as utf16le.
std::string fileBytes(std::string_view form, const std::string& ascii)
{
    if (form == "ansi")
        return ascii;
    if (form == "utf8bom")
        return "\xEF\xBB\xBF" + ascii;
    std::string out = "\xFF\xFE";  // utf16le
    // Two bytes for the byte-order mark and two for each character, so the string does not grow
    // while it is filled.
    out.reserve(2 + 2 * ascii.size());
    // The low byte comes first and the high byte is zero: A becomes 41 00. This holds only for
    // ASCII input.
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// About 20 MB of NcadFuncList.txt in each encoding.
const std::string& nanoCadBytes(std::string_view form)
{
    // The transparent comparison lets find() take the string_view as it is; a std::string key is
    // made only when an entry is added.
    static std::map<std::string, std::string, std::less<>> cache;
    auto it = cache.find(form);
    if (it == cache.end()) {
        // 20 << 20 is 20,971,520 bytes. At 16 bytes a line that makes 1,310,720 names for the
        // one-byte forms and 655,360 for utf16le, where a character takes two bytes, so the three
        // files come out about equally large.
        const std::size_t targetBytes = gSmall ? (1U << 20) : (20U << 20);
        const std::size_t unitBytes = form == "utf16le" ? 2 : 1;
        // The average generated line is about 16 bytes with its CR LF.
        const std::string ascii = bench::nanoCadFile(bench::functionNames(targetBytes / unitBytes / 16, 7));
        it = cache.emplace(std::string(form), fileBytes(form, ascii)).first;
    }
    return it->second;
}

void registerDecoding()
{
    // The benchmark bodies run after this function has returned. They capture form by value, a
    // pointer to a string literal, which stays valid for the whole run.
    for (const char* form : {"ansi", "utf8bom", "utf16le"}) {
        benchmark::RegisterBenchmark((std::string("decodeText+splitLines/") + form).c_str(),
                                     [form](benchmark::State& state) {
                                         // Fetched before the timed part, so that building the
                                         // file on first use is not measured.
                                         const std::string& bytes = nanoCadBytes(form);
                                         // Kept outside the body so that the count of the last
                                         // pass is still there for the counter after the loop.
                                         std::size_t lines = 0;
                                         scanAgainstMemchr(state, bytes.data(), bytes.size(), [&] {
                                             const LineList list = splitLines(decodeText(bytes, "UTF-8"));
                                             lines = list.size();
                                             benchmark::DoNotOptimize(lines);
                                         });
                                         state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
                                         state.counters["lines"] = static_cast<double>(lines);
                                     })
            ->Unit(benchmark::kMillisecond);
        // The path loading takes: the decoded text is cut into lines where it lies.
        benchmark::RegisterBenchmark((std::string("decodeText+splitLinesInPlace/") + form).c_str(),
                                     [form](benchmark::State& state) {
                                         const std::string& bytes = nanoCadBytes(form);
                                         scanAgainstMemchr(state, bytes.data(), bytes.size(), [&] {
                                             const LineList list = splitLinesInPlace(decodeText(bytes, "UTF-8"));
                                             benchmark::DoNotOptimize(list.size());
                                         });
                                     })
            ->Unit(benchmark::kMillisecond);
        // Decoding alone, over the same bytes, shows how much of the two rows above goes to
        // cutting the lines.
        benchmark::RegisterBenchmark((std::string("decodeText/") + form).c_str(), [form](benchmark::State& state) {
            const std::string& bytes = nanoCadBytes(form);
            scanAgainstMemchr(state, bytes.data(), bytes.size(), [&] {
                const Text text = decodeText(bytes, "UTF-8");
                benchmark::DoNotOptimize(text.data());
            });
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("splitLines", [](benchmark::State& state) {
        // Decoded once before the timing. The bytes counted below are those of the UTF-16 text in
        // memory, two for each unit, and not those of the file it came from.
        const Text text = decodeText(nanoCadBytes("ansi"), "UTF-8");
        scanAgainstMemchr(state, text.data(), text.size() * sizeof(char16_t), [&] {
            const LineList list = splitLines(text);
            benchmark::DoNotOptimize(list.size());
        });
    })->Unit(benchmark::kMillisecond);
}

using vantrel::test::TempDir;

void registerLoading()
{
    for (const std::size_t n : nameCounts()) {
        benchmark::RegisterBenchmark("loadReferenceData",
                                     [n](benchmark::State& state) {
                                         // The directory lives as long as this call, and the files
                                         // are written before the loop, so only the loading is
                                         // timed. Google Benchmark may call the function several
                                         // times while it looks for an iteration count, and each
                                         // call then writes its own files.
                                         TempDir dir;
                                         bench::writeReferenceFiles(dir.path(), n, 500, 1);
                                         const LoadSettings settings{"UTF-8", kLocale};
                                         // No comparison with memchr here: loading also opens
                                         // files and sorts, so there is no single block of bytes
                                         // to set it against.
                                         for (auto _ : state) {
                                             const ReferenceData data = loadReferenceData(dir.path(), settings);
                                             benchmark::DoNotOptimize(data.bcadtxtSL.size());
                                         }
                                         state.counters["names_per_list"] = static_cast<double>(n);
                                     })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMillisecond);

        // Each iteration sorts a fresh copy of the list.
        const auto sortCopies = [](benchmark::State& state, const LineList& unsorted) {
            for (auto _ : state) {
                // The copy is made with the clock stopped. A fresh one is needed each time because
                // sortNames() sorts in place, and a second pass would otherwise get a list that is
                // already in order.
                state.PauseTiming();
                LineList copy = unsorted;
                state.ResumeTiming();
                sortNames(copy, kLocale);
                benchmark::DoNotOptimize(copy.size());
            }
        };
        benchmark::RegisterBenchmark("sortNames",
                                     [n, sortCopies](benchmark::State& state) { sortCopies(state, namesList(n)); })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMillisecond);

        // The same names but one, which is not ASCII: the whole list is sorted by ICU's keys.
        benchmark::RegisterBenchmark("sortNamesOneBeyondAscii",
                                     [n, sortCopies](benchmark::State& state) {
                                         std::vector<Text> names = namesList(n).toVector();
                                         // Replaces the name in the middle, number 500 of 1,000,
                                         // so the list keeps its length and the time can be
                                         // compared with that of the sortNames row.
                                         names[names.size() / 2] = u"VLA-GET-\u00C9T\u00C9";
                                         sortCopies(state, LineList(names));
                                     })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMillisecond);
    }
}

void registerConstants()
{
    // Here a size is a number of type blocks in the generated constants file, not a number of
    // names.
    for (const std::size_t blocks : gSmall ? std::vector<std::size_t>{100} : std::vector<std::size_t>{500, 50'000}) {
        // The cache is static inside the lambda, so the copies captured by the two rows below
        // share it and each file is generated once. It returns a pointer into the map, which stays
        // valid while other sizes are added.
        const auto lines = [blocks] {
            static std::map<std::size_t, LineList> cache;
            auto it = cache.find(blocks);
            if (it == cache.end())
                it = cache.emplace(blocks, splitLines(decodeText(bench::constantsFile(blocks, 3), "UTF-8"))).first;
            return &it->second;
        };
        benchmark::RegisterBenchmark("typeNames",
                                     [lines](benchmark::State& state) {
                                         // The first call builds the file, so it has to come
                                         // before the timed loop.
                                         const LineList& list = *lines();
                                         for (auto _ : state) {
                                             const LineList names = typeNames(list, u"");
                                             benchmark::DoNotOptimize(names.size());
                                         }
                                         state.counters["lines"] = static_cast<double>(list.size());
                                     })
            ->Arg(static_cast<std::int64_t>(blocks))
            ->Unit(benchmark::kMicrosecond);

        benchmark::RegisterBenchmark("constantListing",
                                     [lines](benchmark::State& state) {
                                         const LineList& list = *lines();
                                         const LineList types = typeNames(list, u"");
                                         // A type from the middle of the list, so that the row
                                         // does not measure the special case of the first or the
                                         // last one. It is copied into a Text of its own before
                                         // the timing starts.
                                         const Text type(types[types.size() / 2]);
                                         std::size_t listed = 0;
                                         for (auto _ : state) {
                                             // A new list for each pass; otherwise the lines of
                                             // earlier passes could pile up in it.
                                             LineList out;
                                             constantListing(list, type, out);
                                             listed = out.size();
                                             benchmark::DoNotOptimize(listed);
                                         }
                                         state.counters["listed"] = static_cast<double>(listed);
                                     })
            ->Arg(static_cast<std::int64_t>(blocks))
            ->Unit(benchmark::kMicrosecond);
    }

    // The table the window builds once, and the type filter a keystroke in Edit1 runs over it.
    struct Size {
        std::size_t types;
        std::size_t constants;
    };
    for (const Size size :
         gSmall ? std::vector<Size>{{100, 800}} : std::vector<Size>{{562, 4'877}, {50'000, 400'000}}) {
        // Built while the rows are registered, so it costs time even when a benchmark filter
        // leaves these rows out. Shared ownership lets the bodies, which run later, use one list
        // without copying it.
        const auto lines = std::make_shared<LineList>(
            splitLines(decodeText(bench::constantsFile(size.types, size.constants, 3), "UTF-8")));
        benchmark::RegisterBenchmark("ConstantTable",
                                     [lines](benchmark::State& state) {
                                         for (auto _ : state) {
                                             const ConstantTable table(*lines);
                                             benchmark::DoNotOptimize(table.constantCount());
                                         }
                                     })
            ->Arg(static_cast<std::int64_t>(size.types))
            ->Unit(benchmark::kMicrosecond);
        // One table serves all the filter rows of this size, as the window keeps one table over
        // many keystrokes.
        const auto table = std::make_shared<ConstantTable>(*lines);
        for (const bench::NamedQuery& q : bench::kTypeFilters) {
            const Text filter(q.text);
            // The body captures lines without using it, which keeps the list alive for as long as
            // the table made from it is in use.
            benchmark::RegisterBenchmark((std::string("ConstantTable::filter/") + q.name).c_str(),
                                         [lines, table, filter](benchmark::State& state) {
                                             std::size_t kept = 0;
                                             for (auto _ : state) {
                                                 // The result is made anew in each pass, so the time
                                                 // includes allocating and freeing it, not only the
                                                 // comparisons.
                                                 const TypeMatches found = table->filter(filter);
                                                 kept = found.types.size();
                                                 benchmark::DoNotOptimize(found.constants.data());
                                             }
                                             state.counters["types_kept"] = static_cast<double>(kept);
                                         })
                ->Arg(static_cast<std::int64_t>(size.types))
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

using Search = std::vector<std::uint32_t> (*)(const LineList&, const Query&);

void registerSearch()
{
    for (const std::size_t n : nameCounts()) {
        for (const bench::NamedQuery& q : bench::kQueries) {
            const Text text(q.text);
            // The path the processor picks, then each scan path it runs on its own
            // ("scanPath/scalar/..." is what a processor without the vector path gets).
            std::vector<std::pair<std::string, Search>> searches = {{"matchingIndices/", &matchingIndices}};
            // Paths the processor does not support are left out, since calling one would run
            // instructions it lacks. Which scanPath rows appear therefore depends on the machine.
            for (const detail::ScanPath& path : detail::scanPaths())
                if (path.available)
                    searches.emplace_back(std::string("scanPath/") + path.name + "/", path.matchingIndices);
            // label and search are names for parts of a pair in a local vector. The label is used
            // up during registration, but the function pointer is needed later, so the body takes
            // its own copy of it.
            for (const auto& [label, search] : searches)
                benchmark::RegisterBenchmark(
                    (label + q.name).c_str(),
                    [n, text, search = search](benchmark::State& state) {
                        const LineList& list = namesList(n);
                        // The query is made once, outside the timed part, so these rows measure
                        // the scan alone.
                        const Query query = makeQuery(text);
                        std::size_t found = 0;
                        // The names lie in one UTF-16 buffer, and its units times two are the
                        // bytes that both the scan and memchr are measured over.
                        scanAgainstMemchr(state, list.buffer().data(), list.buffer().size() * sizeof(char16_t), [&] {
                            const std::vector<std::uint32_t> hits = search(list, query);
                            found = hits.size();
                            benchmark::DoNotOptimize(hits.data());
                        });
                        // 250 hits among 10,000 names give 2.5. It helps in reading the times,
                        // since a query with many hits also spends time on storing them.
                        state.counters["matched_pct"] = 100.0 * static_cast<double>(found) / static_cast<double>(n);
                    })
                    ->Arg(static_cast<std::int64_t>(n))
                    ->Unit(benchmark::kMicrosecond);

            // The same search from the text as typed to a list of names: here the making of the
            // query and of the resulting list count too, which the rows above leave out.
            benchmark::RegisterBenchmark(
                (std::string("matchingNames/") + q.name).c_str(),
                [n, text](benchmark::State& state) {
                    const LineList& list = namesList(n);
                    scanAgainstMemchr(state, list.buffer().data(), list.buffer().size() * sizeof(char16_t), [&] {
                        const LineList names = matchingNames(list, text, false);
                        benchmark::DoNotOptimize(names.size());
                    });
                })
                ->Arg(static_cast<std::int64_t>(n))
                ->Unit(benchmark::kMicrosecond);
        }
        // memchr measured against itself. Its vs_memchr should come out near 1.0, and how far it
        // strays shows how much noise the other rows' ratios carry.
        benchmark::RegisterBenchmark("memchr",
                                     [n](benchmark::State& state) {
                                         const LineList& list = namesList(n);
                                         const std::size_t bytes = list.buffer().size() * sizeof(char16_t);
                                         scanAgainstMemchr(state, list.buffer().data(), bytes, [&] {
                                             const void* hit = std::memchr(list.buffer().data(), kAbsentByte, bytes);
                                             benchmark::DoNotOptimize(hit);
                                             benchmark::ClobberMemory();
                                         });
                                     })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMicrosecond);
    }
}

// The load-time marks of the names each list lacks, in both directions, as the window makes
// them, over two lists of n names that share every other name (in lower case on one side).
void registerMissingNames()
{
    for (const std::size_t n : nameCounts()) {
        benchmark::RegisterBenchmark(
            "findMissingNames",
            [n](benchmark::State& state) {
                const LineList& first = namesList(n);
                const std::vector<std::string> others = bench::functionNames(n, 2);
                LineList second;
                // Even places take the first list's name in lower case and odd places a name from
                // the other generated list. With 1,000 names that makes 500 shared ones, which can
                // only be paired by ignoring case.
                for (std::size_t i = 0; i < n; ++i)
                    second.push_back(i % 2 == 0 ? lowerText(first[i]) : fromUtf8(others[i]));
                std::size_t missing = 0;
                for (auto _ : state) {
                    const MissingNames marks = findMissingNames(first, second);
                    // Counted inside the loop, so one pass over the marks of the first list is
                    // part of the reported time.
                    missing = static_cast<std::size_t>(std::count(marks.first.begin(), marks.first.end(), true));
                    benchmark::DoNotOptimize(marks.second.size());
                }
                state.counters["missing_pct"] = 100.0 * static_cast<double>(missing) / static_cast<double>(n);
            })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMillisecond);
    }
}

// 100,000 names of 20 units (2 MB as a names file) in two kinds: generated LISP names, and
// names that differ only in which of 17 places hold '@' and which '`', which a hash folding
// those two together would send to one chain.
LineList hashedNames(bool flood)
{
    // Seventeen places with two choices give 131,072 different names, more than the 100,000
    // needed, so no name occurs twice.
    constexpr std::size_t kCount = 100'000;
    LineList names;
    if (!flood) {
        for (const std::string& name : bench::functionNames(kCount, 3))
            names.push_back(fromUtf8(name));
        return names;
    }
    for (std::size_t i = 0; i < kCount; ++i) {
        Text name = u"VLA";
        // The bits of i, lowest first, choose the characters: 5 is binary 101, so its name starts
        // with VLA`@` and goes on with @ only. The two characters differ in the single bit 0x20,
        // the one that also separates upper and lower case in ASCII letters. Three letters and 17
        // places make 20 units.
        for (unsigned bit = 0; bit < 17; ++bit)
            name.push_back((i >> bit & 1) != 0 ? u'`' : u'@');
        names.push_back(name);
    }
    return names;
}

// The marks of those names against the same names in lower case, and the same names as
// both reference lists of a program that calls each of them once.
void registerHashedNames()
{
    // Both kinds run through the same code with equally many names of the flood's length or near
    // it, so a large gap between their times points to the hashing.
    for (const bool flood : {false, true}) {
        const char* kind = flood ? "/flood" : "/ordinary";
        benchmark::RegisterBenchmark((std::string("hashedNames/marks") + kind).c_str(),
                                     [flood](benchmark::State& state) {
                                         // Both lists are made before the loop and only the
                                         // marking is timed. The second holds the first's names in
                                         // the same order, in lower case.
                                         const LineList first = hashedNames(flood);
                                         LineList second;
                                         for (const TextView name : first)
                                             second.push_back(lowerText(name));
                                         for (auto _ : state) {
                                             const MissingNames marks = findMissingNames(first, second);
                                             benchmark::DoNotOptimize(marks.first.size());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("hashedNames/referenceLists") + kind).c_str(),
                                     [flood](benchmark::State& state) {
                                         // One list stands in for both reference lists, so each
                                         // called name has a counterpart in each of them and no
                                         // lookup ends early for lack of one.
                                         const LineList lists = hashedNames(flood);
                                         std::vector<CalledName> called;
                                         for (const TextView name : lists)
                                             called.push_back(CalledName{lowerText(name), 1, {}, false});
                                         for (auto _ : state) {
                                             // The groups are built anew in each pass from the
                                             // same unchanged input, so the passes can be
                                             // compared.
                                             const std::vector<NameGroup> groups =
                                                 groupCalledNames(called, lists, lists);
                                             benchmark::DoNotOptimize(groups.data());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

// Wine's mshtml.tlb (1.2 MB, a PE image with one TYPELIB resource) from its bytes on disk to
// the constants file's bytes, as vantrel-tlb does it, and to the table the CONST tab shows.
// Left out where Wine is not installed.
void registerTypeLibraries()
{
    const std::filesystem::path file = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/mshtml.tlb";
    // Returns before registering, so without Wine the two rows do not appear at all, in place of
    // failing when they run.
    if (!platform::isRegularFile(file))
        return;
    benchmark::RegisterBenchmark("typeLibraryText/mshtml.tlb", [file](benchmark::State& state) {
        std::size_t bytes = 0;
        for (auto _ : state) {
            // Reading the file belongs to the measured work and is repeated in each pass.
            const std::string data = platform::readFileDenyWriters(file);
            Text text;
            // One file can hold several libraries, so the result is walked in a loop and all of
            // them are added to the same text, in the order they were read.
            for (const auto& lib : typelib::readTypeLibraries(data, u"mshtml.tlb", "UTF-8"))
                typelib::appendConstantsText(lib, u"C:\\windows\\system32\\mshtml.tlb", text);
            const std::string out = typelib::constantsFileBytes(text);
            // The throughput is counted over the library file that was read and not over the text
            // written, whose size is different.
            bytes = data.size();
            benchmark::DoNotOptimize(out.data());
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    })->Unit(benchmark::kMillisecond);
    // Shares its first half with the row above, so the difference between the two is writing out
    // the file's bytes on one side and cutting lines and building the table on the other.
    benchmark::RegisterBenchmark("typeLibraryTable/mshtml.tlb", [file](benchmark::State& state) {
        for (auto _ : state) {
            const std::string data = platform::readFileDenyWriters(file);
            Text text;
            for (const auto& lib : typelib::readTypeLibraries(data, u"mshtml.tlb", "UTF-8"))
                typelib::appendConstantsText(lib, u"C:\\windows\\system32\\mshtml.tlb", text);
            // Moving the text hands its buffer over, so the lines can be cut where they lie
            // without a copy. text must not be read after this.
            const LineList lines = splitLinesInPlace(std::move(text));
            // Declared after lines, and so destroyed before it: the table does not outlive the
            // list it was built from.
            const ConstantTable table(lines);
            benchmark::DoNotOptimize(table.constantCount());
        }
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return vantrel::bench::runBenchmarks(argc, argv, [](bool small) {
        // Has to come first, because the functions below read it to choose their sizes. The order
        // of the calls is also the order in which the rows run and are printed.
        gSmall = small;
        registerDecoding();
        registerLoading();
        registerConstants();
        registerSearch();
        registerMissingNames();
        registerHashedNames();
        registerTypeLibraries();
    });
}
