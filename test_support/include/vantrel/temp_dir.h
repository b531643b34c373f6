#pragma once
// A fresh, empty temporary directory, removed with everything in it when the object goes.
// Header-only and free of GoogleTest, so that the benchmarks share it with the tests.
//
//   TempDir dir;                  dir.path() == "/tmp/vantrel-test-123456789"
//   dir.write("a.txt", "bytes");  creates or replaces dir.path() / "a.txt"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::test {

class TempDir {
public:
    TempDir()
    {
        // create_directory reports whether it made the directory, so a name already taken is
        // never shared: another one is drawn.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("vantrel-test-" + std::to_string(random() % 1000000000));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary directory");
    }
    ~TempDir()
    {
        // A test may have taken the owner's rights away to make a file unreadable.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

    std::filesystem::path write(const std::string& name, std::string_view bytes) const
    {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace vantrel::test
