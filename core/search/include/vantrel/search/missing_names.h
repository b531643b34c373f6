#pragma once
// Code: core/search/missing_names.cpp.
// Which names of each function list the other list lacks: the question behind every port of
// LISP code between the two systems.
//
//
// findMissingNames(first, second).first[i] is true when no entry of second equals first[i]
// ignoring ASCII case (the letters upperText maps) and exactly equal in every other code
// unit; .second[j] likewise for second[j] against first. It is computed once at load, never
// per keystroke: one hash table over the folded texts of the first list, which the second
// list's names are looked up in and marked in, so each name costs one hash, one probe and,
// for the text it meets there, one comparison; no name is copied. Lists with a name that
// holds U+0000, where that comparison would stop, are marked by a set of folded copies.
//
//   auto m = findMissingNames({u"CAR", u"vla-get-name", u"ÉCOLE"}, {u"car", u"VLA-GET-NAME", u"éCOLE"});
//   m.first  == {false, false, true}      // É and é differ: only ASCII letters fold
//   m.second == {false, false, true}
//   findMissingNames({u"A", u"A"}, {}).first == {true, true}

#include <vector>

#include "vantrel/text/line_list.h"

namespace vantrel {

struct MissingNames {
    std::vector<bool> first;   // indexed like the first list
    std::vector<bool> second;  // indexed like the second list
};

MissingNames findMissingNames(const LineList& first, const LineList& second);

}  // namespace vantrel
