// The services the core takes from ICU on POSIX systems: code page converters.

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <string>

#include "vantrel/platform/code_page.h"
#include "vantrel/text/error.h"
#include "vantrel/text/text.h"

namespace vantrel {

namespace platform {

std::string windowsCodePageName(unsigned codePage)
{
    return codePage == 65001 ? "UTF-8" : "windows-" + std::to_string(codePage);
}

bool knowsCodePage(std::string_view name)
{
    const std::string nameText(name);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* const converter = ucnv_open(nameText.c_str(), &status);
    if (converter != nullptr)
        ucnv_close(converter);
    return U_SUCCESS(status) && converter != nullptr;
}

namespace {

// Every byte sequence the converter cannot map becomes one U+FFFD (ICU's own substitution
// would give U+001A for single bytes of some code pages).
void substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

bool convertsAsciiAsItself(UConverter* converter)
{
    switch (ucnv_getType(converter)) {
    case UCNV_SBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_UTF8:
        break;
    default:
        return false;
    }
    char ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = static_cast<char>(i);
    UChar units[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, units, 256, ascii, 128, &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) || length != 128)
        return false;
    for (int i = 0; i < 128; ++i)
        if (units[i] != static_cast<UChar>(i))
            return false;
    return true;
}

}  // namespace

struct CodePageDecoder::State {
    UConverter* converter = nullptr;
    bool asciiAsItself = false;
    ~State()
    {
        if (converter != nullptr)
            ucnv_close(converter);
    }
};

CodePageDecoder::CodePageDecoder(std::string_view name) : state_(std::make_unique<State>())
{
    const std::string nameText(name);
    UErrorCode status = U_ZERO_ERROR;
    state_->converter = ucnv_open(nameText.c_str(), &status);
    if (U_FAILURE(status) || state_->converter == nullptr) {
        // ICU has no converter of that name: read the bytes as UTF-8.
        status = U_ZERO_ERROR;
        state_->converter = ucnv_open("UTF-8", &status);
    }
    if (U_FAILURE(status) || state_->converter == nullptr)
        throw decodingError();
    ucnv_setToUCallBack(state_->converter, substituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    state_->asciiAsItself = convertsAsciiAsItself(state_->converter);
}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::isUtf8() const noexcept
{
    return state_->asciiAsItself && ucnv_getType(state_->converter) == UCNV_UTF8;
}

bool CodePageDecoder::readsAsciiAsItself() const noexcept
{
    return state_->asciiAsItself;
}

void CodePageDecoder::decode(std::string_view bytes, Text& text) const
{
    // Output is made in chunks on the stack and appended, so that the large text is written
    // once (no zero fill first).
    constexpr std::size_t kChunk = 4096;
    UChar chunk[kChunk];
    const char* source = bytes.data();
    const char* const sourceEnd = bytes.data() + bytes.size();
    for (;;) {
        UChar* target = chunk;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(state_->converter, &target, chunk + kChunk, &source, sourceEnd, nullptr, true, &status);
        text.append(reinterpret_cast<const char16_t*>(chunk), static_cast<std::size_t>(target - chunk));
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status))
            throw decodingError();
        break;
    }
    ucnv_reset(state_->converter);
}

}  // namespace platform
}  // namespace vantrel
