#pragma once
// Bytes of a reference file to text, and text to lines.
// Lives in core/src/files/decoding.cpp (its paths: detail/decoding_paths.h).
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

#include <string_view>

#include "vantrel/line_list.h"
#include "vantrel/text.h"

namespace vantrel {

Text decodeText(std::string_view bytes, std::string_view ansiCodePage);
LineList splitLines(TextView text);
// The same lines, cut inside the text's own storage, which the list takes over (no copy).
LineList splitLinesInPlace(Text&& text);

}  // namespace vantrel
