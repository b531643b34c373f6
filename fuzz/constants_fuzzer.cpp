// typeNames, constantListing and the CONST tab's type filter over a decoded constants file,
// against a reference written line by line from the block rules (with its own integer
// reading and its own word cutting).
//
// Input: a filter text up to the first '\n' byte (see fuzz_input.h), then the bytes of
// the constants file, decoded as the loader does (marks honoured, UTF-8 otherwise).
// Each listed type is then listed, and so is the filter taken as a type name. The filter
// also runs as ConstantTable::filter, and every constant's value and hexadecimal form are
// checked.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "vantrel/constants/constants.h"
#include "vantrel/files/decoding.h"
#include "vantrel/text/error.h"

namespace {

using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::check;
using vantrel::fuzz::escaped;

// Cuts every unit up to U+0020 from both ends, controls and U+0000 included, while U+00A0 and
// U+3000 stay. A text of blanks alone comes back empty.
Text trimmed(TextView t)
{
    std::size_t b = 0;
    std::size_t e = t.size();
    while (b < e && t[b] <= u' ')
        ++b;
    while (e > b && t[e - 1] <= u' ')
        --e;
    return Text(t.substr(b, e - b));
}

// Maps a to z only and leaves every other unit alone, so the length never changes.
Text upper(TextView t)
{
    Text out;
    for (const char16_t c : t)
        out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    return out;
}

// An empty part is found nowhere, where a bare find would report it at 0. Callers that want an
// empty filter to match everything must test for that themselves.
bool contains(TextView text, TextView part)
{
    return !part.empty() && text.find(part) != TextView::npos;
}

// What the filter finds in a name: its words hold no U+0000, and a name that holds one is
// found by no word.
bool found(TextView name, TextView part)
{
    return contains(name, part) && name.find(u'\0') == TextView::npos;
}

// The test is case-sensitive and the line is not trimmed: "  type" is no header, but "typeA = x"
// is one.
bool isHeader(TextView line)
{
    return line.substr(0, 4) == u"type";
}

// Calls visit with the untrimmed name of every listed type, in file order.
template <class Visit>
void forEachRawTypeName(const std::vector<Text>& lines, Visit visit)
{
    if (lines.size() < 3)
        return;
    // The name stands on the line after the header, so a header on the last line names nothing.
    // The step is one line, so a name line that itself begins with "type" is tried as a header
    // too.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!isHeader(lines[i]))
            continue;
        const std::size_t eq = lines[i + 1].find(u'=');
        if (eq != Text::npos)
            visit(lines[i + 1].substr(0, eq));
    }
}

std::vector<Text> referenceTypeNames(const std::vector<Text>& lines, TextView filter)
{
    std::vector<Text> names;
    const Text f = upper(filter);
    forEachRawTypeName(lines, [&](const Text& raw) {
        // The match runs on the untrimmed name, so the filter "foo " finds the raw name "TFoo "
        // through the blank before the '='. Trimming first would lose that match.
        if (f.empty() || found(upper(raw), f))
            names.push_back(trimmed(raw));
    });
    return names;
}

