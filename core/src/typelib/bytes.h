#pragma once
// Bounded little-endian reads over the bytes of a file, and the failure the readers throw.
// Every read is checked: offsets and lengths are 64-bit, so no sum of two 32-bit fields
// wraps around.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::typelib::detail {

// What is wrong with the input, in words for the message after the file's name.
struct Bad {
    std::string what;
};

[[noreturn]] inline void fail(std::string what)
{
    throw Bad{std::move(what)};
}

class Bytes {
public:
    explicit Bytes(std::string_view bytes) noexcept : bytes_(bytes) {}

    std::uint64_t size() const noexcept { return bytes_.size(); }
    bool has(std::int64_t offset, std::int64_t length) const noexcept
    {
        return offset >= 0 && length >= 0 && static_cast<std::uint64_t>(offset) <= bytes_.size() &&
            static_cast<std::uint64_t>(length) <= bytes_.size() - static_cast<std::uint64_t>(offset);
    }
    // These take offsets that has() accepted.
    std::uint8_t u8(std::int64_t at) const noexcept { return static_cast<std::uint8_t>(bytes_[index(at)]); }
    std::uint16_t u16(std::int64_t at) const noexcept { return static_cast<std::uint16_t>(u8(at) | u8(at + 1) << 8); }
    std::uint32_t u32(std::int64_t at) const noexcept
    {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    }
    std::int32_t i32(std::int64_t at) const noexcept { return static_cast<std::int32_t>(u32(at)); }
    std::string_view slice(std::int64_t at, std::int64_t length) const noexcept
    {
        return bytes_.substr(index(at), static_cast<std::size_t>(length));
    }

private:
    static std::size_t index(std::int64_t at) noexcept { return static_cast<std::size_t>(at); }
    std::string_view bytes_;
};

}  // namespace vantrel::typelib::detail
