// decodeText and splitLines over arbitrary file bytes.
//
// Input: one byte choosing the ANSI code page used when there is no byte-order mark,
// then the file's bytes.
// Oracles:
//   - UTF-8 with a mark: accepted exactly when ICU's converter with the stop callback
//     accepts the bytes after the mark, and then with the same text;
//     refused with the decoding error's message.
//   - UTF-16 with a mark: a plain pairwise reading (odd last byte dropped, a mark followed
//     by exactly one byte refused).
//   - No mark: never fails; ASCII bytes in UTF-8 or windows-1252 read as themselves; valid
//     UTF-8 in the UTF-8 code page reads as the strict decoding; in UTF-8 and windows-1252
//     every zero byte gives one U+0000, wherever it stands (the whole input is read).
//   - The lines hold no CR or LF (a U+0000 stays in its line, and the list says it holds
//     one exactly when the text does); their count is the
//     number of breaks (plus one for an unterminated last line), and joined with "\n" they
//     give the text with every break made "\n" (the final break optional); cutting in place
//     gives the same list.
// Every decoding path the processor runs is checked (detail::decodePaths()), so the scalar
// loops run whole on an AVX2 machine too.

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_input.h"
#include "vantrel/files/decoding.h"
#include "vantrel/files/detail/decoding_paths.h"
#include "vantrel/text/error.h"

namespace {

using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::check;
using vantrel::fuzz::escaped;

constexpr std::array<const char*, 4> codePages{"UTF-8", "windows-1252", "Shift_JIS", "EUC-JP"};

// ICU's strict UTF-8 reading: nullopt when the stop callback refuses the bytes.
std::optional<Text> icuStrictUtf8(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("UTF-8", &status);
    check(U_SUCCESS(status), "ucnv_open(UTF-8)");
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    check(U_SUCCESS(status), "ucnv_setToUCallBack");
    Text out(bytes.size() + 1, u'\0');
    const int32_t length = ucnv_toUChars(cnv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(cnv);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// UTF-16 read pair by pair; nullopt for a mark followed by exactly one byte.
std::optional<Text> plainUtf16(std::string_view afterMark, bool littleEndian)
{
    if (afterMark.size() == 1)
        return std::nullopt;
    Text out;
    for (std::size_t i = 0; i + 1 < afterMark.size(); i += 2) {
        const auto b0 = static_cast<unsigned>(static_cast<unsigned char>(afterMark[i]));
        const auto b1 = static_cast<unsigned>(static_cast<unsigned char>(afterMark[i + 1]));
        out.push_back(static_cast<char16_t>(littleEndian ? (b1 << 8 | b0) : (b0 << 8 | b1)));
    }
    return out;
}

bool startsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

void checkLines(const Text& text, const vantrel::detail::DecodePath& path)
{
    const vantrel::LineList lines = vantrel::splitLines(text);
    check(path.splitLinesInPlace(Text(text)) == lines, "a path's lines differ", path.name);
    Text normalised;
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            ++breaks;
            normalised.push_back(u'\n');
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            normalised.push_back(text[i]);
        }
    }
    const bool open = !normalised.empty() && normalised.back() != u'\n';
    check(lines.size() == breaks + (open ? 1 : 0), "line count", escaped(text));

    Text joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextView line = lines[i];
        check(line.find_first_of(u"\r\n") == TextView::npos, "a line holds CR or LF", escaped(line));
        if (i > 0)
            joined.push_back(u'\n');
        joined.append(line);
    }
    if (!open && !lines.empty())
        joined.push_back(u'\n');
    check(joined == normalised, "lines joined differ from the text", escaped(joined) + "\n" + escaped(normalised));
    check(lines.holdsNul() == (text.find(u'\0') != Text::npos), "holdsNul differs from the text", escaped(text));

    // The loader cuts in place, inside the text's own storage: the same list, to the offset.
    check(vantrel::splitLinesInPlace(Text(text)) == lines, "splitLinesInPlace differs from splitLines", escaped(text));
}

void checkPath(std::string_view bytes, const char* codePage, const vantrel::detail::DecodePath& path)
{
    std::optional<Text> decoded;
    try {
        decoded = path.decodeText(bytes, codePage);
    } catch (const vantrel::Error& e) {
        check(e.message() == vantrel::decodingError().message(), "unexpected error message", escaped(e.message()));
    }

    std::optional<Text> expected;
    bool exact = true;  // whether `expected` is the only right answer
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        expected = icuStrictUtf8(bytes.substr(3));
    } else if (startsWith(bytes, "\xFF\xFE")) {
        expected = plainUtf16(bytes.substr(2), true);
    } else if (startsWith(bytes, "\xFE\xFF")) {
        expected = plainUtf16(bytes.substr(2), false);
    } else {
        check(decoded.has_value(), "decoding without a mark failed");
        const bool ascii =
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const std::string_view cp = codePage;
        if (ascii && (cp == "UTF-8" || cp == "windows-1252")) {
            expected = Text(bytes.begin(), bytes.end());
        } else if (cp == "UTF-8") {
            expected = icuStrictUtf8(bytes);
            exact = expected.has_value();
        } else {
            exact = false;
        }
        // A zero byte stands in no UTF-8 sequence and is one character of windows-1252.
        if (cp == "UTF-8" || cp == "windows-1252")
            check(std::count(decoded->begin(), decoded->end(), u'\0') == std::count(bytes.begin(), bytes.end(), '\0'),
                  "zero bytes and U+0000 differ in number", escaped(*decoded));
    }

    if (exact) {
        check(decoded.has_value() == expected.has_value(),
              decoded ? "accepted what the reference refuses" : "refused what the reference accepts");
        if (decoded)
            check(*decoded == *expected, "decoded text differs", escaped(*decoded) + "\n" + escaped(*expected));
    }
    if (decoded)
        checkLines(*decoded, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* const codePage = codePages[data[0] % codePages.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const vantrel::detail::DecodePath& path : vantrel::detail::decodePaths())
        if (path.available)
            checkPath(bytes, codePage, path);
    return 0;
}
