/*
 * Tells numbers from symbols in Lisp text and hands out the tokens of a source one at a time. The
 * reader holds the text and a scan state; each call builds a scanner from the two, and next()
 * saves the scanner's state so that the following call goes on from there.
 */
#include "vantrel/lisp/lisp_source.h"

#include "lisp_scanner.h"

namespace vantrel {

using lisp_detail::isDigit;

// A sign alone, "." and "1e" are not numbers, while "1.", ".5" and "-3" are.
bool isLispNumber(TextView text) noexcept
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        std::size_t exponent = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == n;
}

// Offsets are 32-bit, so text past 0xFFFFFFFF units is cut off and never read.
LispReader::LispReader(TextView source) noexcept
    : source_(source.size() > 0xFFFFFFFFu ? source.substr(0, 0xFFFFFFFFu) : source)
{
    state_.unclosedFrom = static_cast<std::uint32_t>(source_.size());
}

lisp_detail::LispScanner LispReader::scanner() const noexcept
{
    return lisp_detail::LispScanner(source_.data(), static_cast<std::uint32_t>(source_.size()), state_);
}

void LispReader::store(const lisp_detail::LispScanner& scanner) noexcept
{
    state_ = scanner.state();
}

LispPosition LispReader::position() const noexcept
{
    return scanner().position();
}

LispToken LispReader::next() noexcept
{
    lisp_detail::LispScanner s = scanner();
    const LispToken token = s.next();
    store(s);
    return token;
}

}  // namespace vantrel
