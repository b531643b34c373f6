// The MSFT reader over arbitrary bytes (PE images are the pe target's): it reads them or
// throws one vantrel::Error naming the file, never anything else, and what it reads is
// written as a constants file that the constants parser reads back, one listed type per
// enumeration whose names are plain.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "typelib_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 2) == "MZ")
        return 0;
    vantrel::fuzz::checkTypeLibraries(bytes, u"fuzz.tlb");
    return 0;
}
