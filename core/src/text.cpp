#include "vantrel/text.h"

#include <unicode/ustring.h>

#include <algorithm>

namespace vantrel {

std::size_t findText(TextView subText, TextView text) noexcept
{
    if (subText.empty() || text.empty())
        return 0;
    const std::size_t at = text.find(subText);
    return at == TextView::npos ? 0 : at + 1;
}

TextView trimView(TextView text) noexcept
{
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

std::string toUtf8(TextView text)
{
    std::string out;
    out.resize(text.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

Text fromUtf8(std::string_view utf8)
{
    Text out;
    out.resize(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                         utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

}  // namespace vantrel
