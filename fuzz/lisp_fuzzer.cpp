// The AutoLISP reader and the check over fuzzed source.
//
// Input: the source, one code unit per byte (fuzz_input.h), with the byte 0xFE standing for
// a low surrogate so that the high surrogate of 0xFF can meet one and form a pair.
// Oracles: the tokens' texts, joined, give back the source; every token but the last is
// non-empty and the last is End, at the end; positions only ever increase, and each is the
// line and column that a plain walk over the code units gives (CR LF, CR or LF a break, a
// tab to the next multiple of 8 plus 1, a pair one column). The check, which reads through
// the same scanner, then points each call at the name it counts, each within the source and
// in order; a source that balances by a count of its own has no fault, and no file has more
// than kMaxLispFaults. Every oracle is linear in the input: the source is written out only
// for a failure.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/lisp/lisp_source.h"
#include "vantrel/text/folded_names.h"

namespace {

using vantrel::LispPosition;
using vantrel::LispTokenKind;
using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::escaped;
using vantrel::fuzz::fail;

std::string at(LispPosition p)
{
    return std::to_string(p.line) + ":" + std::to_string(p.column);
}

// The position of every code unit, and of the end, by a walk that knows nothing of tokens.
std::vector<LispPosition> referencePositions(TextView text)
{
    std::vector<LispPosition> positions(text.size() + 1);
    LispPosition p;
    for (std::size_t i = 0; i < text.size(); ++i) {
        positions[i] = p;
        const char16_t c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) {
            p = LispPosition{p.line + 1, 1};
        } else if (c == u'\r') {
            // CR of CR LF: the LF ends the line
        } else if (c == u'\t') {
            p.column = (p.column - 1) / 8 * 8 + 9;
        } else if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF) {
            // the second unit of a pair takes no column of its own
        } else {
            ++p.column;
        }
    }
    positions[text.size()] = p;
    return positions;
}

// Whether the parentheses balance, strings ("..." with backslash escapes) and comments (; to
// the line's end, ;| ... |;) left out; an unclosed string or comment does not balance.
bool balances(TextView text)
{
    std::size_t depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            ++i;
            while (i < n && text[i] != u'"')
                i += text[i] == u'\\' ? 2 : 1;
            if (i >= n)
                return false;
        } else if (c == u';' && i + 1 < n && text[i + 1] == u'|') {
            const std::size_t end = text.find(u"|;", i + 2);
            if (end == TextView::npos)
                return false;
            i = end + 1;
        } else if (c == u';') {
            while (i + 1 < n && text[i + 1] != u'\n' && text[i + 1] != u'\r')
                ++i;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0)
                return false;
            --depth;
        }
    }
    return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Text source = vantrel::fuzz::textFromBytes(std::string_view(reinterpret_cast<const char*>(data), size), true);
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == 0xFE)
            source[i] = 0xDC00;
    const std::vector<LispPosition> expected = referencePositions(source);

    // The detail of a failure is written only when the oracle fails: a string built for
    // every token would make the oracles cost more than the reader.
    const auto failWith = [&](const char* what, const std::string& detail) {
        fail(what, detail + (detail.empty() ? "" : "\n") + "in [" + escaped(source) + "]");
    };
    const auto check = [&](bool ok, const char* what) {
        if (!ok)
            failWith(what, {});
    };

    vantrel::LispReader reader(source);
    std::size_t joined = 0;  // the source's units the tokens gave back so far
    LispPosition last{0, 0};
    for (;;) {
        const vantrel::LispToken token = reader.next();
        const auto checkToken = [&](bool ok, const char* what) {
            if (!ok)
                failWith(what,
                         "token at offset " + std::to_string(token.begin) + ": " + at(token.position) + ", walk says " +
                             at(expected[std::min<std::size_t>(token.begin, source.size())]));
        };
        checkToken(token.begin == joined, "a token does not start where the last one ended");
        checkToken(token.position == expected[token.begin], "wrong position");
        checkToken(last < token.position ||
                       (token.kind == LispTokenKind::End && last == token.position && source.empty()),
                   "position does not increase");
        last = token.position;
        checkToken(token.begin + token.length <= source.size() &&
                       reader.text(token).data() == TextView(source).substr(token.begin).data(),
                   "a token's text is not the source's");
        joined += token.length;
        if (token.kind == LispTokenKind::End) {
            checkToken(token.length == 0 && token.begin == source.size(), "End before the end of the source");
            checkToken(reader.next().kind == LispTokenKind::End, "a token after End");
            break;
        }
        checkToken(token.length > 0, "an empty token before the end");
        checkToken(reader.position() == expected[token.begin + token.length], "wrong position after a token");
    }
    check(joined == source.size(), "the tokens do not give back the source");

    const TextView sources[] = {source};
    const vantrel::CheckResult result = vantrel::checkLispSources(sources);
    vantrel::LispPosition previous{0, 0};
    std::size_t calls = 0;
    for (const vantrel::CallSite& call : result.calls) {
        check(call.name < result.names.size(), "a call of no name");
        const Text& name = result.names[call.name].name;
        check(call.offset + name.size() <= source.size(), "a call beyond the source");
        check(vantrel::foldedNamesEqual(TextView(source).substr(call.offset, name.size()), name),
              "a call site that does not hold its name");
        check(call.location.position == expected[call.offset], "a call's position is not its name's");
        check(previous < call.location.position, "calls out of order");
        previous = call.location.position;
        ++calls;
    }
    std::size_t counted = 0;
    for (const vantrel::CalledName& name : result.names)
        counted += name.calls;
    check(counted == calls, "the names' counts do not add up to the calls");
    for (std::size_t i = 1; i < result.faults.size(); ++i)
        check(!(result.faults[i].location < result.faults[i - 1].location), "faults out of order");
    check(result.faults.size() <= vantrel::kMaxLispFaults, "more faults than a file may hold");
    check(result.unfinished.empty() || result.faults.size() == vantrel::kMaxLispFaults,
          "reading stopped short of the fault limit");
    if (balances(source) && !result.faults.empty())
        failWith("a source that balances has a fault",
                 at(result.faults[0].location.position) + " " + vantrel::toUtf8(result.faults[0].message));
    return 0;
}
