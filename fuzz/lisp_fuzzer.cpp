// The AutoLISP reader and the check over fuzzed source.
//
// Input: the source, one code unit per byte (fuzz_input.h), with the byte 0xFE standing for
// a low surrogate so that the high surrogate of 0xFF can meet one and form a pair.
// Oracles: the tokens' texts, joined, give back the source; every token but the last is
// non-empty and the last is End, at the end; positions only ever increase, and each is the
// line and column that a plain walk over the code units gives (CR LF, CR or LF a break, a
// tab to the next multiple of 8 plus 1, a pair one column). The check then points each call
// at the name it counts, each within the source and in order.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "vantrel/folded_names.h"
#include "vantrel/lisp_check.h"
#include "vantrel/lisp_source.h"

namespace {

using vantrel::LispPosition;
using vantrel::LispTokenKind;
using vantrel::Text;
using vantrel::TextView;
using vantrel::fuzz::check;
using vantrel::fuzz::escaped;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Text source = vantrel::fuzz::textFromBytes(std::string_view(reinterpret_cast<const char*>(data), size), true);
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == 0xFE)
            source[i] = 0xDC00;
    const std::vector<LispPosition> expected = referencePositions(source);

    vantrel::LispReader reader(source);
    Text joined;
    LispPosition last{0, 0};
    for (;;) {
        const vantrel::LispToken token = reader.next();
        const std::string where = "token at offset " + std::to_string(token.begin) + " in [" + escaped(source) + "]";
        check(token.begin == joined.size(), "a token does not start where the last one ended", where);
        check(token.position == expected[token.begin], "wrong position",
              where + ": " + at(token.position) + ", walk says " + at(expected[token.begin]));
        check(last < token.position || (token.kind == LispTokenKind::End && last == token.position && source.empty()),
              "position does not increase", where);
        last = token.position;
        joined += reader.text(token);
        if (token.kind == LispTokenKind::End) {
            check(token.length == 0 && token.begin == source.size(), "End before the end of the source", where);
            check(reader.next().kind == LispTokenKind::End, "a token after End", where);
            break;
        }
        check(token.length > 0, "an empty token before the end", where);
        check(reader.position() == expected[token.begin + token.length], "wrong position after a token", where);
    }
    check(joined == source, "the tokens do not give back the source", escaped(source));

    const TextView sources[] = {source};
    const vantrel::CheckResult result = vantrel::checkLispSources(sources);
    vantrel::LispPosition previous{0, 0};
    std::size_t calls = 0;
    for (const vantrel::CallSite& call : result.calls) {
        check(call.name < result.names.size(), "a call of no name");
        const Text& name = result.names[call.name].name;
        check(call.offset + name.size() <= source.size(), "a call beyond the source");
        check(vantrel::foldedNamesEqual(TextView(source).substr(call.offset, name.size()), name),
              "a call site that does not hold its name", escaped(source));
        check(call.location.position == expected[call.offset], "a call's position is not its name's");
        check(previous < call.location.position, "calls out of order", escaped(source));
        previous = call.location.position;
        ++calls;
    }
    std::size_t counted = 0;
    for (const vantrel::CalledName& name : result.names)
        counted += name.calls;
    check(counted == calls, "the names' counts do not add up to the calls");
    for (std::size_t i = 1; i < result.faults.size(); ++i)
        check(!(result.faults[i].location < result.faults[i - 1].location), "faults out of order", escaped(source));
    return 0;
}
