#include "vantrel/decoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "vantrel/error.h"

namespace vantrel {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline unsigned byteAt(const char* p) noexcept
{
    return static_cast<unsigned char>(*p);
}

inline bool isContinuation(unsigned b) noexcept
{
    return (b & 0xC0U) == 0x80U;
}

// Widens ASCII bytes from [p, end) into out while they last, eight at a time.
// Returns how many bytes were taken.
inline std::size_t widenAscii(const char* p, const char* end, char16_t* out) noexcept
{
    const char* const start = p;
    while (end - p >= 8) {
        std::uint64_t block;
        std::memcpy(&block, p, 8);
        if ((block & kHighBits) != 0)
            break;
        for (int i = 0; i < 8; ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(p[i]));
        p += 8;
        out += 8;
    }
    while (p < end && byteAt(p) < 0x80U) {
        *out++ = static_cast<char16_t>(byteAt(p));
        ++p;
    }
    return static_cast<std::size_t>(p - start);
}

// Strict UTF-8 to UTF-16: refuses overlong forms, encoded surrogates, values above
// U+10FFFF, truncated sequences and stray continuation bytes. Writes at most one code
// unit per input byte. Returns the end of the output, or nullptr when the bytes are not
// valid UTF-8.
char16_t* decodeUtf8Strict(const char* p, const char* end, char16_t* out) noexcept
{
    while (p < end) {
        const std::size_t ascii = widenAscii(p, end, out);
        p += ascii;
        out += ascii;
        if (p == end)
            break;
        const unsigned b0 = byteAt(p);
        const std::ptrdiff_t left = end - p;
        if (b0 >= 0xC2U && b0 <= 0xDFU) {
            if (left < 2 || !isContinuation(byteAt(p + 1)))
                return nullptr;
            *out++ = static_cast<char16_t>(((b0 & 0x1FU) << 6) | (byteAt(p + 1) & 0x3FU));
            p += 2;
        } else if (b0 >= 0xE0U && b0 <= 0xEFU) {
            if (left < 3)
                return nullptr;
            const unsigned b1 = byteAt(p + 1);
            const unsigned b2 = byteAt(p + 2);
            // E0 needs A0..BF (no overlong form); ED needs 80..9F (no surrogates).
            const unsigned low = b0 == 0xE0U ? 0xA0U : 0x80U;
            const unsigned high = b0 == 0xEDU ? 0x9FU : 0xBFU;
            if (b1 < low || b1 > high || !isContinuation(b2))
                return nullptr;
            *out++ = static_cast<char16_t>(((b0 & 0x0FU) << 12) | ((b1 & 0x3FU) << 6) | (b2 & 0x3FU));
            p += 3;
        } else if (b0 >= 0xF0U && b0 <= 0xF4U) {
            if (left < 4)
                return nullptr;
            const unsigned b1 = byteAt(p + 1);
            const unsigned b2 = byteAt(p + 2);
            const unsigned b3 = byteAt(p + 3);
            // F0 needs 90..BF (no overlong form); F4 needs 80..8F (nothing above U+10FFFF).
            const unsigned low = b0 == 0xF0U ? 0x90U : 0x80U;
            const unsigned high = b0 == 0xF4U ? 0x8FU : 0xBFU;
            if (b1 < low || b1 > high || !isContinuation(b2) || !isContinuation(b3))
                return nullptr;
            const std::uint32_t c = ((b0 & 0x07U) << 18) | ((b1 & 0x3FU) << 12) | ((b2 & 0x3FU) << 6) | (b3 & 0x3FU);
            const std::uint32_t v = c - 0x10000U;
            *out++ = static_cast<char16_t>(0xD800U | (v >> 10));
            *out++ = static_cast<char16_t>(0xDC00U | (v & 0x3FFU));
            p += 4;
        } else {
            // 80..BF (a lone continuation byte), C0, C1 (always overlong) and F5..FF.
            return nullptr;
        }
    }
    return out;
}

// Strict UTF-8 of the whole input, cut at the first U+0000. Returns false when the
// bytes are not valid UTF-8 anywhere, also after a U+0000.
bool tryStrictUtf8(std::string_view bytes, Text& text)
{
    text.resize(bytes.size());
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // A 0x00 byte is U+0000 and can sit inside no valid sequence, so the cut can be found
    // in the bytes; the part after it is still checked.
    const void* nulByte = std::memchr(begin, 0, bytes.size());
    const char* const cut = nulByte != nullptr ? static_cast<const char*>(nulByte) : end;
    char16_t* const out = text.data();
    char16_t* const textEnd = decodeUtf8Strict(begin, cut, out);
    if (textEnd == nullptr || decodeUtf8Strict(cut, end, textEnd) == nullptr)
        return false;
    text.resize(static_cast<std::size_t>(textEnd - out));
    return true;
}

Text utf16Text(std::string_view bytes, bool littleEndian)
{
    if (bytes.size() == 1)
        throw decodingError();
    const std::size_t units = bytes.size() / 2;
    Text text(units, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < units; ++i, p += 2) {
        const unsigned first = p[0];
        const unsigned second = p[1];
        text[i] = static_cast<char16_t>(littleEndian ? (second << 8 | first) : (first << 8 | second));
    }
    if (const auto nul = text.find(u'\0'); nul != Text::npos)
        text.resize(nul);
    return text;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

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

Converter openConverter(std::string_view name)
{
    const std::string nameText(name);
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(nameText.c_str(), &status));
    if (U_FAILURE(status) || !converter) {
        // ICU has no converter of that name: read the bytes as UTF-8.
        status = U_ZERO_ERROR;
        converter.reset(ucnv_open("UTF-8", &status));
    }
    if (U_FAILURE(status) || !converter)
        throw decodingError();
    ucnv_setToUCallBack(converter.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    return converter;
}

// True when the converter reads every byte 00..7F as the same code point and such a byte
// never shifts it into another state: then a run of ASCII bytes at the start of the input
// is its own text.
bool readsAsciiAsItself(UConverter* converter)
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

Text ansiText(std::string_view bytes, std::string_view codePage)
{
    Converter converter = openConverter(codePage);
    const bool asciiAsItself = readsAsciiAsItself(converter.get());

    Text text;
    if (asciiAsItself && ucnv_getType(converter.get()) == UCNV_UTF8 && tryStrictUtf8(bytes, text))
        return text;  // valid UTF-8 reads the same with or without substitution

    text.resize(bytes.size() + 16);
    std::size_t length = 0;
    if (asciiAsItself)
        length = widenAscii(bytes.data(), bytes.data() + bytes.size(), text.data());

    const char* source = bytes.data() + length;
    const char* const sourceEnd = bytes.data() + bytes.size();
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(text.data() + length);
        UChar* const targetEnd = reinterpret_cast<UChar*>(text.data() + text.size());
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, targetEnd, &source, sourceEnd, nullptr, true, &status);
        length = static_cast<std::size_t>(reinterpret_cast<char16_t*>(target) - text.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(text.size() * 2);
            continue;
        }
        if (U_FAILURE(status))
            throw decodingError();
        break;
    }
    text.resize(length);
    if (const auto nul = text.find(u'\0'); nul != Text::npos)
        text.resize(nul);
    return text;
}

