#pragma once
// Code: core/search/name_search.cpp, scan_scalar.cpp and scan_avx2.cpp.
// The scans behind matchingIndices, one entry per path. matchingIndices runs the vector path
// where the processor has it and the scalar path elsewhere; tests and the fuzzer run every
// path the machine can run through this table, whichever one the dispatch would pick.
//
//   for (const ScanPath& path : scanPaths())
//       if (path.available)
//           EXPECT_EQ(path.matchingIndices(list, query), matchingIndices(list, query));

#include <cstdint>
#include <span>
#include <vector>

#include "vantrel/search/name_search.h"

namespace vantrel::detail {

struct ScanPath {
    const char* name;
    bool available;  // built in and supported by this processor
    // Same contract as vantrel::matchingIndices; only to be called where available.
    std::vector<std::uint32_t> (*matchingIndices)(const LineList& list, const Query& query);
};

// The vector path ("avx2", unavailable on other processors and builds), then the scalar path
// ("scalar", available everywhere).
std::span<const ScanPath> scanPaths() noexcept;

}  // namespace vantrel::detail
