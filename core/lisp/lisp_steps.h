#pragma once
// The work of the last checkLispSources on this thread, counted in steps: a token read, a
// probe or link followed in a table of names in scope, a declared name checked, an event
// of the recovery's passes, a call or definition written. The tests of the check's cost
// compare it across sizes of one shape, which a clock on a loaded machine cannot do.
//
//   checkLispSources(sources);   lastCheckSteps() >= the tokens of sources

#include <cstdint>

namespace vantrel::lisp_detail {

std::uint64_t lastCheckSteps() noexcept;
void setLastCheckSteps(std::uint64_t steps) noexcept;

}  // namespace vantrel::lisp_detail
