#pragma once
// Code: core/platform/icu.cpp, or core/platform/win32.cpp.
// Decoding bytes of one ANSI code page, named as platform::ansiCodePage() names it: an ICU
// converter name on POSIX systems, a code page number on Windows. A name the system does not
// know reads as UTF-8. Bytes the code page cannot map become what the system makes of them
// (U+FFFD with ICU), so decoding never fails on the bytes.
//
//   CodePageDecoder d("UTF-8");  d.isUtf8() == true;  d.readsAsciiAsItself() == true
//   d.decode("A\xC3\xA9", text)  appends u"Aé" to text

#include <memory>
#include <string>
#include <string_view>

#include "vantrel/text/text.h"

namespace vantrel::platform {

// The name CodePageDecoder takes for a Windows code page number: "windows-1252" for ICU,
// "1252" on Windows.
std::string windowsCodePageName(unsigned codePage);
// Whether the system can decode the code page of that name, as CodePageDecoder takes it.
bool knowsCodePage(std::string_view name);

class CodePageDecoder {
public:
    explicit CodePageDecoder(std::string_view name);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    bool isUtf8() const noexcept;
    // True when every byte 00..7F reads as the same code point and never shifts the decoder
    // into another state: a run of such bytes at the start of the input is its own text.
    bool readsAsciiAsItself() const noexcept;
    // Appends the text of the whole of bytes.
    void decode(std::string_view bytes, Text& text) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vantrel::platform
