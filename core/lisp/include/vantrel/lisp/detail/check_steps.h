#pragma once
// Code: core/lisp/lisp_check.cpp.
// The work of the last checkLispSources on this thread, counted in steps: a code unit read,
// a link followed down a chain of one hash in a table of names in scope, a name compared or
// looked up at a function's close, a declared name reported, an event of the recovery's
// passes, a call or definition written. The tests of the check's cost compare it across
// sizes of one shape, which a clock on a loaded machine cannot do.
//
//   checkLispSources(sources);   lastCheckSteps() >= the code units of sources

#include <cstdint>

namespace vantrel::lisp_detail {

std::uint64_t lastCheckSteps() noexcept;
void setLastCheckSteps(std::uint64_t steps) noexcept;

}  // namespace vantrel::lisp_detail
