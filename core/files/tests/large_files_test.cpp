// Very large reference files load whole. These take seconds and gigabytes, so they run
// only when VANTREL_LARGE_TESTS=1 (scripts/fuzz-ci.sh and scripts/large-files.sh set it,
// with the CTest label "large"); each prints its load time and the process's peak memory.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "vantrel/constants/constants.h"
#include "vantrel/files/reference_data.h"
#include "vantrel/platform/platform.h"
#include "vantrel/search/name_search.h"
#include "vantrel/test_support.h"

namespace fs = std::filesystem;

namespace {

const vantrel::LoadSettings kUtf8{"UTF-8", ""};

class LargeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* enabled = std::getenv("VANTREL_LARGE_TESTS");
        if (enabled == nullptr || std::string(enabled) != "1")
            GTEST_SKIP() << "large-file tests run only with VANTREL_LARGE_TESTS=1 (scripts/large-files.sh)";
        dir_ = temp_.emplace().path();
    }

    vantrel::ReferenceData timedLoad()
    {
        const auto start = std::chrono::steady_clock::now();
        vantrel::ReferenceData data = vantrel::loadReferenceData(dir_, kUtf8);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        report("load", took.count());
        return data;
    }

    static void report(const char* what, double seconds)
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("[ measure  ] %s: %.2f s, peak memory so far %.0f MB\n", what, seconds,
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        ::testing::Test::RecordProperty(std::string(what) + "_ms", static_cast<int>(seconds * 1000));
    }

    std::optional<vantrel::test::TempDir> temp_;
    fs::path dir_;
};

// A well-formed constants file of about 200 MB: 100-constant blocks, CR LF breaks.
TEST_F(LargeFiles, ConstantsFileOf200MB)
{
    std::size_t blocks = 0;
    std::size_t lines = 0;
    {
        std::ofstream out(dir_ / "Vantrel.txt", std::ios::binary);
        std::string block;
        std::size_t written = 0;
        constexpr std::size_t target = 200u * 1024 * 1024;
        while (written < target) {
            block.clear();
            block += "type\r\n  AcType" + std::to_string(blocks) + " = TOleEnum;\r\nconst\r\n";
            for (int k = 0; k < 100; ++k) {
                char value[16];
                std::snprintf(value, sizeof value, "%08X",
                              static_cast<unsigned>(blocks * 100 + static_cast<std::size_t>(k)));
                block += "  acConst" + std::to_string(blocks) + "_" + std::to_string(k) + " = $" + value + ";\r\n";
            }
            block += "\r\n";
            out << block;
            written += block.size();
            ++blocks;
            lines += 104;
        }
        ASSERT_TRUE(out.good());
    }
    const vantrel::ReferenceData data = timedLoad();
    ASSERT_TRUE(data.errors.empty());
    ASSERT_EQ(data.vantrelSL.size(), lines);
    EXPECT_EQ(data.vantrelSL[1], u"  AcType0 = TOleEnum;");

    const auto start = std::chrono::steady_clock::now();
    const vantrel::LineList names = vantrel::typeNames(data.vantrelSL, u"");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    report("typeNames", took.count());
    EXPECT_EQ(names.size(), blocks);

    vantrel::LineList listing;
    vantrel::constantListing(data.vantrelSL, u"AcType7", listing);
    ASSERT_EQ(listing.size(), 100u);
    EXPECT_EQ(listing[99], u"acConst7_99 = 799");
}

// One line of 50 MB, with no break at all, as the nanoCAD file and the constants file.
TEST_F(LargeFiles, SingleLineOf50MB)
{
    const std::string line(50u * 1024 * 1024, 'A');
    for (const char* name : {"NcadFuncList.txt", "Vantrel.txt"}) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << line;
        ASSERT_TRUE(out.good());
    }
    const vantrel::ReferenceData data = timedLoad();
    ASSERT_TRUE(data.errors.empty());
    ASSERT_EQ(data.ncadtxtSL.size(), 1u);
    EXPECT_EQ(data.ncadtxtSL[0].size(), line.size());
    ASSERT_EQ(data.vantrelSL.size(), 1u);
    EXPECT_EQ(vantrel::matchingIndices(data.ncadtxtSL, vantrel::makeQuery(u"AAAA")).size(), 1u);
    EXPECT_TRUE(vantrel::matchingIndices(data.ncadtxtSL, vantrel::makeQuery(u"B")).empty());
}

// A BricsCAD first line of 50 MB: about four million quoted names to parse and sort.
TEST_F(LargeFiles, BricsCadFirstLineOf50MB)
{
    std::size_t names = 0;
    {
        std::ofstream out(dir_ / "BcadAtomsFamily.txt", std::ios::binary);
        std::string lineText = "(";
        while (lineText.size() < 50u * 1024 * 1024) {
            lineText += "\"VLA-NAME-" + std::to_string((names * 7919) % 1000003) + "\" ";
            ++names;
        }
        lineText += ")\r\nignored\r\n";
        out << lineText;
        ASSERT_TRUE(out.good());
    }
    const vantrel::ReferenceData data = timedLoad();
    ASSERT_TRUE(data.errors.empty());
    ASSERT_EQ(data.bcadtxtSL.size(), names);
    EXPECT_EQ(data.bcadtxtSL[0], u"VLA-NAME-0");
}

// A sparse file of 5 GiB costs no disk and no memory to make; the loader must refuse it
// before taking memory for it, since no line list could hold its text.
TEST_F(LargeFiles, FileBeyondWhatALineListHoldsIsRefused)
{
    {
        std::ofstream out(dir_ / "NcadFuncList.txt", std::ios::binary);
        out << "CAR\n";
    }
    std::filesystem::resize_file(dir_ / "NcadFuncList.txt", 5ull * 1024 * 1024 * 1024);
    {
        std::ofstream out(dir_ / "Vantrel.txt", std::ios::binary);
        out << "type\n  A = T;\n\n";
    }
    const vantrel::ReferenceData data = timedLoad();
    ASSERT_EQ(data.errors.size(), 1u);
    EXPECT_EQ(data.errors[0],
              u"ファイル " + vantrel::platform::pathText(dir_ / "NcadFuncList.txt") +
                  u" は開けません。 File too large ");
    EXPECT_TRUE(data.ncadtxtSL.empty());
    EXPECT_EQ(data.vantrelSL.size(), 3u);
}

}  // namespace
