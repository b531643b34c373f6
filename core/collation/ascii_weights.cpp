#include "ascii_weights.h"

#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vantrel::detail {
namespace {

struct SetCloser {
    void operator()(USet* set) const noexcept { uset_close(set); }
};
struct ElementsCloser {
    void operator()(UCollationElements* elements) const noexcept { ucol_closeElements(elements); }
};

// Whether the collator maps c on its own to at most one collation element (none for a
// character it ignores). The iterator gives 32-bit elements: one whose weights do not fit is
// followed by its second half, marked by 0xC0 in the low byte, which is no element of its own.
bool mapsToOneElement(const UCollator* collator, UChar c)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollationElements, ElementsCloser> elements(ucol_openElements(collator, &c, 1, &status));
    int elementCount = 0;
    for (int32_t order = ucol_next(elements.get(), &status); U_SUCCESS(status) && order != UCOL_NULLORDER;
         order = ucol_next(elements.get(), &status))
        elementCount += order != 0 && (order & 0xC0) != 0xC0;
    return U_SUCCESS(status) && elementCount <= 1;
}

// Whether the collator maps every ASCII character on its own to at most one collation
// element, whatever stands next to it. The root collation does (the collation tests check
// it), so only what the tailoring changes can break it: ICU lists those characters and
// strings. A string whose first two units are ASCII is a contraction (such as "ch") or a
// prefix mapping that ASCII names can meet; a tailored ASCII character may map to several
// elements (an expansion).
bool mapsAsciiAlone(const UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<USet, SetCloser> tailored(ucol_getTailoredSet(collator, &status));
    if (U_FAILURE(status))
        return false;
    const int32_t items = uset_getItemCount(tailored.get());
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        UChar text[32];
        const int32_t length = uset_getItem(tailored.get(), i, &start, &end, text, 32, &status);
        if (U_FAILURE(status))  // a string longer than the buffer, which may be ASCII
            return false;
        if (length >= 2 && text[0] < 0x80 && text[1] < 0x80)
            return false;
        if (length == 0)
            for (UChar32 c = start; c <= std::min<UChar32>(end, 0x7F); ++c)
                if (!mapsToOneElement(collator, static_cast<UChar>(c)))
                    return false;
    }
    return true;
}

// mapsAsciiAlone, worked out once per tailoring (known by its rules). The start-up sorts each
// list with its own collator of one locale, and listing a large tailoring's changes takes
// milliseconds (Japanese or Chinese).
bool mapsAsciiAloneOnce(const UCollator* collator)
{
    int32_t length = 0;
    const UChar* rules = ucol_getRules(collator, &length);
    if (rules == nullptr || length < 0)
        return false;
    const std::u16string_view key(reinterpret_cast<const char16_t*>(rules), static_cast<std::size_t>(length));
    static std::mutex mutex;
    static std::map<std::u16string, bool, std::less<>> known;
    {
        const std::lock_guard lock(mutex);
        if (const auto it = known.find(key); it != known.end())
            return it->second;
    }
    const bool alone = mapsAsciiAlone(collator);
    const std::lock_guard lock(mutex);
    known.emplace(key, alone);
    return alone;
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
            rank[c] =
                static_cast<std::uint8_t>(1 + (std::lower_bound(distinct.begin(), end, weights[c]) - distinct.begin()));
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
    if (!mapsAsciiAloneOnce(collator))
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
        if (separator == end || primarySize > 8 || secondarySize > 8 ||
            std::find(separator + 1, end, std::uint8_t{1}) != end)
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
