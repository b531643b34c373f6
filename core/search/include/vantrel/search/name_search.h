#pragma once
// Code: core/search/name_search.cpp, search_plan.cpp, scan_scalar.cpp and scan_avx2.cpp.
// The AND search of name lists: the function names of the LISP Function tab, the type and
// constant names of the CONST tab.
//
// The query's words are the edit text's runs of code units above U+0020, each upperText'ed:
// any run of blanks (spaces, tabs, line breaks, other controls) separates two words, and no
// word is empty. An empty query matches every entry; otherwise an entry matches when every
// word occurs in it as stored (exact code units: the words are upper case, so lower-case
// letters in a name are never found). A word built by hand that is empty is never found.
// An entry holding U+0000 is found by the empty query, but by no query whose words hold no
// U+0000 (which makeQuery never gives).
//
//   Query q = makeQuery(u"  get \t\r\n vla "); // words {u"GET", u"VLA"}
//   matches(u"VLA-GET-NAME", q) == true;   matches(u"vla-get-name", q) == false
//   matches(u"VLA-GET\0-NAME", q) == false
//   matchingNames({u"VLA-GET-X", u"CAR"}, u"get", false) == {u"vla-get-x"}
//   matchingNames({u"VLA-GET-X", u"CAR"}, u"", true)     == {u"VLA-GET-X", u"CAR"}
//
// matchingIndices gives the same result as indices into the list, ascending, without
// copying any name: the form the window uses for lists of a million names.
//
// wordSpans tells where a found entry matched, for the lists to mark: every occurrence of
// every word in the entry as stored, in word order, overlapping ones included; an empty word
// has none. The lower-case display form has the same length, so the spans hold in it too.
//
//   wordSpans(u"VLA-GET-NAME", makeQuery(u"get -")) == {{4, 3}, {3, 1}, {7, 1}}
//   wordSpans(u"CAR", makeQuery(u"ca ar"))          == {{0, 2}, {1, 2}}

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel {

struct Query {
    std::vector<Text> words;  // empty: every entry matches
};

// A run of code units of an entry: start is 0-based.
struct WordSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

Query makeQuery(TextView editText);
bool matches(TextView entry, const Query& query) noexcept;
std::vector<WordSpan> wordSpans(TextView entry, const Query& query);
std::vector<std::uint32_t> matchingIndices(const LineList& list, const Query& query);

// The display form: the entry as stored when keepCase, else lowerText(entry).
Text displayForm(TextView entry, bool keepCase);
LineList matchingNames(const LineList& list, TextView editText, bool keepCase);

}  // namespace vantrel
