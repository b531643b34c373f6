#include "vantrel/constants.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

#include "vantrel/error.h"
#include "vantrel/function_search.h"

namespace vantrel {

namespace {

// A type header line: "type" at its very first position, whatever follows.
bool isTypeHeader(TextView line) noexcept
{
    return line.starts_with(u"type");
}

// The value of each ASCII hexadecimal digit, -1 for every other ASCII character.
constexpr auto kHexDigits = [] {
    std::array<signed char, 128> digits{};
    digits.fill(-1);
    for (int d = 0; d < 10; ++d)
        digits[static_cast<std::size_t>('0' + d)] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        digits[static_cast<std::size_t>('A' + d)] = static_cast<signed char>(10 + d);
        digits[static_cast<std::size_t>('a' + d)] = static_cast<signed char>(10 + d);
    }
    return digits;
}();

int hexDigitValue(char16_t c) noexcept
{
    return c < kHexDigits.size() ? kHexDigits[c] : -1;
}

// Appends text to buffer, ASCII upper-cased, and a U+0000: one line of a LineList's storage.
void appendUpperLine(Text& buffer, std::vector<std::uint32_t>& offsets, TextView text)
{
    offsets.push_back(static_cast<std::uint32_t>(buffer.size()));
    for (const char16_t c : text)
        buffer.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c);
    buffer.push_back(u'\0');
}

// The searched value of a constant whose value text parseInteger refuses: none of 32 bits.
constexpr std::int64_t kNotAnInteger = INT64_MIN;

// The filter's words, ASCII upper-cased: cut at every run of code units <= U+0020, so no
// word is empty or holds a blank.
std::vector<Text> upperWords(TextView text)
{
    std::vector<Text> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] <= u' ')
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] > u' ')
            ++pos;
        if (pos > start)
            words.push_back(upperText(text.substr(start, pos - start)));
    }
    return words;
}

std::vector<std::uint32_t> allIndices(std::size_t count)
{
    std::vector<std::uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0u);
    return all;
}

std::uint32_t indexOf(std::size_t size) noexcept
{
    return static_cast<std::uint32_t>(size);
}

}  // namespace

Text decimalText(std::int32_t value)
{
    const std::string ascii = std::to_string(value);
    return Text(ascii.begin(), ascii.end());
}

Text hexText(std::int32_t value)
{
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    Text out(9, u'$');
    auto pattern = static_cast<std::uint32_t>(value);
    for (std::size_t i = 8; i > 0; --i, pattern >>= 4)
        out[i] = kDigits[pattern & 0xFu];
    return out;
}

Text constantLine(TextView name, std::int32_t value)
{
    return Text(name) + u" = " + decimalText(value);
}

ConstantTable::ConstantTable(const LineList& lines)
{
    const std::size_t count = lines.size();
    if (count < 3)
        return;
    // The blocks whose constants run through the current line: every block since the last
    // blank line, more than one when a block runs on into the next.
    std::vector<std::uint32_t> open;
    const auto startBlock = [&](std::size_t header) {
        const TextView nameLine = lines[header + 1];
        const std::uint32_t block = indexOf(blocks_.size());
        blocks_.push_back({indexOf(constants_.size()), indexOf(constants_.size())});
        nameLines_.push_back(nameLine);
        open.push_back(block);
        if (const std::size_t b = findText(u"=", nameLine); b != 0) {
            const TextView rawName = nameLine.substr(0, b - 1);
            typeNames_.push_back(trimView(rawName));
            upperRawTypeNames_.push_back(upperText(rawName));
            typeBlocks_.push_back(block);
        }
    };
    const auto endOpenBlocks = [&] {
        for (const std::uint32_t block : open)
            blocks_[block].endConstant = indexOf(constants_.size());
        open.clear();
    };

    for (std::size_t j = 0; j < count; ++j) {
        // A block's constants start two lines below its header.
        if (j >= 2 && isTypeHeader(lines[j - 2]))
            startBlock(j - 2);
        TextView r = trimView(lines[j]);
        if (r.empty()) {
            endOpenBlocks();
            continue;
        }
        if (open.empty())
            continue;
        const std::size_t h = r.find(u'=');
        if (h == TextView::npos)
            continue;  // a keyword line such as "const"
        if (r.back() == u';')
            r.remove_suffix(1);
        constants_.push_back({trimView(r.substr(0, h)), trimView(r.substr(h + 1))});
    }
    // A header on the second-to-last line: a block with no constants.
    if (isTypeHeader(lines[count - 2]))
        startBlock(count - 2);
    endOpenBlocks();
}

std::optional<std::int32_t> ConstantTable::value(std::uint32_t constant) const noexcept
{
    return readInteger(constants_[constant].valueText);
}

const ConstantTable::SearchIndex& ConstantTable::searchIndex() const
{
    if (!search_) {
        SearchIndex index;
        Text upperNames;
        std::vector<std::uint32_t> offsets;
        offsets.reserve(constants_.size());
        index.values.reserve(constants_.size());
        for (const Constant& c : constants_) {
            appendUpperLine(upperNames, offsets, c.name);
            const std::optional<std::int32_t> v = readInteger(c.valueText);
            index.values.push_back(v ? *v : kNotAnInteger);
        }
        const bool holdsNul = std::ranges::any_of(constants_, [](const Constant& c) { return c.name.find(u'\0') != TextView::npos; });
        index.upperNames = LineList::fromStorage(std::move(upperNames), std::move(offsets), holdsNul);
        search_ = std::make_shared<const SearchIndex>(std::move(index));
    }
    return *search_;
}

