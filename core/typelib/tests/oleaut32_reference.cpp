// vantrel-tlb-oleaut32 FILE...: the text vantrel-tlb writes, made from what oleaut32 reads
// (Windows only). A reference for comparing by hand: "fc" the two outputs; only the banner
// lines' paths may differ.

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <io.h>

#include "oleaut32_listing.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fputs("usage: vantrel-tlb-oleaut32 FILE...\n", stderr);
        return 2;
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    vantrel::Text text;
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        wchar_t full[4096];
        const DWORD length = ::GetFullPathNameW(argv[i], 4096, full, nullptr);
        const std::wstring path = length > 0 && length < 4096 ? std::wstring(full, length) : std::wstring(argv[i]);
        try {
            for (const auto& lib : vantrel::test::oleaut32Libraries(path))
                vantrel::typelib::appendConstantsText(
                    lib, vantrel::TextView(reinterpret_cast<const char16_t*>(path.data()), path.size()), text);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
    }
    const std::string bytes = vantrel::typelib::constantsFileBytes(text);
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    ::CoUninitialize();
    return status;
}
