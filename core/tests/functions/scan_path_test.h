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
#include <tuple>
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

// Param is the path alone, or a path and a table row (ScanPathRowTest).
template <typename Param>
class ScanPathFixture : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        if (!path().available)
            GTEST_SKIP() << "this processor does not run the " << path().name << " scan";
    }
    const detail::ScanPath& path() const { return pathOf(this->GetParam()); }
    std::vector<std::uint32_t> indices(const LineList& list, const Query& query) const
    {
        return path().matchingIndices(list, query);
    }

private:
    static const detail::ScanPath& pathOf(const detail::ScanPath& path) { return path; }
    template <typename Row>
    static const detail::ScanPath& pathOf(const std::tuple<detail::ScanPath, Row>& param)
    {
        return std::get<0>(param);
    }
};

using ScanPathTest = ScanPathFixture<detail::ScanPath>;

// Each row of a table on each scan path, named path_row by test::RowName:
//   INSTANTIATE_TEST_SUITE_P(Rows, MyRows, ::testing::Combine(::testing::ValuesIn(detail::scanPaths()),
//                                                            ::testing::ValuesIn(kRows)), test::RowName());
template <typename Row>
class ScanPathRowTest : public ScanPathFixture<std::tuple<detail::ScanPath, Row>> {
protected:
    const Row& row() const { return std::get<1>(this->GetParam()); }
};

inline std::string scanPathName(const ::testing::TestParamInfo<detail::ScanPath>& info)
{
    return info.param.name;
}

}  // namespace vantrel
