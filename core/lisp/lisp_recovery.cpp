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

std::vector<std::uint32_t> laterRestarts(LispScanner scanner, std::size_t faults, std::uint64_t& steps)
{
    // One byte an event, and the offset of each "(" in column 1 only: a file of nothing but
    // parentheses costs a byte for each.
    std::vector<Event> events;
    std::vector<std::uint32_t> marks;
    for (;;) {
        const LispToken t = scanner.nextCode();
        ++steps;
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
        if (event == Event::MarkOpen)
            marks.push_back(t.begin);
    }
    const auto n = static_cast<std::uint32_t>(events.size());

    // Each reading, from the event `start` to the end, in one pass that keeps, with the depth
    // counted from the start:
    //   the faults in order (a ")" that meets no list open, a string or comment cut off), up
    //     to the one that stops the reading;
    //   lowest: the last event of the least depth (n when every list is closed at the end),
    //     where the outermost list open at the end opens;
    //   mark: the first "(" in column 1 after lowest (n for none), where the next reading
    //     starts, and the faults from it on, which that reading undoes.
    // The recovery starts afresh at most kMaxLispFaults times, so at most that many passes.
    std::vector<std::uint32_t> restarts;
    std::uint32_t start = 0;
    std::uint32_t startMarks = 0;  // the marks before start
    for (;;) {
        std::int64_t depth = 0, least = 0;
        std::uint32_t lowest = start, mark = n, markIndex = 0, marksSeen = startMarks;
        std::size_t faultsFromMark = 0;
        for (std::uint32_t i = start; i <= n; ++i) {
            ++steps;
            if (depth <= least) {
                least = depth;
                lowest = i;
                mark = n;
                faultsFromMark = 0;
            }
            if (i == n)
                break;
            const Event event = events[i];
            bool faulted = false;
            if (event == Event::Close) {
                // At the least depth so far no list of this reading is open: a ")" there is
                // one without a matching "(".
                faulted = depth == least;
                --depth;
            } else if (event == Event::Fault) {
                faulted = true;
            } else {
                if (event == Event::MarkOpen) {
                    if (mark == n && i > lowest) {
                        mark = i;
                        markIndex = marksSeen;
                    }
                    ++marksSeen;
                }
                ++depth;
            }
            if (faulted) {
                if (faults == kMaxLispFaults)
                    return restarts;  // this fault stops the reading
                ++faults;
                faultsFromMark += mark != n;
            }
        }
        if (lowest == n || mark == n)
            return restarts;  // every list closed, or the check reports the list at the end
        // The faults from the mark on are undone, and the open list's own is counted.
        faults -= faultsFromMark;
        restarts.push_back(marks[markIndex]);
        if (faults == kMaxLispFaults)
            return restarts;
        ++faults;
        start = mark;
        startMarks = markIndex;
    }
}

}  // namespace vantrel::lisp_detail
