// The BricsCAD list line: parseCommaText and bricsCadNames against a slow reference
// written from the rules, and sortNames against a stable sort by the collator.
//
// Input: the text of a first line (see fuzz_input.h for how bytes become code units).

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "vantrel/collation/collation.h"
#include "vantrel/files/reference_data.h"

namespace {

using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::check;
using vantrel::fuzz::escaped;

bool isBlank(char16_t c)
{
    return c >= 0x0001 && c <= 0x0020;
}

// Comma text, one code unit at a time, exactly as the rules read.
std::vector<Text> referenceCommaText(TextView t)
{
    std::vector<Text> items;
    std::size_t p = 0;
    const auto skipBlanks = [&] {
        while (p < t.size() && isBlank(t[p]))
            ++p;
    };
    skipBlanks();
    while (p < t.size()) {
        Text item;
        if (t[p] == u'"') {
            ++p;
            while (p < t.size()) {
                if (t[p] == u'"') {
                    if (p + 1 < t.size() && t[p + 1] == u'"') {
                        item.push_back(u'"');
                        p += 2;
                        continue;
                    }
                    ++p;  // the closing quote
                    break;
                }
                item.push_back(t[p]);
                ++p;
            }
        } else {
            while (p < t.size() && t[p] != u',' && !isBlank(t[p])) {
                item.push_back(t[p]);
                ++p;
            }
        }
        items.push_back(item);
        skipBlanks();
        if (p < t.size() && t[p] == u',') {
            if (p == t.size() - 1)
                items.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

std::vector<Text> referenceBricsCadNames(TextView firstLine)
{
    std::size_t b = 0;
    std::size_t e = firstLine.size();
    while (b < e && firstLine[b] <= u' ')
        ++b;
    while (e > b && firstLine[e - 1] <= u' ')
        --e;
    Text s(firstLine.substr(b, e - b));
    if (!s.empty() && s.front() == u'(')
        s.erase(0, 1);
    if (const auto close = s.find(u')'); close != Text::npos)
        s.resize(close);
    return referenceCommaText(s);
}

std::string listing(const std::vector<Text>& items)
{
    std::string out;
    for (const Text& item : items)
        out += "[" + escaped(item) + "]";
    return out;
}

const icu::Collator& rootCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        check(U_SUCCESS(status), "root collator");
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return *collator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text line = vantrel::fuzz::textFromBytes({reinterpret_cast<const char*>(data), size});

    const std::vector<Text> comma = vantrel::parseCommaText(line).toVector();
    const std::vector<Text> commaExpected = referenceCommaText(line);
    check(comma == commaExpected, "parseCommaText",
          escaped(line) + "\n got " + listing(comma) + "\nwant " + listing(commaExpected));

    vantrel::LineList names = vantrel::bricsCadNames(line);
    const std::vector<Text> namesExpected = referenceBricsCadNames(line);
    check(names.toVector() == namesExpected, "bricsCadNames",
          escaped(line) + "\n got " + listing(names.toVector()) + "\nwant " + listing(namesExpected));

    // Sorting puts the names in the collator's order (secondary strength: case ignored),
    // names that compare equal in their first order: a stable sort by the collator's
    // comparison. Names all in ASCII take the sort's table of ASCII weights, others the
    // collator's keys.
    vantrel::sortNames(names, "");
    const std::vector<Text> sorted = names.toVector();
    std::vector<Text> sortedExpected = namesExpected;
    const icu::Collator& collator = rootCollator();
    std::stable_sort(sortedExpected.begin(), sortedExpected.end(), [&](const Text& a, const Text& b) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            collator.compare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                             reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()), status);
        check(U_SUCCESS(status), "collator compare");
        return r == UCOL_LESS;
    });
    check(sorted == sortedExpected, "sortNames",
          escaped(line) + "\n got " + listing(sorted) + "\nwant " + listing(sortedExpected));
    return 0;
}
