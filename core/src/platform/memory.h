#pragma once
// Large buffers about to be filled (decoded text, line lists, sort keys): asks the kernel
// to back them with huge pages, so that filling tens of megabytes costs a few page faults
// instead of thousands (on a virtual machine a 4 KiB fault can cost more than filling the
// page). Call it after reserving the buffer and before writing to it; a hint only.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace vantrel::platform {

inline void adviseLargeBuffer(const void* data, std::size_t bytes) noexcept
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (data == nullptr || bytes < 2 * kHugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace vantrel::platform
