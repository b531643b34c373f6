#include "ascii_weights.h"

#include <unicode/ures.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>

namespace vantrel::detail {
namespace {

// The root collation maps each ASCII character on its own to at most one collation element;
// only a tailoring can change that. Its rules are read only as far as needed to see whether
// they map two or more ASCII characters as one (a contraction such as "ch"), an ASCII
// character by the characters before it (a prefix) or to several collation elements (an
// expansion). Anything the reading does not follow counts as such a mapping.

bool isRuleWhiteSpace(char16_t c) noexcept
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029;
}

// Every ASCII punctuation character is rule syntax; it is text only when quoted or escaped.
bool isRuleSyntax(char16_t c) noexcept
{
    return c >= 0x21 && c <= 0x7E && (c <= 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || c >= 0x7B);
}

// Whether c, in a rule's string, may stand for an ASCII character: strings are compared in
// canonical decomposition, where U+037E, U+1FEF and U+212A each become one ASCII character.
bool mayBeAscii(char16_t c) noexcept
{
    return c < 0x80 || c == 0x037E || c == 0x1FEF || c == 0x212A;
}

// What the reading needs to know of a string in the rules.
struct RuleString {
    std::size_t size = 0;
    std::size_t asciiAtStart = 0;  // how many of its first two units may be ASCII, in a row
    bool anyAscii = false;         // whether any unit may be ASCII
    bool allAscii = true;          // whether every unit may be ASCII
    bool anyBeyondAscii = false;   // whether any unit is above U+007F

    void add(char16_t unit) noexcept
    {
        const bool ascii = mayBeAscii(unit);
        if (ascii && asciiAtStart == size && size < 2)
            ++asciiAtStart;
        ++size;
        anyAscii = anyAscii || ascii;
        allAscii = allAscii && ascii;
        anyBeyondAscii = anyBeyondAscii || unit >= 0x80;
    }
    // Two characters or more that may be ASCII, mapped as one.
    bool startsContraction() const noexcept { return asciiAtStart >= 2; }
    // What may be an ASCII name's character, or several.
    bool mayBeAsciiText() const noexcept { return size > 0 && allAscii; }
};

struct RuleReader {
    TextView rules;
    std::size_t at = 0;

    bool atEnd() const noexcept { return at >= rules.size(); }
    char16_t peek() const noexcept { return at < rules.size() ? rules[at] : u'\0'; }
    void skipWhiteSpace() noexcept
    {
        while (!atEnd() && isRuleWhiteSpace(rules[at]))
            ++at;
    }

