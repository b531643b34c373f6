// The PE reader over arbitrary bytes that start as a PE image does: it finds the TYPELIB
// resources and reads them, or throws one vantrel::Error naming the file, never anything
// else; what it reads is checked as the typelib target checks it.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "typelib_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 2) != "MZ")
        return 0;
    vantrel::fuzz::checkTypeLibraries(bytes, u"fuzz.dll");
    return 0;
}
