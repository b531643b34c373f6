#pragma once
// A fixture for the search tests that run once per scan path, as matchingIndices would run
// them on a processor that picks that path (test::PathTest). A path this processor cannot
// run is skipped.
//
//   class MySearch : public ScanPathTest {};
//   INSTANTIATE_TEST_SUITE_P(Paths, MySearch, ::testing::ValuesIn(detail::scanPaths()), scanPathName);
//   TEST_P(MySearch, Finds) { EXPECT_EQ(indices(list, query), expected); }

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "vantrel/search/detail/name_search_scan.h"
#include "vantrel/test_support.h"

namespace vantrel {

namespace detail {
// Test names and failure reports name the path, not its bytes.
inline void PrintTo(const ScanPath& path, std::ostream* out)
{
    *out << path.name;
}
}  // namespace detail

template <typename Param>
class ScanPathFixture : public test::PathTest<detail::ScanPath, Param> {
protected:
    std::vector<std::uint32_t> indices(const LineList& list, const Query& query) const
    {
        return this->path().matchingIndices(list, query);
    }
};

using ScanPathTest = ScanPathFixture<detail::ScanPath>;

// Each row of a table on each scan path, named path_row by test::RowName:
//   INSTANTIATE_TEST_SUITE_P(Rows, MyRows, ::testing::Combine(::testing::ValuesIn(detail::scanPaths()),
//                                                            ::testing::ValuesIn(kRows)), test::RowName());
template <typename Row>
using ScanPathRowTest = ScanPathFixture<std::tuple<detail::ScanPath, Row>>;

inline std::string scanPathName(const ::testing::TestParamInfo<detail::ScanPath>& info)
{
    return info.param.name;
}

}  // namespace vantrel
