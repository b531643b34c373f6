#pragma once
// The column vantrel-check writes for a diagnostic, in the unit the user's editor counts
// (--column-unit):
//   display  the reader's own: characters, a tab reaching the next multiple of 8 plus 1, as
//            GCC's default counts and Emacs reads (the default)
//   char     UTF-16 code units from 1, as VS Code's problem matchers read
//   byte     bytes of the text in UTF-8 from 1, as Vim's %c reads
//
//   columnUnitNamed("byte") == ColumnUnit::Byte;  columnUnitNamed("bytes") == nullopt
//
// ColumnCounter turns the reader's positions in one text into the other units. For the text
// u"\t\"é\" (x)", the position of x, 1:14:
//   column({1, 14}, Display) == 14,  column({1, 14}, Char) == 7,  column({1, 14}, Byte) == 8
// Positions given in order (as one file's diagnostics come) cost one pass over the text in
// all; an earlier position starts the walk again from the text's start.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vantrel/lisp/lisp_source.h"
#include "vantrel/text/text.h"

namespace vantrel::tools {

enum class ColumnUnit : std::uint8_t { Display, Char, Byte };

std::optional<ColumnUnit> columnUnitNamed(std::string_view name) noexcept;

class ColumnCounter {
public:
    explicit ColumnCounter(TextView text) noexcept : text_(text) {}

    std::uint32_t column(LispPosition position, ColumnUnit unit) noexcept;

private:
    TextView text_;
    std::size_t at_ = 0;         // the walk's place in the text
    std::size_t lineStart_ = 0;  // where its line begins
    LispPosition position_;      // the reader's position of at_
    std::uint32_t byte_ = 1;     // the UTF-8 column of at_
};

}  // namespace vantrel::tools
