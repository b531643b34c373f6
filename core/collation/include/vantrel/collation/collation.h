#pragma once
// Code: core/collation/collation.cpp, with icu_collation.cpp or win32_collation.cpp.
// Sorting names the way the lists show them: ascending, ignoring case, in the user's
// locale order (an ICU collator at secondary strength; the root collation when the user's
// locale is unset, "C" or "POSIX"). Stable: entries that compare equal keep their order.
//
//   sortNames({u"cdr", u"CAR", u"_X", u"ABS", u"car"}, "")
//     == {u"_X", u"ABS", u"CAR", u"car", u"cdr"}

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/text/line_list.h"

namespace vantrel {

void sortNames(LineList& names, const std::string& locale);
void sortNames(LineList& names);  // the user's locale, platform::collationLocale()

// A sorted copy of names, in the same order as sortNames gives, without first copying them.
LineList sortedNames(const LineList& names, const std::string& locale);
LineList sortedNames(const LineList& names);  // the user's locale

// The same order as indices into names: entry k is the index of the k-th name once sorted.
std::vector<std::uint32_t> sortedIndices(const LineList& names, const std::string& locale);
std::vector<std::uint32_t> sortedIndices(const LineList& names);  // the user's locale

}  // namespace vantrel