// The 32-bit value of an integer text, or nullopt. Written as a shape check followed by
// arithmetic on 64 bits, independently of parseInteger.
std::optional<std::int64_t> referenceInteger(TextView t)
{
    // Only U+0020 is skipped, and only in front; a tab or a trailing space fails the digit check
    // below.
    std::size_t p = t.find_first_not_of(u' ');
    if (p == TextView::npos)
        return std::nullopt;
    // One sign may stand before the prefix, so "-$10" reads as -16, while "$-10" is refused.
    const bool minus = t[p] == u'-';
    if (t[p] == u'-' || t[p] == u'+')
        ++p;
    TextView body = t.substr(p);
    int base = 10;
    for (const TextView prefix : {TextView(u"0x"), TextView(u"0X"), TextView(u"$"), TextView(u"x"), TextView(u"X")}) {
        if (body.substr(0, prefix.size()) == prefix) {
            body.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    }
    const TextView digitsAllowed = base == 16 ? TextView(u"0123456789abcdefABCDEF") : TextView(u"0123456789");
    if (body.empty() || body.find_first_not_of(digitsAllowed) != TextView::npos)
        return std::nullopt;
    // For a text of zeros find_first_not_of gives npos; min turns that into the whole length,
    // leaving no significant digits and the value 0. Leading zeros thus do not count towards the
    // digit limit.
    const std::size_t firstSignificant = std::min(body.find_first_not_of(u'0'), body.size());
    const TextView significant = body.substr(firstSignificant);
    // Eight hexadecimal digits fill 32 bits and ten decimal digits stay below 10^10, so the loop
    // below cannot overflow 64 bits.
    if (significant.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    std::int64_t v = 0;
    // Setting bit 0x20 turns A to F into a to f and leaves the digits 0x30 to 0x39 as they are.
    for (const char16_t c : significant)
        v = v * base + static_cast<std::int64_t>(std::string("0123456789abcdef").find(static_cast<char>(c | 0x20)));
    // Hexadecimal wraps to 32 bits instead of being range-checked: $FFFFFFFF gives -1, and
    // -$FFFFFFFF gives 1. The negation is done unsigned, then cut to the low 32 bits.
    if (base == 16) {
        const auto bits =
            static_cast<std::uint32_t>(minus ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
        return static_cast<std::int32_t>(bits);
    }
    // The sign goes on before the range check, so -2147483648 is accepted and 2147483648 is
    // refused.
    v = minus ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return v;
}

// Both fields can be filled at once: the lines written before a bad value stay beside its error.
struct Listing {
    std::vector<Text> lines;
    std::optional<Text> error;
};

Listing referenceListing(const std::vector<Text>& lines, TextView typeName)
{
    Listing out;
    if (lines.size() <= 2)
        return out;
    // The key is sought anywhere in the name line and with its case kept, so "Foo" also selects
    // "TFoo = x". Every block that matches is listed, in file order.
    const Text key = Text(typeName) + u" ";
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!isHeader(lines[i]) || !contains(lines[i + 1], key))
            continue;
        // Only a blank line or the end of the file closes a block; a header met on the way does
        // not.
        for (std::size_t j = i + 2; j < lines.size(); ++j) {
            Text r = trimmed(lines[j]);
            if (r.empty())
                break;
            if (r.find(u'=') == Text::npos)
                continue;
            // At most one semicolon goes. In "A = 1 ;" the blank left before it is removed when
            // the value text is trimmed.
            if (r.back() == u';')
                r.pop_back();
            const std::size_t h = r.find(u'=');
            const Text name = trimmed(TextView(r).substr(0, h));
            const Text valueText = trimmed(TextView(r).substr(h + 1));
            const std::optional<std::int64_t> value = referenceInteger(valueText);
            if (!value) {
                out.error = u"'" + valueText + u"' は整数ではありません";
                return out;
            }
            const std::string decimal = std::to_string(*value);
            out.lines.push_back(name + u" = " + Text(decimal.begin(), decimal.end()));
        }
    }
    return out;
}

// A constant line inside a block: its name, its value text and its value.
struct Member {
    Text name;
    Text valueText;
    // Holds nullopt when the value text is no integer; such a constant can then be matched by its
    // name only.
    std::optional<std::int64_t> value;
};

// Every line that some block's run of constants covers, in file order, once each.
std::vector<Member> referenceMembers(const std::vector<Text>& lines, std::vector<std::vector<std::size_t>>& ofType)
{
    std::vector<Member> members;
    std::vector<bool> covered(lines.size());
    if (lines.size() <= 2)
        return members;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!isHeader(lines[i]))
            continue;
        std::vector<std::size_t> mine;
        for (std::size_t j = i + 2; j < lines.size() && !trimmed(lines[j]).empty(); ++j)
            if (lines[j].find(u'=') != Text::npos)
                mine.push_back(j);
        // A name line without '=' lists no type, so it gets no entry here, which keeps ofType in
        // step with forEachRawTypeName. Its constants still count as covered.
        if (lines[i + 1].find(u'=') != Text::npos)
            ofType.push_back(mine);
        for (const std::size_t j : mine)
            covered[j] = true;
    }
    std::vector<std::size_t> memberIndex(lines.size());
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (!covered[j])
            continue;
        // A covered line holds an '=', which trimming never removes, so back() has a unit to read
        // and the find below succeeds.
        Text r = trimmed(lines[j]);
        if (r.back() == u';')
            r.pop_back();
        const std::size_t h = r.find(u'=');
        const Text valueText = trimmed(TextView(r).substr(h + 1));
        memberIndex[j] = members.size();
        members.push_back({trimmed(TextView(r).substr(0, h)), valueText, referenceInteger(valueText)});
    }
    // Until here ofType holds line numbers; they can become member indices only once every covered
    // line has its place.
    for (auto& type : ofType)
        for (std::size_t& j : type)
            j = memberIndex[j];
    return members;
}

