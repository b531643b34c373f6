/*
 * Adds up the sizes of the inputs and passes one scaled, capped total to the platform layer.
 */
#include "input_heap.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "vantrel/platform/platform.h"

namespace vantrel::tools {

void prepareHeapForInputs(const std::vector<std::filesystem::path>& files, std::size_t bytesPerInputByte) noexcept
{
    constexpr std::uintmax_t kLargestCounted = std::uintmax_t{16} << 20;
    std::uintmax_t bytes = 0;
    for (const std::filesystem::path& path : files) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size <= kLargestCounted)
            bytes += size;
    }
    // Capping the sum before multiplying keeps the product within size_t; the max avoids dividing
    // by zero when the factor is 0.
    const std::uintmax_t most = SIZE_MAX / std::max<std::size_t>(bytesPerInputByte, 1);
    platform::prepareHeapFor(static_cast<std::size_t>(std::min(bytes, most) * bytesPerInputByte));
}

}  // namespace vantrel::tools
