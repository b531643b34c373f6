#include "vantrel/constants/constants.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

#include "vantrel/search/name_search.h"
#include "vantrel/text/error.h"

namespace vantrel {

namespace {

// A type header line: "type" at its very first position, whatever follows.
bool isTypeHeader(TextView line) noexcept
{
    return line.starts_with(u"type");
}

// Appends text to buffer, ASCII upper-cased, and a U+0000: one line of a LineList's storage.
void appendUpperLine(Text& buffer, std::vector<std::uint32_t>& offsets, TextView text)
{
    offsets.push_back(static_cast<std::uint32_t>(buffer.size()));
    for (const char16_t c : text)
        buffer.push_back(upperAscii(c));
    buffer.push_back(u'\0');
}

// The searched value of a constant whose value text parseInteger refuses: none of 32 bits.
constexpr std::int64_t kNotAnInteger = INT64_MIN;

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

ConstantTable::ConstantTable(const LineList& lines)
{
    const std::size_t count = lines.size();
    if (!mayHoldTypeBlocks(lines))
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
        const bool holdsNul =
            std::ranges::any_of(constants_, [](const Constant& c) { return c.name.find(u'\0') != TextView::npos; });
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
    // The filter's words are cut and upper-cased as the function search's are.
    const std::vector<Text> words = makeQuery(filterText).words;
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

std::vector<std::uint32_t> typesInOrder(const std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& kept)
{
    std::vector<bool> isKept(order.size());
    for (const std::uint32_t type : kept)
        isKept[type] = true;
    std::vector<std::uint32_t> rows;
    rows.reserve(kept.size());
    for (const std::uint32_t type : order)
        if (isKept[type])
            rows.push_back(type);
    return rows;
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

}  // namespace vantrel