std::int32_t ConstantTable::valueOrThrow(std::uint32_t constant) const
{
    const std::optional<std::int32_t> v = value(constant);
    if (!v)
        throw notAnIntegerError(valueText(constant));
    return *v;
}

std::vector<std::uint32_t> ConstantTable::listing(TextView typeName) const
{
    // The name must be followed by a space on the type name line: "AcColor = TOleEnum;".
    const Query key{{Text(typeName) + u" "}};
    // The key may stand anywhere in the line, also in one holding U+0000, which the search
    // of names would pass over.
    std::vector<std::uint32_t> blocks;
    if (nameLines_.holdsNul()) {
        for (std::size_t b = 0; b < nameLines_.size(); ++b)
            if (findText(key.words[0], nameLines_[b]) != 0)
                blocks.push_back(indexOf(b));
    } else {
        blocks = matchingIndices(nameLines_, key);
    }
    std::vector<std::uint32_t> listed;
    for (const std::uint32_t block : blocks)
        for (std::uint32_t c = blocks_[block].firstConstant; c < blocks_[block].endConstant; ++c)
            listed.push_back(c);
    return listed;
}

std::vector<std::uint32_t> ConstantTable::typesHoldingAll(const std::vector<Text>& upperWords) const
{
    return matchingIndices(upperRawTypeNames_, Query{upperWords});
}

std::vector<std::uint32_t> ConstantTable::typesNamed(TextView filter) const
{
    // Blanks typed into the filter are part of it, so it is upper-cased but not trimmed.
    if (filter.empty())
        return allIndices(typeNames_.size());
    return typesHoldingAll({upperText(filter)});
}

TypeMatches ConstantTable::filter(TextView filterText) const
{
    TypeMatches found;
    const std::vector<Text> words = upperWords(filterText);
    const std::vector<std::uint32_t> byName = words.size() >= 2 ? typesHoldingAll(words) : typesNamed(filterText);
    if (!words.empty()) {
        const SearchIndex& index = searchIndex();
        found.constants = matchingIndices(index.upperNames, Query{words});
        if (const std::optional<std::int32_t> wanted = words.size() == 1 ? readInteger(words[0]) : std::nullopt) {
            std::vector<std::uint32_t> byValue;
            for (std::size_t c = 0; c < index.values.size(); ++c)
                if (index.values[c] == *wanted)
                    byValue.push_back(indexOf(c));
            std::vector<std::uint32_t> both;
            both.reserve(found.constants.size() + byValue.size());
            std::set_union(found.constants.begin(), found.constants.end(), byValue.begin(), byValue.end(),
                           std::back_inserter(both));
            found.constants = std::move(both);
        }
    }

    // A type is kept when its name matched or one of its block's constants did.
    auto named = byName.begin();
    for (std::uint32_t t = 0; t < typeBlocks_.size(); ++t) {
        bool keep = named != byName.end() && *named == t;
        if (keep) {
            ++named;
        } else {
            const Block& block = blocks_[typeBlocks_[t]];
            const auto hit = std::lower_bound(found.constants.begin(), found.constants.end(), block.firstConstant);
            keep = hit != found.constants.end() && *hit < block.endConstant;
        }
        if (keep)
            found.types.push_back(t);
    }
    return found;
}

LineList typeNames(const LineList& vantrelSL, TextView filter)
{
    const ConstantTable table(vantrelSL);
    LineList names;
    for (const std::uint32_t t : table.typesNamed(filter))
        names.push_back(table.typeNames()[t]);
    return names;
}

void constantListing(const LineList& vantrelSL, TextView typeName, LineList& out)
{
    const ConstantTable table(vantrelSL);
    for (const std::uint32_t c : table.listing(typeName))
        out.push_back(constantLine(table.name(c), table.valueOrThrow(c)));
}

std::int32_t parseInteger(TextView text)
{
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        throw notAnIntegerError(text);
    return *value;
}

std::optional<std::int32_t> readInteger(TextView text) noexcept
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const TextView rest = text.substr(pos);
    if (rest.empty())
        return std::nullopt;

    std::size_t hexPrefix = 0;
    if (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')
        hexPrefix = 1;
    else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X'))
        hexPrefix = 2;

    if (hexPrefix != 0) {
        const TextView digits = rest.substr(hexPrefix);
        if (digits.empty())
            return std::nullopt;
        std::uint32_t pattern = 0;
        for (const char16_t c : digits) {
            const int d = hexDigitValue(c);
            // Leading zeros keep the pattern at 0, so only significant digits count
            // towards the limit of eight.
            if (d < 0 || pattern > 0x0FFFFFFFu)
                return std::nullopt;
            pattern = pattern * 16u + static_cast<std::uint32_t>(d);
        }
        // The pattern is a 32-bit value; "-" negates it in two's complement with no
        // range check, so "-$FFFFFFFF" is 1 and "-$80000000" stays the lowest value.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    // Decimal: the magnitude may reach 2147483648 only for a negative value.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (const char16_t c : rest) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10u + static_cast<std::uint64_t>(c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

}  // namespace vantrel
