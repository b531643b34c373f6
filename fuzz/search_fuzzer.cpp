// matchingIndices and matchingNames over a fuzzed list and query.
//
// Input: one byte of flags (bit 0: keep case), the query's edit text up to the first
// '\n' byte, then the list's entries, one per '\n'-separated part (see fuzz_input.h).
// Oracles: the query's words are the runs of code units above U+0020, ASCII upper-cased; an
// index is returned exactly when its entry holds every word (by plain findText) and, for a
// query with words, no U+0000 (entries may hold one, words never do), in ascending order, by
// matchingIndices and by every scan path this processor runs; matchingNames gives the
// display forms of those entries.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "vantrel/search/detail/name_search_scan.h"
#include "vantrel/search/name_search.h"

namespace {

using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::check;
using vantrel::fuzz::escaped;

std::vector<Text> referenceWords(TextView edit)
{
    std::vector<Text> words(1);
    for (const char16_t c : edit) {
        if (c <= u' ') {
            if (!words.back().empty())
                words.emplace_back();
        } else {
            words.back().push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
        }
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

// Checks that `indices` lists, in ascending order, exactly the entries that hold every word.
void checkIndices(const char* path, const std::vector<std::uint32_t>& indices, const vantrel::LineList& list,
                  const std::vector<Text>& words, TextView edit)
{
    std::size_t next = 0;  // position in `indices` of the next entry expected to match
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool all = words.empty() || list[i].find(u'\0') == TextView::npos;
        for (const Text& w : words)
            all = all && vantrel::findText(w, list[i]) > 0;
        const bool returned = next < indices.size() && indices[next] == i;
        check(all == returned, all ? "a matching entry left out" : "an entry missing a word returned",
              std::string(path) + ": entry " + std::to_string(i) + " [" + escaped(list[i]) + "] query [" +
                  escaped(edit) + "]");
        if (returned)
            ++next;
    }
    check(next == indices.size(), "indices out of order or out of range", path);
}

Text referenceDisplay(TextView entry, bool keepCase)
{
    Text out(entry);
    if (!keepCase)
        for (char16_t& c : out)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool keepCase = (data[0] & 1) != 0;
    const std::vector<std::string_view> parts =
        vantrel::fuzz::splitAtNewlines({reinterpret_cast<const char*>(data + 1), size - 1});
    const Text edit = vantrel::fuzz::textFromBytes(parts[0], true);
    vantrel::LineList list;
    for (std::size_t i = 1; i < parts.size(); ++i)
        list.push_back(vantrel::fuzz::textFromBytes(parts[i], true));

    const vantrel::Query query = vantrel::makeQuery(edit);
    const std::vector<Text> words = referenceWords(edit);
    check(query.words == words, "makeQuery words", escaped(edit));

    const std::vector<std::uint32_t> indices = vantrel::matchingIndices(list, query);
    checkIndices("matchingIndices", indices, list, words, edit);
    for (const vantrel::detail::ScanPath& path : vantrel::detail::scanPaths())
        if (path.available)
            checkIndices(path.name, path.matchingIndices(list, query), list, words, edit);

    const vantrel::LineList names = vantrel::matchingNames(list, edit, keepCase);
    check(names.size() == indices.size(), "matchingNames count");
    for (std::size_t k = 0; k < indices.size(); ++k)
        check(names[k] == referenceDisplay(list[indices[k]], keepCase), "matchingNames display form",
              escaped(names[k]));
    return 0;
}
