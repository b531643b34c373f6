#pragma once
// The steps of the type-library code's loops whose length a file decides (sections probed
// for an address, aliases visited for the enumerations' names), counted on each thread, so
// that tests can check by counts, never by time, that they grow with the file and not with
// its square:
//   steps() before and after writing a library of 2n enumerations and 2n aliases: about
//   twice the count for n.

#include <cstdint>

namespace vantrel::typelib::detail {

inline thread_local std::uint64_t t_steps = 0;

inline void countSteps(std::uint64_t n) noexcept
{
    t_steps += n;
}

inline std::uint64_t steps() noexcept
{
    return t_steps;
}

}  // namespace vantrel::typelib::detail
