#pragma once
// Code: core/files/decoding.cpp (its paths: detail/decoding_paths.h).
// Bytes of a reference file to text, and text to lines.
//
// decodeText: a byte-order mark chooses the encoding, tested in this order:
//   EF BB BF -> UTF-8 (strict: overlong forms, surrogates, values above U+10FFFF, truncated
//               sequences and lone continuation bytes raise decodingError());
//   FF FE    -> UTF-16 LE;   FE FF -> UTF-16 BE (code units taken as they are; an odd last
//               byte is dropped, but a mark followed by exactly one byte raises decodingError());
//   no mark  -> the given ANSI code page (an ICU converter name; UTF-8 when ICU has no
//               converter of that name); unmappable bytes become U+FFFD, so this never fails.
// The mark is not part of the text. The whole input is decoded; U+0000 is a code unit like
// any other.
//
//   decodeText("\xEF\xBB\xBF" "A\r\nB", "UTF-8") == u"A\r\nB"
//   decodeText("\xFF\xFE" "A\0", "UTF-8")         == u"A"
//   decodeText("A\0B", "UTF-8")                   == u"A\0B"
//
// splitLines: a line ends at CR LF, CR or LF, which are not part of it; a break at the very
// end adds no empty line; an empty text gives no lines. A U+0000 stays in its line.
//
//   splitLines(u"A\r\n\nB\rC\n") == {u"A", u"", u"B", u"C"}
//   splitLines(u"A\0B\nC")       == {u"A\0B", u"C"}

//
// decodeSource: a program's source, whose encoding a user may name (vantrel-check's
// --encoding) for the files that carry no mark. A mark still decides as in decodeText.
// Without a mark, SourceEncoding says how the bytes read:
//   Guess     UTF-16 when the zero bytes say so, as editors guess it: the file has an even
//             number of bytes, and in its first 64 KiB at least half of the 16-bit units
//             have a zero high byte (LE: odd offsets; BE: even ones), as a program's Latin
//             text does, while zero bytes at the other offsets are under a sixteenth of
//             those. Otherwise the code page, as CodePage.
//   CodePage  decodeText with `codePage`.
//   Utf16Le, Utf16Be  the units as they are; an odd last byte is dropped.
//
//   decodeSource("(\0a\0)\0", {})                         == u"(a)"   (guessed UTF-16 LE)
//   decodeSource("\0(\0a\0)", {})                         == u"(a)"   (guessed UTF-16 BE)
//   decodeSource("(a\0b)", {})                             == u"(a\0b)" (an odd size: the code page)
//   decodeSource("\x8A\xD6", {CodePage, "windows-932"})   == u"関"
//
// sourceEncodingNamed: the encoding a user names, ignoring ASCII case: "utf-8", "utf-16le",
// "utf-16be", "ansi" (the system's code page, given as ansiCodePage), or a Windows code page
// number the system can decode ("932" Shift_JIS, "936" GBK, "1251" Cyrillic; 65001, 1200 and
// 1201 are UTF-8, UTF-16 LE and BE). Anything else gives nothing.
//   sourceEncodingNamed("UTF-16LE", "UTF-8") == {Utf16Le}
//   sourceEncodingNamed("ansi", "EUC-JP")    == {CodePage, "EUC-JP"}
//   sourceEncodingNamed("932", "UTF-8")      == {CodePage, "windows-932"} (ICU), {CodePage, "932"} (Windows)
//   sourceEncodingNamed("latin", "UTF-8")    == nullopt

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel {

Text decodeText(std::string_view bytes, std::string_view ansiCodePage);

struct SourceEncoding {
    enum class Kind : std::uint8_t { Guess, CodePage, Utf16Le, Utf16Be };
    Kind kind = Kind::Guess;
    std::string codePage = "UTF-8";  // for Guess and CodePage: a name as decodeText takes it
    friend bool operator==(const SourceEncoding&, const SourceEncoding&) = default;
};
Text decodeSource(std::string_view bytes, const SourceEncoding& unmarked);
// How decodeSource reads a file of `size` bytes whose first bytes are `head` (at least its
// first kGuessSample bytes, or all of it): Utf16Le, Utf16Be, or CodePage with the code page
// used (a UTF-8 mark: "UTF-8"), so that a reader can tell what its bytes are before it has
// them all.
//   decodedSourceEncoding("(\0a\0", 1000, {})    == {Utf16Le}
//   decodedSourceEncoding("(\0a\0", 1001, {})    == {CodePage, "UTF-8"}   (an odd size)
inline constexpr std::size_t kGuessSample = 64 * 1024;
SourceEncoding decodedSourceEncoding(std::string_view head, std::uint64_t size, const SourceEncoding& unmarked);
std::optional<SourceEncoding> sourceEncodingNamed(std::string_view name, std::string_view ansiCodePage);
LineList splitLines(TextView text);
// The same lines, cut inside the text's own storage, which the list takes over (no copy).
LineList splitLinesInPlace(Text&& text);

}  // namespace vantrel
