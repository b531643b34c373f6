#pragma once
// One checked cursor over a file's bytes, the failure the readers throw, and the budget that
// keeps what a reader makes proportional to the file.
//
//   Where where{"bad type library"};
//   Cursor file(bytes, where, "truncated header");
//   file.u32(0x0C)                     the LCID, or Bad{"bad type library (truncated header)"}
//   Cursor names = file.range(at, n, "name segment outside the file");
//   where.typeInfo = 3;  names.u32(9)  Bad{"bad type library (type info 3: ...)"} when outside
//
// Offsets and lengths are 64-bit, so no sum of two 32-bit fields wraps around.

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

// Where a reader is, for its messages: "bad type library (type info 3: constant 2: what)".
// The reader sets the indices as it goes; the text is made only on failure.
struct Where {
    const char* kind;
    std::int64_t typeInfo = -1;
    std::int64_t constant = -1;
    const char* part = "constant";  // what constant counts: "constant", "member"

    [[noreturn]] void fail(std::string_view what) const
    {
        std::string message = kind;
        message += " (";
        if (typeInfo >= 0) {
            message += "type info " + std::to_string(typeInfo) + ": ";
            if (constant >= 0)
                message += std::string(part) + " " + std::to_string(constant) + ": ";
        }
        message += what;
        message += ')';
        detail::fail(std::move(message));
    }
};

class Cursor {
public:
    Cursor() = default;
    Cursor(std::string_view bytes, const Where& where, const char* outside) noexcept
        : bytes_(bytes), where_(&where), outside_(outside)
    {
    }

    std::int64_t size() const noexcept { return static_cast<std::int64_t>(bytes_.size()); }
    bool holds(std::int64_t at, std::int64_t length) const noexcept
    {
        return at >= 0 && length >= 0 && at <= size() && length <= size() - at;
    }

    std::uint8_t u8(std::int64_t at) const { return static_cast<std::uint8_t>(view(at, 1)[0]); }
    std::uint16_t u16(std::int64_t at) const
    {
        const std::string_view b = view(at, 2);
        return static_cast<std::uint16_t>(byte(b, 0) | byte(b, 1) << 8);
    }
    std::uint32_t u32(std::int64_t at) const
    {
        const std::string_view b = view(at, 4);
        return byte(b, 0) | byte(b, 1) << 8 | byte(b, 2) << 16 | byte(b, 3) << 24;
    }
    std::int32_t i32(std::int64_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::string_view bytes(std::int64_t at, std::int64_t length) const { return view(at, length); }

    // [at, at + length) as a cursor of its own whose reads outside fail with outside; this
    // cursor's message when the range is not inside it.
    Cursor range(std::int64_t at, std::int64_t length, const char* outside) const
    {
        return Cursor(view(at, length), *where_, outside);
    }
    Cursor range(std::int64_t at, std::int64_t length) const { return range(at, length, outside_); }
    // The same bytes, failing with another message.
    Cursor saying(const char* outside) const noexcept { return Cursor(bytes_, *where_, outside); }

private:
    static std::uint32_t byte(std::string_view b, std::size_t i) noexcept { return static_cast<std::uint8_t>(b[i]); }
    std::string_view view(std::int64_t at, std::int64_t length) const
    {
        if (!holds(at, length))
            where_->fail(outside_);
        return bytes_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    }

    static inline const Where kNowhere{"bad input"};
    std::string_view bytes_;
    const Where* where_ = &kNowhere;
    const char* outside_ = "";
};

// What the readers of one file may make, in bytes of output and memory: 16 times the file's
// size and 1 MB. A real library's text is a few times its size; a crafted one that names one
// block of members from many type infos, or one name from many constants, would otherwise
// make gigabytes from a small file.
class Budget {
public:
    static constexpr std::uint64_t kFactor = 16;
    static constexpr std::uint64_t kConstant = 1 << 20;
    explicit Budget(std::uint64_t fileSize) noexcept : left_(fileSize * kFactor + kConstant) {}

    // Takes bytes from the budget; false when it does not hold them.
    bool take(std::uint64_t bytes) noexcept
    {
        if (bytes > left_)
            return false;
        left_ -= bytes;
        return true;
    }

private:
    std::uint64_t left_;
};

}  // namespace vantrel::typelib::detail