    // One string: plain characters, quoted text ('' stands for a quote, inside and outside
    // quotes) and backslash escapes, each taken as the character after the backslash (so an
    // escape reads as ASCII whenever it is written in ASCII). False for an open quote or a
    // backslash at the end.
    bool readString(RuleString& out)
    {
        out = {};
        while (!atEnd()) {
            const char16_t c = rules[at];
            if (c == u'\'') {
                ++at;
                if (peek() == u'\'') {
                    out.add(u'\'');
                    ++at;
                    continue;
                }
                for (;;) {
                    if (atEnd())
                        return false;
                    const char16_t q = rules[at++];
                    if (q == u'\'') {
                        if (peek() != u'\'')
                            break;
                        ++at;
                    }
                    out.add(q);
                }
            } else if (c == u'\\') {
                ++at;
                if (atEnd())
                    return false;
                out.add(rules[at++]);
            } else if (isRuleSyntax(c) || isRuleWhiteSpace(c)) {
                break;
            } else {
                out.add(c);
                ++at;
            }
        }
        return true;
    }
};

struct BundleCloser {
    void operator()(UResourceBundle* bundle) const noexcept { ures_close(bundle); }
};
using Bundle = std::unique_ptr<UResourceBundle, BundleCloser>;

bool rulesMapAsciiAlone(TextView rules, int depth);

// The rules that "[import tag]" brings in: the "Sequence" of the tag's collation type
// ("standard" when it names none) in the collation data of the tag's language ("und" is the
// root). The tag is read here rather than by ICU's language tag parser, whose first use
// loads data that costs milliseconds; a tag of another shape counts as a mapping.
bool importedRulesMapAsciiAlone(TextView tag, int depth)
{
    std::string language;
    std::string type = "standard";
    constexpr TextView kType = u"-u-co-";
    const std::size_t typeAt = tag.find(kType);
    for (std::size_t i = 0; i < tag.size() && i < typeAt; ++i) {
        const char16_t c = tag[i];
        if (c >= 0x80 || !(c == u'-' || (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z')))
            return false;
        language += c == u'-' ? '_' : static_cast<char>(c);
    }
    if (typeAt != TextView::npos) {
        type.clear();
        for (const char16_t c : tag.substr(typeAt + kType.size())) {
            if (!(c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
                return false;
            type += static_cast<char>(c);
        }
        // The types whose data names differ from their language tag names.
        static constexpr std::pair<const char*, const char*> kTypeNames[] = {
            {"dict", "dictionary"}, {"gb2312", "gb2312han"}, {"phonebk", "phonebook"}, {"trad", "traditional"}};
        for (const auto& [tagName, dataName] : kTypeNames)
            if (type == tagName)
                type = dataName;
    }
    if (language.empty() || language == "und")
        language = "root";
    UErrorCode status = U_ZERO_ERROR;
    const Bundle bundle(ures_openDirect(U_ICUDATA_NAME "-coll", language.c_str(), &status));
    const Bundle collations(ures_getByKey(bundle.get(), "collations", nullptr, &status));
    const Bundle data(ures_getByKey(collations.get(), type.c_str(), nullptr, &status));
    int32_t length = 0;
    const UChar* imported = ures_getStringByKey(data.get(), "Sequence", &length, &status);
    if (U_FAILURE(status) || imported == nullptr || length < 0)
        return false;
    return rulesMapAsciiAlone(TextView(reinterpret_cast<const char16_t*>(imported), static_cast<std::size_t>(length)), depth + 1);
}

// A setting in brackets (brackets inside it included), the reader on its "[". Only
// "[import tag]" matters here.
bool optionMapsAsciiAlone(RuleReader& in, int depth)
{
    const std::size_t begin = ++in.at;
    int open = 1;
    bool quoted = false;
    while (open > 0) {
        if (in.atEnd())
            return false;
        const char16_t c = in.rules[in.at++];
        if (quoted)
            quoted = c != u'\'';
        else if (c == u'\'')
            quoted = true;
        else if (c == u'\\' && !in.atEnd())
            ++in.at;
        else if (c == u'[')
            ++open;
        else if (c == u']')
            --open;
    }
    TextView body = in.rules.substr(begin, in.at - 1 - begin);
    while (!body.empty() && isRuleWhiteSpace(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && isRuleWhiteSpace(body.back()))
        body.remove_suffix(1);
    constexpr TextView kImport = u"import";
    if (body.substr(0, kImport.size()) != kImport)
        return true;
    body.remove_prefix(kImport.size());
    if (body.empty() || !isRuleWhiteSpace(body.front()))
        return false;
    while (!body.empty() && isRuleWhiteSpace(body.front()))
        body.remove_prefix(1);
    return importedRulesMapAsciiAlone(body, depth);
}

// Whether the rules, and the rules they import, map every ASCII character on its own to at
// most one collation element: no ASCII character in a contraction or after a prefix, none
// placed after a reset to several characters (or to one that may decompose) or given an
// extension, both of which make expansions.
bool rulesMapAsciiAlone(TextView rules, int depth)
{
    if (depth > 8)
        return false;
    RuleReader in{rules};
    RuleString text;
    RuleString prefix;
    bool resetExpands = false;
    while (!in.atEnd()) {
        const char16_t c = in.peek();
        if (isRuleWhiteSpace(c)) {
            ++in.at;
        } else if (c == u'#') {  // a comment, to the end of its line
            while (!in.atEnd() && in.peek() != u'\n' && in.peek() != u'\r')
                ++in.at;
        } else if (c == u'[') {
            if (!optionMapsAsciiAlone(in, depth))
                return false;
        } else if (c == u'@') {  // French secondary order, seen in the collator's attributes
            ++in.at;
        } else if (c == u'&') {  // a reset: settings such as "[before 1]", then a string or none
            ++in.at;
            for (in.skipWhiteSpace(); in.peek() == u'['; in.skipWhiteSpace())
                if (!optionMapsAsciiAlone(in, depth))
                    return false;
            if (!in.readString(text))
                return false;
            resetExpands = text.size >= 2 || text.anyBeyondAscii;
        } else if (c == u'<' || c == u'=' || c == u';' || c == u',') {
            ++in.at;
            for (int more = 0; c == u'<' && more < 3 && in.peek() == u'<'; ++more)
                ++in.at;
            if (in.peek() == u'*') {  // a list of characters and ranges, each one mapped alone
                ++in.at;
                for (;;) {
                    in.skipWhiteSpace();
                    if (!in.readString(text) || (resetExpands && text.anyAscii))
                        return false;
                    if (in.peek() != u'-')
                        break;
                    if (resetExpands)  // a range, which may span ASCII
                        return false;
                    ++in.at;
                }
                continue;
            }
            // [prefix "|"] string ["/" extension]
            in.skipWhiteSpace();
            if (!in.readString(text))
                return false;
            prefix = {};
            if (in.peek() == u'|') {
                prefix = text;
                ++in.at;
                in.skipWhiteSpace();
                if (!in.readString(text))
                    return false;
            }
            // What the relation maps reaches ASCII names only where all of it may be ASCII.
            const bool extended = in.peek() == u'/';
            if (text.startsContraction() || ((prefix.anyAscii || resetExpands || extended) && text.mayBeAsciiText()))
                return false;
            if (extended) {
                ++in.at;
                in.skipWhiteSpace();
                RuleString extension;
                if (!in.readString(extension))
                    return false;
            }
        } else {
            // A string outside a relation, or syntax not followed here.
            return false;
        }
    }
    return true;
}


// A weight of up to eight key bytes as a number that compares as the bytes do (big-endian,
// zeros after its end: a key byte is never 0); 0 for no weight.
std::uint64_t weightNumber(const std::uint8_t* bytes, std::size_t size) noexcept
{
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < 8; ++i)
        number = number << 8 | (i < size ? bytes[i] : 0U);
    return number;
}

// The weights' ranks, or nothing when one weight begins another: comparing keys byte by byte
// then differs from comparing the weights one by one (the weights a collator gives never do).
std::optional<std::array<std::uint8_t, 128>> ranks(const std::array<std::uint64_t, 128>& weights)
{
    std::array<std::uint64_t, 128> distinct = weights;
    std::sort(distinct.begin(), distinct.end());
    const auto end = std::unique(distinct.begin(), distinct.end());
    // A weight that begins others sorts right before them.
    for (auto w = distinct.begin() + 1; w + 1 < end; ++w) {
        const int bits = 8 * (static_cast<int>(std::countr_zero(*w)) / 8);  // after the weight's end
        if ((w[1] >> bits) == (*w >> bits))
            return std::nullopt;
    }
    // distinct[0] is 0, the weight of c = 0 at least: the others rank from 2.
    std::array<std::uint8_t, 128> rank{};
    for (std::size_t c = 0; c < weights.size(); ++c)
        if (weights[c] != 0)
            rank[c] = static_cast<std::uint8_t>(1 + (std::lower_bound(distinct.begin(), end, weights[c]) - distinct.begin()));
    return rank;
}

}  // namespace

// The ASCII weights of the collator, or nothing where the collator's keys of ASCII names are
// more than their characters' weights in a row: an ASCII character mapped with its
// neighbours or to several collation elements, variable characters shifted, secondary
// weights compared from the end, a case level, numbers compared by value.
std::optional<AsciiWeights> asciiWeights(const UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    const bool plain = ucol_getAttribute(collator, UCOL_STRENGTH, &status) == UCOL_SECONDARY &&
                       ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) == UCOL_NON_IGNORABLE &&
                       ucol_getAttribute(collator, UCOL_FRENCH_COLLATION, &status) == UCOL_OFF &&
                       ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) == UCOL_OFF &&
                       ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) == UCOL_OFF;
    if (U_FAILURE(status) || !plain)
        return std::nullopt;
    int32_t rulesLength = 0;
    const UChar* rules = ucol_getRules(collator, &rulesLength);
    if (rules == nullptr || rulesLength < 0 ||
        !rulesMapAsciiAlone(TextView(reinterpret_cast<const char16_t*>(rules), static_cast<std::size_t>(rulesLength)), 0))
        return std::nullopt;

    std::array<std::uint64_t, 128> primaries{};
    std::array<std::uint64_t, 128> secondaries{};
    for (char16_t c = 1; c < 0x80; ++c) {
        // Its key: primary weight, 01, secondary weight, 00.
        std::uint8_t key[32];
        const int32_t length = ucol_getSortKey(collator, &c, 1, key, static_cast<int32_t>(sizeof key));
        if (length < 2 || length > static_cast<int32_t>(sizeof key) || key[length - 1] != 0)
            return std::nullopt;
        const std::uint8_t* const end = key + length - 1;
        const std::uint8_t* const separator = std::find(static_cast<const std::uint8_t*>(key), end, std::uint8_t{1});
        const auto primarySize = static_cast<std::size_t>(separator - key);
        const auto secondarySize = static_cast<std::size_t>(end - separator) - 1;
        if (separator == end || primarySize > 8 || secondarySize > 8 || std::find(separator + 1, end, std::uint8_t{1}) != end)
            return std::nullopt;
        primaries[c] = weightNumber(key, primarySize);
        secondaries[c] = weightNumber(separator + 1, secondarySize);
    }

    const std::optional<std::array<std::uint8_t, 128>> primaryRanks = ranks(primaries);
    const std::optional<std::array<std::uint8_t, 128>> secondaryRanks = ranks(secondaries);
    if (!primaryRanks || !secondaryRanks)
        return std::nullopt;
    AsciiWeights weights;
    weights.primary = *primaryRanks;
    weights.secondary = *secondaryRanks;
    bool implied = true;
    for (std::size_t c = 1; c < 0x80; ++c)
        implied = implied && (primaries[c] == 0) == (secondaries[c] == 0) &&
                  (secondaries[c] == 0 || secondaries[c] == secondaries['A']);
    weights.secondaryLevel = !implied;
    return weights;
}

// Writes the key of an ASCII name at out: its primary ranks, then 01 and its secondary ranks
// when keys need them, then 00. Returns the key's size.
std::size_t writeAsciiKey(TextView name, const AsciiWeights& weights, std::uint8_t* out) noexcept
{
    std::uint8_t* at = out;
    for (const char16_t c : name) {
        const std::uint8_t rank = weights.primary[c & 0x7FU];
        *at = rank;
        at += rank != 0;
    }
    if (weights.secondaryLevel) {
        *at++ = 1;
        for (const char16_t c : name) {
            const std::uint8_t rank = weights.secondary[c & 0x7FU];
            *at = rank;
            at += rank != 0;
        }
    }
    *at++ = 0;
    return static_cast<std::size_t>(at - out);
}

}  // namespace vantrel::detail
