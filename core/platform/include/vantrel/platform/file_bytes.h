#pragma once
// Code: core/platform/posix.cpp or core/platform/win32.cpp (the one for the target).
// A file read as readFileDenyWriters (platform.h) reads it, into bytes that were not
// zero-filled first: for a caller that decodes a large file's bytes and lets them go, so
// that their buffer is written once, by the read itself.
//
//   FileBytes b = readFileBytesDenyWriters(p);   b.view() == readFileDenyWriters(p)
//   readFileBytesDenyWriters("nosuch.lsp")       throws the same Error as readFileDenyWriters
//
// With `seen`, the file is read kReadBlock bytes at a time, and seen(bytes so far, the size
// found at the opening) is called after each block: a caller that can refuse the file from
// its first bytes throws from there, and the rest is never read.
//   readFileBytesDenyWriters("sparse-1GB.lsp", refuseNul)   reads 1 MiB, then refuseNul throws

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace vantrel::platform {

// Bytes that grow without being zero-filled.
class FileBytes {
public:
    const char* data() const noexcept { return data_.get(); }
    char* data() noexcept { return data_.get(); }
    std::size_t size() const noexcept { return size_; }
    std::string_view view() const noexcept { return {data_.get(), size_}; }
    // Keeps the first min(size(), n) bytes; the bytes past them are unset.
    void resize(std::size_t n)
    {
        if (n > size_) {
            std::unique_ptr<char[]> grown(new char[n]);
            if (size_ > 0)
                std::memcpy(grown.get(), data_.get(), size_);
            data_ = std::move(grown);
        }
        size_ = n;
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

FileBytes readFileBytesDenyWriters(const std::filesystem::path& path);

inline constexpr std::size_t kReadBlock = std::size_t{1} << 20;
using ReadBlockSeen = std::function<void(std::string_view read, std::uint64_t size)>;
FileBytes readFileBytesDenyWriters(const std::filesystem::path& path, const ReadBlockSeen& seen);

}  // namespace vantrel::platform
