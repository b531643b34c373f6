/*
 * Searches, trims, maps and splits text one code unit at a time, with no locale or Unicode tables.
 * The trimmed view borrows the caller's text; the other text results are copies.
 */
#include "vantrel/text/text.h"

#include <algorithm>

namespace vantrel {

std::size_t findText(TextView subText, TextView text) noexcept
{
    // find reports an empty subText at index 0, which would come out as position 1.
    if (subText.empty() || text.empty())
        return 0;
    const std::size_t at = text.find(subText);
    return at == TextView::npos ? 0 : at + 1;
}

TextView trimView(TextView text) noexcept
{
    // Emptiness is tested first: all-blank text runs out here, and front() needs a unit.
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

Text trimText(TextView text)
{
    return Text(trimView(text));
}

Text upperText(TextView text)
{
    Text out(text);
    for (char16_t& c : out)
        c = upperAscii(c);
    return out;
}

Text lowerText(TextView text)
{
    Text out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return out;
}

std::vector<Text> splitWords(TextView text)
{
    std::vector<Text> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(u' ', start);
        if (space == TextView::npos) {
            // After a trailing space start equals text.size(), which substr allows: "A " ends with
            // an empty word.
            words.emplace_back(text.substr(start));
            return words;
        }
        words.emplace_back(text.substr(start, space - start));
        start = space + 1;
    }
}

// toUtf8 and fromUtf8 are the platform's: core/platform/.

}  // namespace vantrel
