#pragma once
// Where the check's recovery reads a text that leaves lists open afresh, found in one pass.
//
// The check reads a text with no list open. When the text ends with one open, the reading
// starts again, with no list open, at the first "(" in column 1 inside the outermost open
// list (its mark), and so on until a reading ends with every list closed, a list without a
// mark, or kMaxLispFaults faults. Read so, a file of n nested lists would be read up to
// kMaxLispFaults + 1 times. Only parentheses and the faults of the tokens decide those
// places, so they are found here from one scan of the tokens, kept as a byte each, and a
// pass over those bytes for each place, and the check reads the text once more, starting
// afresh at each place:
//
//   "(a\n(b\n(c\n"   from the "(" of line 2, with 1 fault counted (line 1's list):
//                    {offset of the "(" of line 3}: line 2's list is open at the end, and
//                    the reading from line 3 ends with line 3's list open and no mark in it
//   "(a\n(b)\n"      from line 2: {} (the reading from line 2 ends with every list closed)

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lisp_scanner.h"

namespace vantrel::lisp_detail {

// The later places (offsets of "(" in column 1, increasing) at which the recovery starts
// reading afresh, for a reading that starts afresh where scanner stands (at a "(" in
// column 1) with faults faults already counted in the file, that fault of the list left
// open before it included. The last place may be one whose fault stops the reading. Adds
// its work to steps (vantrel/lisp/detail/check_steps.h).
std::vector<std::uint32_t> laterRestarts(LispScanner scanner, std::size_t faults, std::uint64_t& steps);

}  // namespace vantrel::lisp_detail
