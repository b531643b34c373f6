#pragma once
// A fixture for the search tests that run once per scan path, as matchingIndices would run
// them on a processor that picks that path. A path this processor cannot run is skipped.
//
//   class MySearch : public ScanPathTest {};
//   INSTANTIATE_TEST_SUITE_P(Paths, MySearch, ::testing::ValuesIn(detail::scanPaths()), scanPathName);
//   TEST_P(MySearch, Finds) { EXPECT_EQ(indices(list, query), expected); }

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vantrel/detail/function_search_scan.h"

namespace vantrel {

namespace detail {
// Test names and failure reports name the path, not its bytes.
inline void PrintTo(const ScanPath& path, std::ostream* out)
{
    *out << path.name;
}
}  // namespace detail

class ScanPathTest : public ::testing::TestWithParam<detail::ScanPath> {
protected:
    void SetUp() override
    {
        if (!GetParam().available)
            GTEST_SKIP() << "this processor does not run the " << GetParam().name << " scan";
    }
    std::vector<std::uint32_t> indices(const LineList& list, const Query& query) const
    {
        return GetParam().matchingIndices(list, query);
    }
};

inline std::string scanPathName(const ::testing::TestParamInfo<detail::ScanPath>& info)
{
    return info.param.name;
}

}  // namespace vantrel
