// Comma text, as the BricsCAD file's first line holds it: the items of a LISP list of
// strings.

#include <cstddef>

#include "vantrel/files/reference_data.h"
#include "vantrel/platform/platform.h"

namespace vantrel {
namespace {

// A blank of comma text: U+0001..U+0020.
inline bool isBlank(char16_t c) noexcept
{
    return c >= 0x0001 && c <= 0x0020;
}

}  // namespace

LineList parseCommaText(TextView text)
{
    LineList items;
    const std::size_t size = text.size();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < size && isBlank(text[i]))
            ++i;
    };

    // Every item but an empty one at the very end is separated from the next by at least
    // one code unit, which its separator in the list replaces.
    const std::size_t expectedItems = size / 8 + 1;
    items.reserve(expectedItems, size + 2 - expectedItems);
    platform::adviseLargeBuffer(items.buffer().data(), (size + 2) * sizeof(char16_t));
    skipBlanks();
    Text quoted;
    while (i < size) {
        if (text[i] == u'"') {
            // A quoted item: up to the next quote that is not doubled; "" stands for one
            // quote; an unclosed quote takes the rest of the text.
            ++i;
            // Most names hold no doubled quote: then the item is a plain part of the text.
            const std::size_t close = text.find(u'"', i);
            if (close == TextView::npos || close + 1 == size || text[close + 1] != u'"') {
                const std::size_t end = close == TextView::npos ? size : close;
                items.push_back(text.substr(i, end - i));
                i = close == TextView::npos ? size : close + 1;
            } else {
                quoted.clear();
                while (i < size) {
                    if (text[i] == u'"') {
                        if (i + 1 < size && text[i + 1] == u'"') {
                            quoted.push_back(u'"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    quoted.push_back(text[i]);
                    ++i;
                }
                items.push_back(quoted);
            }
        } else {
            const std::size_t start = i;
            while (i < size && text[i] != u',' && !isBlank(text[i]))
                ++i;
            items.push_back(text.substr(start, i - start));
        }
        skipBlanks();
        if (i < size && text[i] == u',') {
            if (i + 1 == size)
                items.push_back(TextView());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

LineList bricsCadNames(TextView firstLine)
{
    // A view, not a copy: the line can hold a million names.
    TextView s = trimView(firstLine);
    if (!s.empty() && s.front() == u'(')
        s.remove_prefix(1);
    if (const auto close = s.find(u')'); close != TextView::npos)
        s = s.substr(0, close);
    return parseCommaText(s);
}

}  // namespace vantrel