bool startsWith(std::string_view bytes, std::string_view mark) noexcept
{
    return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

Text decodeText(std::string_view bytes, std::string_view ansiCodePage)
{
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xEF\xBB\xBF"sv)) {
        Text text;
        if (!tryStrictUtf8(bytes.substr(3), text))
            throw decodingError();
        return text;
    }
    if (startsWith(bytes, "\xFF\xFE"sv))
        return utf16Text(bytes.substr(2), true);
    if (startsWith(bytes, "\xFE\xFF"sv))
        return utf16Text(bytes.substr(2), false);
    return ansiText(bytes, ansiCodePage);
}

namespace {

// The position of the first CR or LF at or after from, or size when there is none.
inline std::size_t nextBreak(const char16_t* text, std::size_t from, std::size_t size) noexcept
{
    for (std::size_t i = from; i < size; ++i) {
        const char16_t c = text[i];
        if (c <= u'\r' && (c == u'\n' || c == u'\r'))
            return i;
    }
    return size;
}

}  // namespace

LineList splitLines(TextView text)
{
    LineList lines;
    if (text.empty())
        return lines;
    const std::size_t size = text.size();
    const char16_t* const data = text.data();
    // Every line but a last unterminated one ends in at least one break unit, which its
    // separator replaces, so the buffer needs at most size + 1 units.
    const auto newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
    lines.reserve(newlines + 1, size - newlines);
    std::size_t start = 0;
    while (start < size) {
        const std::size_t end = nextBreak(data, start, size);
        lines.push_back(TextView(data + start, end - start));
        if (end == size)
            break;
        start = end + 1;
        if (data[end] == u'\r' && start < size && data[start] == u'\n')
            ++start;
    }
    return lines;
}

}  // namespace vantrel
