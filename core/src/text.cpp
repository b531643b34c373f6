/*
 * Small helpers that search, trim, change case and split UTF-16 text; the case changes touch ASCII
 * letters only.
 */
#include "vantrel/text.h"

#include <algorithm>

namespace vantrel {

// Positions count from 1, which frees 0 to mean not found or an empty argument: "b" in "abc" gives
// 2.
std::size_t findText(TextView subText, TextView text) noexcept
{
    if (subText.empty() || text.empty())
        return 0;
    const std::size_t at = text.find(subText);
    return at == TextView::npos ? 0 : at + 1;
}

Text trimText(TextView text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Control characters go along with spaces; text of nothing else leaves begin equal to end,
    // hence an empty result.
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return Text(text.substr(begin, end - begin));
}

Text upperText(TextView text)
{
    Text out(text);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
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

// Each single space separates, so "a  b" gives "a", "" and "b", and empty text gives one empty
// word.
std::vector<Text> splitWords(TextView text)
{
    std::vector<Text> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(u' ', start);
        if (space == TextView::npos) {
            words.emplace_back(text.substr(start));
            return words;
        }
        words.emplace_back(text.substr(start, space - start));
        start = space + 1;
    }
}

// toUtf8 and fromUtf8 are the platform's: core/src/platform/.

}  // namespace vantrel
