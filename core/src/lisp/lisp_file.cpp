#include "vantrel/lisp_file.h"

#include <utility>

#include "vantrel/error.h"
#include "vantrel/platform.h"

namespace vantrel {

namespace {

// Whether text holds U+0000: 64 units a block with no branch inside, which the compiler
// turns into vector compares, where a search unit by unit costs six instructions a unit.
bool holdsNul(const Text& text) noexcept
{
    constexpr std::size_t kBlock = 64;
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned zeros = 0;
        for (std::size_t j = 0; j < kBlock; ++j)
            zeros |= p[i + j] == 0;
        if (zeros != 0)
            return true;
    }
    for (; i < n; ++i)
        if (p[i] == 0)
            return true;
    return false;
}

}  // namespace

Text readLispFile(const std::filesystem::path& path, const SourceEncoding& unmarked)
{
    const Text name = platform::pathText(path);
    Text text;
    try {
        text = decodeSource(platform::readFileDenyWriters(path), unmarked);
    } catch (const Error& e) {
        // The platform's messages name the file; a decoding fault's does not.
        if (e.english().find(name) != Text::npos)
            throw;
        throw Error(name + u": " + e.message(), name + u": " + e.english());
    }
    if (holdsNul(text))
        throw Error(name + u": binary file, not checked");
    return text;
}

}  // namespace vantrel
