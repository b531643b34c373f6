#include "vantrel/files/decoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/files/detail/decoding_paths.h"
#include "vantrel/platform/code_page.h"
#include "vantrel/platform/cpu_features.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel {
namespace {

// Empties the text and gives it room for units code units plus one (the separator
// splitLinesInPlace may add), asking for huge pages when that is large.
void reserveForWriting(Text& text, std::size_t units)
{
    text.clear();
    text.reserve(units + 1);
    platform::adviseLargeBuffer(text.data(), text.capacity() * sizeof(char16_t));
}

// Output is made in small chunks on the stack and appended, so that the large text is
// written once (no zero fill first).
constexpr std::size_t kChunk = 4096;

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline unsigned byteAt(const char* p) noexcept
{
    return static_cast<unsigned char>(*p);
}

inline bool isContinuation(unsigned b) noexcept
{
    return (b & 0xC0U) == 0x80U;
}

#if VANTREL_X86_64
// The AVX2 form of widenAscii's main loop: 32 bytes a round. Returns how many bytes were
// taken (a multiple of 32); the caller goes on from there.
VANTREL_TARGET_AVX2 std::size_t widenAsciiAvx2(const char* p, const char* end, char16_t* out) noexcept
{
    const char* const start = p;
    while (end - p >= 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (_mm256_movemask_epi8(bytes) != 0)  // a byte with its high bit set
            break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                            _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
        p += 32;
        out += 32;
    }
    return static_cast<std::size_t>(p - start);
}
#endif

// Widens ASCII bytes from [p, end) into out while they last, 32 (with AVX2) or eight at a
// time. Returns how many bytes were taken. Every function given kAvx2 runs the AVX2 loops
// when it is true, the scalar ones alone when it is false (the path table below).
template <bool kAvx2>
inline std::size_t widenAscii(const char* p, const char* end, char16_t* out) noexcept
{
    const char* const start = p;
#if VANTREL_X86_64
    if constexpr (kAvx2) {
        const std::size_t wide = widenAsciiAvx2(p, end, out);
        p += wide;
        out += wide;
    }
#endif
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

// Strict UTF-8 to UTF-16 of [p, end), refusing overlong forms, encoded surrogates, values
// above U+10FFFF, truncated sequences and stray continuation bytes. The text goes to
// sink(units, count) chunk by chunk. Returns false when the bytes are not valid UTF-8.
template <bool kAvx2, typename Sink>
bool decodeUtf8Strict(const char* p, const char* const end, Sink sink)
{
    // A chunk takes the sequences starting in the next kChunk bytes: at most one unit a
    // byte, plus the last sequence reaching past them.
    char16_t chunk[kChunk + 4];
    while (p < end) {
        const char* const limit = end - p > static_cast<std::ptrdiff_t>(kChunk) ? p + kChunk : end;
        char16_t* out = chunk;
        while (p < limit) {
            const std::size_t ascii = widenAscii<kAvx2>(p, limit, out);
            p += ascii;
            out += ascii;
            if (p == limit)
                break;
            const unsigned b0 = byteAt(p);
            const std::ptrdiff_t left = end - p;
            if (b0 >= 0xC2U && b0 <= 0xDFU) {
                if (left < 2 || !isContinuation(byteAt(p + 1)))
                    return false;
                *out++ = static_cast<char16_t>(((b0 & 0x1FU) << 6) | (byteAt(p + 1) & 0x3FU));
                p += 2;
            } else if (b0 >= 0xE0U && b0 <= 0xEFU) {
                if (left < 3)
                    return false;
                const unsigned b1 = byteAt(p + 1);
                const unsigned b2 = byteAt(p + 2);
                // E0 needs A0..BF (no overlong form); ED needs 80..9F (no surrogates).
                const unsigned low = b0 == 0xE0U ? 0xA0U : 0x80U;
                const unsigned high = b0 == 0xEDU ? 0x9FU : 0xBFU;
                if (b1 < low || b1 > high || !isContinuation(b2))
                    return false;
                *out++ = static_cast<char16_t>(((b0 & 0x0FU) << 12) | ((b1 & 0x3FU) << 6) | (b2 & 0x3FU));
                p += 3;
            } else if (b0 >= 0xF0U && b0 <= 0xF4U) {
                if (left < 4)
                    return false;
                const unsigned b1 = byteAt(p + 1);
                const unsigned b2 = byteAt(p + 2);
                const unsigned b3 = byteAt(p + 3);
                // F0 needs 90..BF (no overlong form); F4 needs 80..8F (nothing above U+10FFFF).
                const unsigned low = b0 == 0xF0U ? 0x90U : 0x80U;
                const unsigned high = b0 == 0xF4U ? 0x8FU : 0xBFU;
                if (b1 < low || b1 > high || !isContinuation(b2) || !isContinuation(b3))
                    return false;
                const std::uint32_t c =
                    ((b0 & 0x07U) << 18) | ((b1 & 0x3FU) << 12) | ((b2 & 0x3FU) << 6) | (b3 & 0x3FU);
                const std::uint32_t v = c - 0x10000U;
                *out++ = static_cast<char16_t>(0xD800U | (v >> 10));
                *out++ = static_cast<char16_t>(0xDC00U | (v & 0x3FFU));
                p += 4;
            } else {
                // 80..BF (a lone continuation byte), C0, C1 (always overlong) and F5..FF.
                return false;
            }
        }
        sink(chunk, static_cast<std::size_t>(out - chunk));
    }
    return true;
}

// Strict UTF-8 of the whole input. Returns false when the bytes are not valid UTF-8.
template <bool kAvx2>
bool tryStrictUtf8(std::string_view bytes, Text& text)
{
    reserveForWriting(text, bytes.size());
    const auto append = [&text](const char16_t* units, std::size_t count) { text.append(units, count); };
    return decodeUtf8Strict<kAvx2>(bytes.data(), bytes.data() + bytes.size(), append);
}

Text utf16Text(std::string_view bytes, bool littleEndian)
{
    if (bytes.size() == 1)
        throw decodingError();
    const std::size_t units = bytes.size() / 2;
    Text text;
    reserveForWriting(text, units);
    char16_t chunk[kChunk];
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t done = 0; done < units;) {
        const std::size_t count = std::min(kChunk, units - done);
        for (std::size_t i = 0; i < count; ++i, p += 2) {
            const unsigned first = p[0];
            const unsigned second = p[1];
            chunk[i] = static_cast<char16_t>(littleEndian ? (second << 8 | first) : (first << 8 | second));
        }
        text.append(chunk, count);
        done += count;
    }
    return text;
}

template <bool kAvx2>
Text ansiText(std::string_view bytes, std::string_view codePage)
{
    const platform::CodePageDecoder decoder(codePage);

    Text text;
    if (decoder.isUtf8() && tryStrictUtf8<kAvx2>(bytes, text))
        return text;  // valid UTF-8 reads the same with or without substitution

    reserveForWriting(text, bytes.size());
    std::string_view rest = bytes;
    if (decoder.readsAsciiAsItself()) {
        char16_t chunk[kChunk];
        for (;;) {
            const std::size_t count =
                widenAscii<kAvx2>(rest.data(), rest.data() + std::min(kChunk, rest.size()), chunk);
            text.append(chunk, count);
            rest.remove_prefix(count);
            if (count < kChunk)
                break;
        }
    }
    decoder.decode(rest, text);
    return text;
}

bool startsWith(std::string_view bytes, std::string_view mark) noexcept
{
    return bytes.substr(0, mark.size()) == mark;
}

template <bool kAvx2>
Text decodeTextBy(std::string_view bytes, std::string_view ansiCodePage)
{
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xEF\xBB\xBF"sv)) {
        Text text;
        if (!tryStrictUtf8<kAvx2>(bytes.substr(3), text))
            throw decodingError();
        return text;
    }
    if (startsWith(bytes, "\xFF\xFE"sv))
        return utf16Text(bytes.substr(2), true);
    if (startsWith(bytes, "\xFE\xFF"sv))
        return utf16Text(bytes.substr(2), false);
    return ansiText<kAvx2>(bytes, ansiCodePage);
}

