#pragma once
// Which names of one function list the other list lacks: the question behind every port of
// LISP code between the two systems.
//
// missingNames(names, other)[i] is true when no entry of other equals names[i] ignoring
// ASCII case (the letters upperText maps) and exactly equal in every other code unit. It is
// computed once per list at load, never per keystroke: one pass builds a hash table over
// other, one pass probes it with each name, no name is copied. A million names a side take
// tens of milliseconds.
//
//   missingNames({u"CAR", u"vla-get-name", u"ÉCOLE"}, {u"car", u"VLA-GET-NAME", u"éCOLE"})
//       == {false, false, true}      // É and é differ: only ASCII letters fold
//   missingNames({u"A", u"A"}, {})   == {true, true}
//   missingNames({}, {u"A"})         == {}

#include <vector>

#include "vantrel/line_list.h"

namespace vantrel {

std::vector<bool> missingNames(const LineList& names, const LineList& other);

}  // namespace vantrel