// Cuts at the same units that trimmed drops, so U+3000 does not part words. A text of blanks gives
// no words.
std::vector<Text> wordsOf(TextView text)
{
    std::vector<Text> words;
    Text word;
    for (const char16_t c : text) {
        if (c > u' ') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(upper(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(upper(word));
    return words;
}

// True for an empty word list, so callers must rule that case out first.
bool holdsAll(TextView text, const std::vector<Text>& words)
{
    return std::all_of(words.begin(), words.end(), [&](const Text& w) { return found(text, w); });
}

// The kept types' names and the matched constants' names, both in file order.
std::pair<std::vector<Text>, std::vector<Text>> referenceFilter(const std::vector<Text>& lines, TextView filter)
{
    std::vector<std::vector<std::size_t>> ofType;
    const std::vector<Member> members = referenceMembers(lines, ofType);
    const std::vector<Text> words = wordsOf(filter);
    // A lone word is also tried as a number: "0xff" arrives here as "0XFF" and matches every
    // constant worth 255, however it is written.
    const std::optional<std::int64_t> wanted = words.size() == 1 ? referenceInteger(words[0]) : std::nullopt;
    std::vector<bool> matched(members.size());
    std::vector<Text> matchedNames;
    for (std::size_t m = 0; m < members.size(); ++m) {
        // Testing wanted first matters: two empty optionals compare equal, and a filter that is no
        // number would otherwise match every constant with an unreadable value.
        matched[m] =
            !words.empty() && (holdsAll(upper(members[m].name), words) || (wanted && members[m].value == wanted));
        if (matched[m])
            matchedNames.push_back(members[m].name);
    }
    std::vector<Text> kept;
    // Counts the visits, and is right only while forEachRawTypeName and referenceMembers accept
    // the same blocks in the same order.
    std::size_t type = 0;
    forEachRawTypeName(lines, [&](const Text& raw) {
        // Two or more words may stand in the name in any order. Otherwise the whole filter is
        // sought as typed, blanks included, so " foo" needs a blank before the name's "foo".
        bool keep =
            words.size() >= 2 ? holdsAll(upper(raw), words) : filter.empty() || found(upper(raw), upper(filter));
        // One matched constant is enough to keep its type, even if the type's name does not match.
        for (const std::size_t m : ofType[type])
            keep = keep || matched[m];
        if (keep)
            kept.push_back(trimmed(raw));
        ++type;
    });
    return {kept, matchedNames};
}

// The brackets keep empty items and outer blanks visible in a failure report.
std::string listing(const std::vector<Text>& items)
{
    std::string out;
    for (const Text& item : items)
        out += "[" + escaped(item) + "]";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    if (nl == std::string_view::npos)
        return 0;
    const Text filter = vantrel::fuzz::textFromBytes(input.substr(0, nl));

    vantrel::LineList lines;
    try {
        lines = vantrel::splitLines(vantrel::decodeText(input.substr(nl + 1), "UTF-8"));
    } catch (const vantrel::Error&) {
        return 0;  // bytes the decoder refuses are the decode target's business
    }
    const std::vector<Text> lineVector = lines.toVector();

    const std::vector<Text> names = vantrel::typeNames(lines, filter).toVector();
    const std::vector<Text> namesExpected = referenceTypeNames(lineVector, filter);
    check(names == namesExpected, "typeNames", "got  " + listing(names) + "\nwant " + listing(namesExpected));

    const vantrel::ConstantTable table(lines);
    for (std::uint32_t c = 0; c < table.constantCount(); ++c) {
        // The reference reads the value text that the table cut, so this compares the integer
        // reading alone.
        const std::optional<std::int64_t> expected = referenceInteger(table.valueText(c));
        const std::optional<std::int32_t> value = table.value(c);
        // The has_value comparison comes first, so *expected is read only when both sides hold a
        // value.
        check(value.has_value() == expected.has_value() && (!value || *value == *expected), "ConstantTable value",
              escaped(table.valueText(c)));
        if (value) {
            char hex[16];
            // The cast to unsigned prints -1 as $FFFFFFFF. The '$' and eight digits make nine
            // characters, so hex + 9 stops before the terminating zero.
            std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(static_cast<std::uint32_t>(*value)));
            check(vantrel::hexText(*value) == Text(hex, hex + 9), "hexText", escaped(vantrel::hexText(*value)));
        }
    }
    const vantrel::TypeMatches found = table.filter(filter);
    std::vector<Text> kept;
    for (const std::uint32_t t : found.types)
        kept.emplace_back(table.typeNames()[t]);
    std::vector<Text> matched;
    for (const std::uint32_t c : found.constants)
        matched.emplace_back(table.name(c));
    const auto [keptExpected, matchedExpected] = referenceFilter(lineVector, filter);
    check(kept == keptExpected, "filter types", "got  " + listing(kept) + "\nwant " + listing(keptExpected));
    check(matched == matchedExpected, "filter constants",
          "got  " + listing(matched) + "\nwant " + listing(matchedExpected));

    // Each listing walks the whole file, so at most eight names are taken to bound the work for
    // one input.
    std::vector<Text> selections(names.begin(),
                                 names.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(names.size(), 8)));
    // The filter is listed even when it names no type; when empty, it makes the reference's key a
    // single space.
    selections.push_back(filter);
    for (const Text& name : selections) {
        vantrel::LineList out;
        std::optional<Text> error;
        try {
            // When this throws, out is still compared below: the lines written before the bad
            // value must equal those the reference kept.
            vantrel::constantListing(lines, name, out);
        } catch (const vantrel::Error& e) {
            error = e.message();
        }
        const Listing expected = referenceListing(lineVector, name);
        check(out.toVector() == expected.lines, "constantListing lines",
              escaped(name) + "\n got " + listing(out.toVector()) + "\nwant " + listing(expected.lines));
        check(error == expected.error, "constantListing error",
              escaped(name) + "\n got " + escaped(error.value_or(u"(none)")) + "\nwant " +
                  escaped(expected.error.value_or(u"(none)")));
    }
    return 0;
}