// True when one of the four 16-bit units in x is below U+000E (CR, LF and U+0000 among
// them). May also answer true for a unit above such a one; never misses one.
inline bool mayHoldBreak(std::uint64_t x) noexcept
{
    return ((x - 0x000E000E000E000EULL) & ~x & 0x8000800080008000ULL) != 0;
}

#if VANTREL_X86_64
// Moves the units of src[0, remaining) that come before the first unit below U+000E to
// out, 16 at a time, and returns how many it moved. out lies `gap` units before src (0 when
// they are the same place): a whole vector is stored only when that cannot overwrite a unit
// not read yet, otherwise the units are copied one by one.
VANTREL_TARGET_AVX2 std::size_t moveToBreakAvx2(const char16_t* src, std::size_t remaining, char16_t* out,
                                                std::size_t gap) noexcept
{
    const bool wholeStores = gap == 0 || gap >= 16;
    const __m256i limit = _mm256_set1_epi16(0x000D);
    std::size_t moved = 0;
    while (remaining - moved >= 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + moved));
        const auto low =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_min_epu16(v, limit), v)));
        const std::size_t take = low == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(low) / 2);
        if (wholeStores)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + moved), v);
        else
            std::memmove(out + moved, src + moved, take * sizeof(char16_t));
        moved += take;
        if (low != 0)
            break;
    }
    return moved;
}
#endif

