#pragma once
// Code: core/files/decoding.cpp.
// The loops behind decodeText and splitLinesInPlace, one entry per path. The public calls
// run the AVX2 path where the processor has it and the scalar path elsewhere; tests and the
// fuzzer run every path the machine can run through this table, so the scalar loops are
// checked whole on an AVX2 machine too, not only on the tails the vector loops leave.
//
//   for (const DecodePath& path : decodePaths())
//       if (path.available)
//           EXPECT_EQ(path.decodeText(bytes, "UTF-8"), decodeText(bytes, "UTF-8"));

#include <span>
#include <string_view>

#include "vantrel/files/decoding.h"

namespace vantrel::detail {

struct DecodePath {
    const char* name;
    bool available;  // built in and supported by this processor
    // Same contracts as vantrel::decodeText and vantrel::splitLinesInPlace; only to be called
    // where available.
    Text (*decodeText)(std::string_view bytes, std::string_view ansiCodePage);
    LineList (*splitLinesInPlace)(Text&& text);
};

// The vector path ("avx2", unavailable on other processors and builds), then the scalar path
// ("scalar", available everywhere).
std::span<const DecodePath> decodePaths() noexcept;

}  // namespace vantrel::detail
