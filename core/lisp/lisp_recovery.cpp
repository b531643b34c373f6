#include "lisp_recovery.h"

#include "vantrel/lisp/lisp_check.h"

namespace vantrel::lisp_detail {

namespace {

enum class Event : std::uint8_t {
    Open,
    MarkOpen,  // a "(" in column 1
    Close,
    Fault,  // a string or block comment that the end cuts off
};

}  // namespace

std::vector<std::uint32_t> laterRestarts(LispScanner scanner, std::size_t faults)
{
    std::vector<Event> events;
    std::vector<std::uint32_t> offsets;
    for (;;) {
        const LispToken t = scanner.nextCode();
        Event event;
        if (t.kind == LispTokenKind::End)
            break;
        if (t.kind == LispTokenKind::Open)
            event = t.position.column == 1 ? Event::MarkOpen : Event::Open;
        else if (t.kind == LispTokenKind::Close)
            event = Event::Close;
        else if (t.unterminated)
            event = Event::Fault;
        else
            continue;
        events.push_back(event);
        offsets.push_back(t.begin);
    }
    const auto n = static_cast<std::uint32_t>(events.size());

    // depth[i]: the lists opened less those closed before event i, counted from the first
    // event whatever the nesting; depth[n] after the last.
    std::vector<std::int32_t> depth(n + 1);
    for (std::uint32_t i = 0; i < n; ++i)
        depth[i + 1] = depth[i] + (events[i] == Event::Close ? -1 : events[i] == Event::Fault ? 0 : 1);

    // For each i, of a reading that starts afresh at event i:
    //   below[i]: the first k > i whose depth is less than depth[i] (n + 1 for none): event
    //     k - 1 is a ")" that the reading meets with no list open, and the next such ")"
    //     ends at below[k];
    //   lowest[i]: the last q >= i of the least depth from i on: when q < n, the outermost
    //     list open at the end opens at event q; when q == n, every list is closed there;
    //   nextFault[i], nextMark[i]: the first such event from i on, n for none.
    std::vector<std::uint32_t> below(n + 1), lowest(n + 1), nextFault(n + 1), nextMark(n + 1);
    std::vector<std::uint32_t> rising;  // the indices after i of depths rising to the right
    for (std::uint32_t i = n + 1; i-- > 0;) {
        while (!rising.empty() && depth[rising.back()] >= depth[i])
            rising.pop_back();
        below[i] = rising.empty() ? n + 1 : rising.back();
        rising.push_back(i);
        if (i == n) {
            lowest[i] = nextFault[i] = nextMark[i] = n;
            continue;
        }
        lowest[i] = depth[i] < depth[lowest[i + 1]] ? i : lowest[i + 1];
        nextFault[i] = events[i] == Event::Fault ? i : nextFault[i + 1];
        nextMark[i] = events[i] == Event::MarkOpen ? i : nextMark[i + 1];
    }

    std::vector<std::uint32_t> restarts;
    std::vector<std::uint32_t> found;  // the faults of one reading, as events
    std::uint32_t start = 0;
    for (;;) {
        // The reading's faults in order, up to the one that stops it.
        found.clear();
        std::uint32_t stray = below[start];
        std::uint32_t fault = nextFault[start];
        for (;;) {
            const std::uint32_t atStray = stray <= n ? stray - 1 : n;
            const std::uint32_t at = atStray < fault ? atStray : fault;
            if (at == n)
                break;
            if (faults == kMaxLispFaults)
                return restarts;  // this fault stops the reading
            ++faults;
            found.push_back(at);
            if (at == atStray)
                stray = below[stray];
            else
                fault = nextFault[fault + 1];
        }
        const std::uint32_t outer = lowest[start];
        if (outer == n)
            return restarts;
        const std::uint32_t mark = nextMark[outer + 1];
        if (mark == n)
            return restarts;  // the check reports the list at the end of its reading
        // The faults from the mark on are undone, and the open list's own is counted.
        for (const std::uint32_t at : found)
            faults -= at >= mark;
        restarts.push_back(offsets[mark]);
        if (faults == kMaxLispFaults)
            return restarts;
        ++faults;
        start = mark;
    }
}

}  // namespace vantrel::lisp_detail