// Cuts src[0, n) into the storage form of a LineList at out, which may be src itself: each
// CR LF, CR or LF becomes one U+0000, a last line without a break gets one. A U+0000 inside
// a line is kept as one of its code units, and holdsNul says whether there was one. Pushes
// where each line starts and returns the length written, at most n + 1.
template <bool kAvx2>
std::size_t cutLines(const char16_t* src, std::size_t n, char16_t* out, std::vector<std::uint32_t>& offsets,
                     bool& holdsNul)
{
    std::size_t i = 0;
    std::size_t w = 0;
    bool endedWithBreak = false;
    holdsNul = false;
    if (n != 0)
        offsets.push_back(0);
    while (i < n) {
#if VANTREL_X86_64
        if constexpr (kAvx2) {
            const std::size_t moved = moveToBreakAvx2(src + i, n - i, out + w, src == out ? i - w : 0);
            if (moved != 0) {
                i += moved;
                w += moved;
                endedWithBreak = false;
            }
        }
#endif
        // Runs without any unit below U+000E move four units at a time.
        while (n - i >= 4) {
            std::uint64_t block;
            std::memcpy(&block, src + i, sizeof block);
            if (mayHoldBreak(block))
                break;
            std::memcpy(out + w, &block, sizeof block);
            i += 4;
            w += 4;
            endedWithBreak = false;
        }
        if (i == n)
            break;
        const char16_t c = src[i++];
        if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i < n && src[i] == u'\n')
                ++i;
            out[w++] = u'\0';
            if (i < n)
                offsets.push_back(static_cast<std::uint32_t>(w));
            endedWithBreak = true;
        } else {
            holdsNul = holdsNul || c == u'\0';
            out[w++] = c;
            endedWithBreak = false;
        }
    }
    if (n != 0 && !endedWithBreak)
        out[w++] = u'\0';
    return w;
}

// Room for the line starts: a guess from the length (an average line of 16 units); the
// vector grows past it when the lines are shorter.
std::vector<std::uint32_t> offsetsFor(std::size_t size)
{
    std::vector<std::uint32_t> offsets;
    offsets.reserve(size / 16 + 16);
    platform::adviseLargeBuffer(offsets.data(), offsets.capacity() * sizeof(std::uint32_t));
    return offsets;
}

template <bool kAvx2>
LineList splitLinesInPlaceBy(Text&& text)
{
    std::vector<std::uint32_t> offsets = offsetsFor(text.size());
    // The result is at most one unit longer than the text; that unit is the U+0000 every
    // string keeps after its end, and it is only ever overwritten with U+0000.
    bool holdsNul = false;
    const std::size_t length = cutLines<kAvx2>(text.data(), text.size(), text.data(), offsets, holdsNul);
    text.resize(length);
    Text buffer = std::move(text);
    return LineList::fromStorage(std::move(buffer), std::move(offsets), holdsNul);
}

// The first path the processor runs: the scalar one is last and runs everywhere.
const detail::DecodePath& bestPath() noexcept
{
    static const detail::DecodePath& best =
        *std::ranges::find_if(detail::decodePaths(), &detail::DecodePath::available);
    return best;
}

}  // namespace

std::span<const detail::DecodePath> detail::decodePaths() noexcept
{
    static const DecodePath paths[] = {
#if VANTREL_X86_64
        {"avx2", detail::haveAvx2(), &decodeTextBy<true>, &splitLinesInPlaceBy<true>},
#else
        {"avx2", false, &decodeTextBy<false>, &splitLinesInPlaceBy<false>},
#endif
        {"scalar", true, &decodeTextBy<false>, &splitLinesInPlaceBy<false>},
    };
    return paths;
}

Text decodeText(std::string_view bytes, std::string_view ansiCodePage)
{
    return bestPath().decodeText(bytes, ansiCodePage);
}

namespace {

bool hasMark(std::string_view bytes) noexcept
{
    using namespace std::string_view_literals;
    return startsWith(bytes, "\xEF\xBB\xBF"sv) || startsWith(bytes, "\xFF\xFE"sv) || startsWith(bytes, "\xFE\xFF"sv);
}

// UTF-16 without a mark, from where its zero bytes stand in the first bytes of a file of
// `size` bytes; Guess when they do not say.
SourceEncoding::Kind guessedUtf16(std::string_view bytes, std::uint64_t size) noexcept
{
    const std::size_t units = std::min(bytes.size(), kGuessSample) / 2;
    std::size_t evenZeros = 0;
    std::size_t oddZeros = 0;
    for (std::size_t i = 0; i < units; ++i) {
        evenZeros += bytes[2 * i] == '\0';
        oddZeros += bytes[2 * i + 1] == '\0';
    }
    if (units == 0 || size % 2 != 0)
        return SourceEncoding::Kind::Guess;
    if (oddZeros * 2 >= units && evenZeros * 16 < oddZeros)
        return SourceEncoding::Kind::Utf16Le;
    if (evenZeros * 2 >= units && oddZeros * 16 < evenZeros)
        return SourceEncoding::Kind::Utf16Be;
    return SourceEncoding::Kind::Guess;
}

Text unmarkedUtf16(std::string_view bytes, bool littleEndian)
{
    // One byte alone is no unit: an empty text, as the odd last byte of a longer one.
    return bytes.size() < 2 ? Text() : utf16Text(bytes, littleEndian);
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAscii(static_cast<char16_t>(static_cast<unsigned char>(x))) ==
                   upperAscii(static_cast<char16_t>(static_cast<unsigned char>(y)));
           });
}

}  // namespace

Text decodeSource(std::string_view bytes, const SourceEncoding& unmarked)
{
    using Kind = SourceEncoding::Kind;
    if (hasMark(bytes))
        return decodeText(bytes, unmarked.codePage);
    Kind kind = unmarked.kind;
    if (kind == Kind::Guess)
        kind = guessedUtf16(bytes, bytes.size());
    if (kind == Kind::Utf16Le || kind == Kind::Utf16Be)
        return unmarkedUtf16(bytes, kind == Kind::Utf16Le);
    return decodeText(bytes, unmarked.codePage);
}

SourceEncoding decodedSourceEncoding(std::string_view head, std::uint64_t size, const SourceEncoding& unmarked)
{
    using Kind = SourceEncoding::Kind;
    using namespace std::string_view_literals;
    if (startsWith(head, "\xEF\xBB\xBF"sv))
        return SourceEncoding{Kind::CodePage, "UTF-8"};
    if (startsWith(head, "\xFF\xFE"sv))
        return SourceEncoding{Kind::Utf16Le, "UTF-8"};
    if (startsWith(head, "\xFE\xFF"sv))
        return SourceEncoding{Kind::Utf16Be, "UTF-8"};
    Kind kind = unmarked.kind;
    if (kind == Kind::Guess)
        kind = guessedUtf16(head, size);
    if (kind == Kind::Utf16Le || kind == Kind::Utf16Be)
        return SourceEncoding{kind, "UTF-8"};
    return SourceEncoding{Kind::CodePage, unmarked.codePage};
}

std::optional<SourceEncoding> sourceEncodingNamed(std::string_view name, std::string_view ansiCodePage)
{
    using Kind = SourceEncoding::Kind;
    if (equalIgnoringAsciiCase(name, "utf-8"))
        return SourceEncoding{Kind::CodePage, "UTF-8"};
    if (equalIgnoringAsciiCase(name, "utf-16le"))
        return SourceEncoding{Kind::Utf16Le, "UTF-8"};
    if (equalIgnoringAsciiCase(name, "utf-16be"))
        return SourceEncoding{Kind::Utf16Be, "UTF-8"};
    if (equalIgnoringAsciiCase(name, "ansi"))
        return SourceEncoding{Kind::CodePage, std::string(ansiCodePage)};
    if (name.empty() || name.size() > 5 || name.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const unsigned number = static_cast<unsigned>(std::stoul(std::string(name)));
    if (number == 1200)
        return SourceEncoding{Kind::Utf16Le, "UTF-8"};
    if (number == 1201)
        return SourceEncoding{Kind::Utf16Be, "UTF-8"};
    std::string codePage = platform::windowsCodePageName(number);
    if (!platform::knowsCodePage(codePage))
        return std::nullopt;
    return SourceEncoding{Kind::CodePage, std::move(codePage)};
}

LineList splitLines(TextView text)
{
    Text copy;
    reserveForWriting(copy, text.size());
    copy.assign(text);
    return splitLinesInPlace(std::move(copy));
}

LineList splitLinesInPlace(Text&& text)
{
    return bestPath().splitLinesInPlace(std::move(text));
}

}  // namespace vantrel
