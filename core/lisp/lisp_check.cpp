#include "vantrel/lisp/lisp_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

#include "lisp_names.h"
#include "lisp_recovery.h"
#include "lisp_scanner.h"
#include "vantrel/lisp/detail/check_steps.h"
#include "vantrel/text/folded_names.h"

namespace vantrel {

namespace {

using lisp_detail::LispScanner;
using lisp_detail::nameHash;
using lisp_detail::NameHeader;
using lisp_detail::NameTable;

// The forms whose arguments are not all evaluated code, or which take a function.
enum class Form : std::uint8_t {
    None,
    Defun,           // name, parameters, body
    Lambda,          // parameters, body
    Setq,            // target, value, target, value...
    Loop,            // foreach, vlax-for: variable, list, body
    Cond,            // clauses
    Quote,           // data
    Function,        // a function: a name or a lambda
    TakesFunction,   // one argument is a function
    TakesCallbacks,  // one argument is a list of (event . function) pairs
    Member,          // the second argument names a method or property
    Set,             // set: a quoted first argument is the name set
};

struct SpecialName {
    std::u16string_view name;  // lower case, four units or more
    Form form;
    std::uint8_t argument = 0;  // the function's argument, 1 for the first, for the two Takes forms
};

// The built-ins of AutoLISP that take a function, and which argument it is. The function
// may be given as 'name, (quote name), (function name), a lambda, or any of those quoted.
// Reactor constructors take a quoted list of (event . name) pairs in its place.
constexpr SpecialName kSpecialNames[] = {
    {u"defun", Form::Defun},
    {u"defun-q", Form::Defun},
    {u"lambda", Form::Lambda},
    {u"setq", Form::Setq},
    {u"foreach", Form::Loop},
    {u"vlax-for", Form::Loop},
    {u"cond", Form::Cond},
    {u"quote", Form::Quote},
    {u"function", Form::Function},
    {u"vlax-invoke", Form::Member},
    {u"vlax-get", Form::Member},
    {u"vlax-put", Form::Member},
    {u"vlax-get-property", Form::Member},
    {u"vlax-put-property", Form::Member},
    {u"vlax-invoke-method", Form::Member},
    // The function-taking built-ins.
    {u"mapcar", Form::TakesFunction, 1},
    {u"apply", Form::TakesFunction, 1},
    {u"vl-some", Form::TakesFunction, 1},
    {u"vl-every", Form::TakesFunction, 1},
    {u"vl-member-if", Form::TakesFunction, 1},
    {u"vl-member-if-not", Form::TakesFunction, 1},
    {u"vl-remove-if", Form::TakesFunction, 1},
    {u"vl-remove-if-not", Form::TakesFunction, 1},
    {u"vl-catch-all-apply", Form::TakesFunction, 1},
    {u"vl-acad-defun", Form::TakesFunction, 1},
    {u"vl-acad-undefun", Form::TakesFunction, 1},
    {u"defun-q-list-ref", Form::TakesFunction, 1},
    {u"vl-sort", Form::TakesFunction, 2},
    {u"vl-sort-i", Form::TakesFunction, 2},
    {u"vlax-map-collection", Form::TakesFunction, 2},
    {u"vlax-add-cmd", Form::TakesFunction, 2},
    {u"vlr-reaction-set", Form::TakesFunction, 3},
    {u"vlr-acdb-reactor", Form::TakesCallbacks, 2},
    {u"vlr-command-reactor", Form::TakesCallbacks, 2},
    {u"vlr-deepclone-reactor", Form::TakesCallbacks, 2},
    {u"vlr-docmanager-reactor", Form::TakesCallbacks, 2},
    {u"vlr-dwg-reactor", Form::TakesCallbacks, 2},
    {u"vlr-dxf-reactor", Form::TakesCallbacks, 2},
    {u"vlr-editor-reactor", Form::TakesCallbacks, 2},
    {u"vlr-insert-reactor", Form::TakesCallbacks, 2},
    {u"vlr-linker-reactor", Form::TakesCallbacks, 2},
    {u"vlr-lisp-reactor", Form::TakesCallbacks, 2},
    {u"vlr-miscellaneous-reactor", Form::TakesCallbacks, 2},
    {u"vlr-mouse-reactor", Form::TakesCallbacks, 2},
    {u"vlr-object-reactor", Form::TakesCallbacks, 3},
    {u"vlr-sysvar-reactor", Form::TakesCallbacks, 2},
    {u"vlr-toolbar-reactor", Form::TakesCallbacks, 2},
    {u"vlr-undo-reactor", Form::TakesCallbacks, 2},
    {u"vlr-wblock-reactor", Form::TakesCallbacks, 2},
    {u"vlr-window-reactor", Form::TakesCallbacks, 2},
    {u"vlr-xref-reactor", Form::TakesCallbacks, 2},
};
constexpr std::size_t kFirstFunctionTaking = 15;

// The special names by their nameHash, in a table built once: a head that is none of them
// mostly meets an empty slot at once, without a compare.
class SpecialForms {
public:
    SpecialForms() noexcept
    {
        for (const SpecialName& special : kSpecialNames) {
            const std::uint64_t hash = nameHash(special.name.data(), special.name.size());
            std::size_t at = hash & kMask;
            while (slots_[at].hash != 0)
                at = (at + 1) & kMask;
            slots_[at] = Slot{hash, &special};
        }
    }

    // The special name text[0, length) is, whose nameHash is hash; null for none.
    const SpecialName* find(const char16_t* text, std::uint32_t length, std::uint64_t hash) const noexcept
    {
        for (std::size_t at = hash & kMask; slots_[at].hash != 0; at = (at + 1) & kMask) {
            const SpecialName& special = *slots_[at].name;
            if (slots_[at].hash == hash && special.name.size() == length && sameName(special.name, text))
                return &special;
        }
        return nullptr;
    }

private:
    // Whether text, as long as name, is name in any case: the names hold only letters and
    // "-", and setting bit 0x20 of a unit leaves "-" as it is and makes a letter lower case,
    // so four units are compared a step, the last four overlapping the others.
    static bool sameName(std::u16string_view name, const char16_t* text) noexcept
    {
        constexpr std::uint64_t kLower = 0x0020002000200020u;
        const std::size_t n = name.size();
        std::uint64_t x = 0, y = 0, differ = 0;
        for (std::size_t i = 0; i + 4 < n; i += 4) {
            std::memcpy(&x, name.data() + i, sizeof x);
            std::memcpy(&y, text + i, sizeof y);
            differ |= x ^ (y | kLower);
        }
        std::memcpy(&x, name.data() + n - 4, sizeof x);
        std::memcpy(&y, text + n - 4, sizeof y);
        return (differ | (x ^ (y | kLower))) == 0;
    }

    static constexpr std::size_t kMask = 1023;
    struct Slot {
        std::uint64_t hash = 0;  // nameHash is never 0
        const SpecialName* name = nullptr;
    };
    std::array<Slot, kMask + 1> slots_{};
};
static_assert(std::size(kSpecialNames) * 8 <= 1024);
constexpr bool specialNamesAreLettersAndDashes()
{
    for (const SpecialName& special : kSpecialNames) {
        if (special.name.size() < 4)
            return false;
        for (const char16_t c : special.name)
            if (!(c == u'-' || (c >= u'a' && c <= u'z')))
                return false;
    }
    return true;
}
static_assert(specialNamesAreLettersAndDashes());
constexpr bool functionTakingNamesComeLast()
{
    for (std::size_t i = 0; i < std::size(kSpecialNames); ++i) {
        const bool takes =
            kSpecialNames[i].form == Form::TakesFunction || kSpecialNames[i].form == Form::TakesCallbacks;
        if (takes != (i >= kFirstFunctionTaking) || takes != (kSpecialNames[i].argument != 0))
            return false;
    }
    return true;
}
static_assert(functionTakingNamesComeLast());

[[gnu::always_inline]] inline const SpecialName* specialForm(const char16_t* text, std::uint32_t length,
                                                             std::uint64_t hash) noexcept
{
    static const SpecialForms forms;
    return forms.find(text, length, hash);
}

// How a list's elements are read.
enum class Mode : std::uint8_t {
    Code,          // an evaluated list: its head is called
    Data,          // quoted: nothing inside is called
    Sequence,      // a cond clause: every element is evaluated, none is called as a head
    MaybeLambda,   // a quoted list where a function is expected: code when its head is lambda
    Callbacks,     // a reactor's quoted list of (event . function) pairs
    CallbackPair,  // one of those pairs
    // The two whose close does more than leave the scope come last, so that a close tells
    // them from the others with one compare.
    Parameters,  // a defun's or lambda's parameter list
    Deep,        // the deepest list while lists deeper than kMaxLispDepth are open: data
};

// What one element of a list is.
enum class Role : std::uint8_t {
    TopLevel,  // a form read with no list open
    Head,
    Code,
    Data,
    DefunName,
    ParameterList,
    Parameter,
    SetqTarget,
    SetqValue,
    SetTarget,
    LoopVariable,
    Clause,
    FunctionName,    // (function x): x names a function
    FunctionValue,   // where a function goes: 'x and (quote x) name one, '(lambda ...) is code
    QuotedFunction,  // the x of (quote x) where a function goes, or of a callback pair
    QuotedLambda,    // the x of (quote x) given to a function: a lambda there is code
    Callbacks,       // where a reactor's callback pairs go
    CallbackPair,
};

struct Symbol {
    const char16_t* text = nullptr;
    std::uint32_t length = 0;
    std::uint64_t hash = 0;
    LispPosition position;
    std::uint32_t offset = 0;
    TextView view() const noexcept { return TextView(text, length); }
};

// A symbol of the source being read, as a frame keeps it.
struct Target {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    LispPosition position;
};

constexpr std::uint32_t kNoCall = 0xFFFFFFFFu;
// The arguments of a call not counted: a function given to another, or 255 arguments or more.
constexpr std::uint8_t kUncounted = 0xFF;

// One is pushed for every list.
struct Frame {
    Mode mode = Mode::Code;
    Form form = Form::None;
    std::uint8_t argument = 0;  // the function's argument of a Takes form
    // Where the list stands: where a function goes (a name there, quoted, is called), or
    // as an argument (a lambda there, quoted, is code).
    enum class Slot : std::uint8_t { Other, Function, Argument } slot = Slot::Other;
    bool defineTarget = false;    // a setq value: a lambda here defines target
    bool hasSetqTarget = false;   // a setq: target is the last target read, for the value after it
    bool function = false;        // a defun or lambda: it pushed onto functions_
    bool plainDefun = false;      // a defun (not defun-q): definition counts its parameters
    std::uint32_t index = 0;      // elements read so far
    std::uint32_t scopeMark = 0;  // the scope to return to when the list closes
    LispPosition open;
    Target target;  // one or the other: a setq's head is not lambda
    // The call at the head, whose arguments are counted when the list closes: its index in
    // CheckResult::calls, and its place in pending_ while it waits there.
    std::uint32_t call = kNoCall;
    std::uint32_t callSlot = 0;
    std::uint32_t definition = kNoCall;  // a plain defun's, in CheckResult::definitions
    // Of a top-level list only: the first "(" in column 1 inside it, as offset + 1 (0 for
    // none) and line. When the list is never closed, its ")" most likely belongs there.
    std::uint32_t mark = 0;
    std::uint32_t markLine = 0;
};

// The names in scope, innermost last. A look-up finds the newest binding of a name through
// a table from hash to binding, each binding naming the one it shadows; the table's keys stay
// when their bindings go, for the next binding of the same name. A filter of the hashes' top
// bits, counted so that a binding's leaving clears its bit only when it was the last, answers
// most look-ups (calls of no local) without the table.
//
// A binding marked used passes the mark, as it leaves, to the binding of the same name it
// shadowed: a name used inside a function is used in every function around it that binds it,
// at the cost of one step a binding.
class Scope {
public:
    Scope() { slots_.assign(64, Slot{}); }

    std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(entries_.size()); }

    void enter(const Symbol& s)
    {
        if ((keys_ + 1) * 2 > slots_.size())
            rebuild();
        const std::uint32_t index = size();
        entries_.push_back(Entry{s.text, s.length, s.hash, 0, -1, -1, false});
        link(index);
        const unsigned bit = filterBit(s.hash);
        ++filterCounts_[bit];
        filter_ |= std::uint64_t{1} << bit;
    }

    // Drops the bindings from mark on.
    void leave(std::uint32_t mark) noexcept
    {
        while (entries_.size() > mark) {
            const Entry& e = entries_.back();
            slots_[e.slot].newest = e.shadowed;
            if (e.used) {
                const std::int32_t outer = sameName(e.shadowed, e);
                if (outer >= 0)
                    entries_[static_cast<std::size_t>(outer)].used = true;
            }
            const unsigned bit = filterBit(e.hash);
            if (--filterCounts_[bit] == 0)
                filter_ &= ~(std::uint64_t{1} << bit);
            entries_.pop_back();
        }
    }

    // The newest binding of s's name (s.hash set), -1 for none.
    [[gnu::always_inline]] std::int32_t find(const Symbol& s) noexcept
    {
        if ((filter_ >> filterBit(s.hash) & 1) == 0)
            return -1;
        const std::size_t mask = slots_.size() - 1;
        // The probes are few at any load, the table being at most half full and the hash keyed
        // for the run; the steps counted are those that could grow, down a chain of one hash.
        for (std::size_t at = s.hash & mask; slots_[at].hash != 0; at = (at + 1) & mask) {
            if (slots_[at].hash == s.hash)
                return sameName(slots_[at].newest, Entry{s.text, s.length, s.hash, 0, -1, -1, false});
        }
        return -1;
    }
    bool contains(const Symbol& s) noexcept { return find(s) >= 0; }

    void markUsed(std::int32_t binding) noexcept { entries_[static_cast<std::size_t>(binding)].used = true; }
    bool used(std::uint32_t binding) const noexcept { return entries_[binding].used; }
    // The definition (into CheckResult::definitions) a defun of the binding's name inside its
    // function made; -1 for none.
    std::int32_t definition(std::int32_t binding) const noexcept
    {
        return entries_[static_cast<std::size_t>(binding)].definition;
    }
    void define(std::int32_t binding, std::int32_t definition) noexcept
    {
        entries_[static_cast<std::size_t>(binding)].definition = definition;
    }
    std::uint64_t steps() const noexcept { return steps_; }

private:
    struct Entry {
        const char16_t* text;
        std::uint32_t length;
        std::uint64_t hash;
        std::uint32_t slot;
        std::int32_t shadowed;    // the binding of the same hash it hides, -1 for none
        std::int32_t definition;  // see definition()
        bool used;
    };
    struct Slot {
        std::uint64_t hash = 0;    // 0: an empty slot (nameHash is never 0)
        std::int32_t newest = -1;  // the newest binding of this hash, -1 for none now
    };

    static unsigned filterBit(std::uint64_t hash) noexcept { return static_cast<unsigned>(hash >> 58); }

    // From binding i down its chain of one hash, the first binding of name's name; -1 for none.
    std::int32_t sameName(std::int32_t i, const Entry& name) noexcept
    {
        for (; i >= 0; i = entries_[static_cast<std::size_t>(i)].shadowed) {
            ++steps_;
            const Entry& e = entries_[static_cast<std::size_t>(i)];
            if (e.length == name.length && lisp_detail::namesEqual(e.text, name.text, name.length))
                return i;
        }
        return -1;
    }

    void link(std::uint32_t index)
    {
        Entry& e = entries_[index];
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = e.hash & mask;
        while (slots_[at].hash != 0 && slots_[at].hash != e.hash)
            at = (at + 1) & mask;
        if (slots_[at].hash == 0) {
            slots_[at].hash = e.hash;
            ++keys_;
        }
        e.slot = static_cast<std::uint32_t>(at);
        e.shadowed = slots_[at].newest;
        slots_[at].newest = static_cast<std::int32_t>(index);
    }

    // The table again from the live bindings only, twice as long when they fill half of it.
    void rebuild()
    {
        std::size_t size = slots_.size();
        while ((entries_.size() + 1) * 2 > size / 2)
            size *= 2;
        slots_.assign(size, Slot{});
        keys_ = 0;
        steps_ += size + entries_.size();
        for (std::uint32_t i = 0; i < entries_.size(); ++i)
            link(i);
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::size_t keys_ = 0;
    std::array<std::uint32_t, 64> filterCounts_{};
    std::uint64_t filter_ = 0;
    std::uint64_t steps_ = 0;
};

Text positionText(LispPosition p)
{
    const std::string text = std::to_string(p.line) + ":" + std::to_string(p.column);
    return Text(text.begin(), text.end());
}

Text tooDeep()
{
    const std::string depth = std::to_string(kMaxLispDepth);
    return u"list nested more than " + Text(depth.begin(), depth.end()) + u" deep: its contents are not checked";
}

// The fault of a list left open whose ")" most likely belongs before the "(" at mark.
Text missingClose(LispPosition mark)
{
    return u"'(' without a matching ')'; one is likely missing before the '(' at " + positionText(mark);
}

constexpr std::u16string_view kDeclarationMarker = u"vantrel: global";

// Where kDeclarationMarker is first in text from `from` on; npos for nowhere. Where the
// processor has SSE2, eight places a step: a place is compared whole only when its first and
// last units match the marker's, which almost no other place of a program does.
std::size_t findDeclarationMarker(TextView text, std::size_t from) noexcept
{
    constexpr std::size_t n = kDeclarationMarker.size();
    if (text.size() < n)
        return TextView::npos;
    const std::size_t last = text.size() - n;  // the last place the marker may start
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(kDeclarationMarker.front()));
    const __m128i end = _mm_set1_epi16(static_cast<short>(kDeclarationMarker.back()));
    for (; at + 8 <= last + 1; at += 8) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + n - 1));
        // Two bits a unit.
        auto candidates = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(heads, first), _mm_cmpeq_epi16(tails, end))));
        while (candidates != 0) {
            const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(candidates)) / 2;
            if (text.substr(place, n) == kDeclarationMarker)
                return place;
            candidates &= candidates - 1;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; at <= last; ++at)
        if (text[at] == kDeclarationMarker.front() && text.substr(at, n) == kDeclarationMarker)
            return at;
    return TextView::npos;
}

class Checker {
    // A defun or lambda being read.
    struct Function {
        Target name;                      // length 0 for a lambda
        Target defun;                     // the innermost defun around it, or itself; length 0 for none
        std::uint32_t declaredBegin = 0;  // its parameter list's names in declaredNames_ and declared_
        std::uint32_t mentionsBegin = 0;  // its body's names in mentions_, once watched
        std::uint32_t parameters = 0;     // the names before "/"
        bool locals = false;              // "/" was read
        bool optional = false;            // a name of its list starts with "&", as &optional does
        bool watched = false;             // it has locals: its body's names are kept
    };
    // A name of a parameter list being read.
    struct Declared {
        std::uint32_t offset;
        std::uint32_t length;
        LispPosition position;
        bool local;  // after "/"
        bool twice;  // the same list names it before
        bool used;   // found in the body by a direct compare
    };
    // A name read inside a function that has locals.
    struct Mention {
        std::uint32_t offset;
        std::uint32_t length;
    };

public:
    void read(std::uint32_t file, TextView source)
    {
        file_ = file;
        source_ = source;
        sources_.push_back(source);
        fileFaults_ = 0;
        stopped_ = false;
        firstName_ = result_.names.size();
        firstCall_ = result_.calls.size();
        firstDefinition_ = result_.definitions.size();
        firstFault_ = result_.faults.size();
        bindings_.clear();
        // About one call in 24 code units in real programs: room for them up front instead of
        // a copy at every doubling.
        result_.calls.reserve(result_.calls.size() + source.size() / 24);
        arguments_.reserve(result_.calls.capacity());
        scanner_ =
            LispScanner(source.data(), static_cast<std::uint32_t>(std::min<std::size_t>(source.size(), 0xFFFFFFFFu)));
        firstUnused_ = result_.unused.size();
        clearFrames();
        restarts_.clear();
        nextRestart_ = 0;
        // Nesting alone decides what a form is. Only a text that leaves a list open is read
        // again: from the first "(" in column 1 inside that list, where its ")" most likely
        // belongs, as a new top-level form. The places where the readings after that would
        // start afresh are found at once, and the one reading again starts afresh at each.
        for (;;) {
            run();
            resolvePending();
            if (stopped_ || frames_.empty())
                break;
            const Frame outer = frames_.front();
            clearFrames();
            if (outer.mark == 0) {
                fault(outer.open, u"'(' without a matching ')'");
                break;
            }
            const LispPosition mark{outer.markLine, 1};
            rollBack(outer.mark - 1, mark);
            fault(outer.open, missingClose(mark));
            if (stopped_)
                break;
            scanner_.restartAt(outer.mark - 1, outer.markLine);
            restarts_ = lisp_detail::laterRestarts(scanner_, fileFaults_, steps_);
            nextRestart_ = 0;
        }
        // Mostly found in order already: sorted only when not, as a file of many faults would
        // otherwise pay for a sort's buffer.
        const auto faultOrder = [](const LispFault& a, const LispFault& b) { return a.location < b.location; };
        const auto faults = result_.faults.begin() + static_cast<std::ptrdiff_t>(firstFault_);
        if (!std::is_sorted(faults, result_.faults.end(), faultOrder))
            std::stable_sort(faults, result_.faults.end(), faultOrder);
        // Functions report their locals as they close, inner ones first.
        std::sort(result_.unused.begin() + static_cast<std::ptrdiff_t>(firstUnused_), result_.unused.end(),
                  [](const LispUnusedLocal& a, const LispUnusedLocal& b) { return a.offset < b.offset; });
    }

    CheckResult finish()
    {
        for (std::size_t i = 0; i < result_.names.size(); ++i) {
            const NameHeader& entry = names_.header(nameRecords_[i]);
            CalledName& name = result_.names[i];
            name.calls = entry.calls;
            name.defined = entry.definitions != 0;
            name.bound = entry.bindings != 0;
        }
        // Names set outside every function, or declared, in any source are the program's. The
        // declarations are looked for only when some function set a name it did not declare.
        if (!result_.globals.empty())
            for (const TextView source : sources_)
                readDeclarations(source);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < result_.globals.size(); ++i)
            if (!names_.header(globalRecords_[i]).programGlobal)
                result_.globals[kept++] = result_.globals[i];
        result_.globals.resize(kept);
        checkArity();
        lisp_detail::setLastCheckSteps(steps_ + scope_.steps() + declared_.steps() + result_.calls.size() +
                                       result_.definitions.size());
        return std::move(result_);
    }

private:
    void clearFrames() noexcept
    {
        frames_.clear();
        functions_.clear();
        declaredNames_.clear();
        declared_.leave(0);
        entered_ = 0;
        mentions_.clear();
        watching_ = 0;
        localFilter_ = 0;
        scope_.leave(0);
        quotes_ = 0;
        deep_ = 0;
    }

    // Each defun's calls against its parameters, for the names whose every definition is a
    // defun of one count; a later defun of another count is a redefinition.
    void checkArity()
    {
        const std::vector<LispDefinition>& definitions = result_.definitions;
        std::vector<std::uint32_t> order;
        order.reserve(definitions.size());
        for (std::uint32_t i = 0; i < definitions.size(); ++i)
            if (!definitionIsLocal_[i])
                order.push_back(i);
        std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return definitionRecords_[a] != definitionRecords_[b] ? definitionRecords_[a] < definitionRecords_[b]
                                                                  : a < b;
        });
        std::vector<std::int32_t> checked(result_.names.size(), -1);  // the defining definition of each name
        for (std::size_t begin = 0, end = 0; begin < order.size(); begin = end) {
            const std::size_t record = definitionRecords_[order[begin]];
            end = begin;
            while (end < order.size() && definitionRecords_[order[end]] == record)
                ++end;
            const std::uint32_t first = order[begin];
            bool sound = definitions[first].parameters >= 0;
            for (std::size_t i = begin + 1; i < end; ++i) {
                const LispDefinition& later = definitions[order[i]];
                if (later.parameters < 0) {
                    sound = false;
                } else if (definitions[first].parameters >= 0 && later.parameters != definitions[first].parameters) {
                    result_.redefinitions.push_back(LispRedefinition{order[i], first});
                    sound = false;
                }
            }
            const std::int32_t name = names_.header(record).result;
            if (sound && name >= 0)
                checked[static_cast<std::size_t>(name)] = static_cast<std::int32_t>(first);
        }
        std::sort(result_.redefinitions.begin(), result_.redefinitions.end(),
                  [](const LispRedefinition& a, const LispRedefinition& b) { return a.definition < b.definition; });
        for (std::uint32_t i = 0; i < result_.calls.size(); ++i) {
            const std::int32_t definition = checked[result_.calls[i].name];
            if (definition >= 0 && arguments_[i] != kUncounted &&
                arguments_[i] != definitions[static_cast<std::size_t>(definition)].parameters)
                result_.arity.push_back(LispArityMismatch{i, static_cast<std::uint32_t>(definition), arguments_[i]});
        }
        if (!localCalls_.empty())
            checkLocalArity();
        arguments_ = {};
    }

    // The calls of locals that a defun in their scope defines, against that defun alone, in
    // place of the program's defun of the same name.
    void checkLocalArity()
    {
        // Both lists are in the order of the calls.
        std::size_t kept = 0;
        auto local = localCalls_.begin();
        for (const LispArityMismatch& a : result_.arity) {
            while (local != localCalls_.end() && local->call < a.call)
                ++local;
            if (local == localCalls_.end() || local->call != a.call)
                result_.arity[kept++] = a;
        }
        result_.arity.resize(kept);
        const std::vector<LispDefinition>& definitions = result_.definitions;
        for (const LocalCall& c : localCalls_) {
            const std::int32_t parameters = definitions[c.definition].parameters;
            if (parameters >= 0 && arguments_[c.call] != kUncounted && arguments_[c.call] != parameters)
                result_.arity.push_back(LispArityMismatch{c.call, c.definition, arguments_[c.call]});
        }
        std::sort(result_.arity.begin(), result_.arity.end(),
                  [](const LispArityMismatch& a, const LispArityMismatch& b) { return a.call < b.call; });
    }

    // The tokens from the reading place to the end, or to a stop.
    void run()
    {
        // The scanner in a local for the loop, so that its state stays in registers; a
        // fault that stops the reading stops the loop.
        LispScanner scanner = scanner_;
        const std::uint32_t from = scanner.at();
        // A token or more a unit read.
        const auto stop = [&] { steps_ += scanner.at() - from; };
        for (;;) {
            const LispToken t = scanner.nextCode();
            // Tests in the order of how often each kind comes, rather than a jump table: the
            // processor predicts these branches from the ones before them.
            if (t.kind == LispTokenKind::Symbol) {
                Symbol s;
                s.text = source_.data() + t.begin;
                s.length = t.length;
                s.position = t.position;
                s.offset = t.begin;
                symbol(s);
            } else if (t.kind == LispTokenKind::Open) {
                open(t);
                if (stopped_)
                    return stop();
            } else if (t.kind == LispTokenKind::Close) {
                close(t.position);
                if (stopped_)
                    return stop();
            } else if (t.kind == LispTokenKind::Quote) {
                ++quotes_;
            } else if (t.kind == LispTokenKind::String || t.kind == LispTokenKind::Number) {
                if (t.unterminated) {
                    fault(t.position, u"string is not closed");
                    if (stopped_)
                        return stop();
                }
                atom();
            } else if (t.kind == LispTokenKind::End) {
                scanner_ = scanner;
                return stop();
            } else if (t.kind == LispTokenKind::BlockComment) {  // only an unclosed one comes here
                fault(t.position, u"comment is not closed");
                if (stopped_)
                    return stop();
            }
        }
    }

    // Faults past kMaxLispFaults in a file stop its reading.
    void fault(LispPosition position, Text message)
    {
        if (fileFaults_ == kMaxLispFaults) {
            if (!stopped_)
                result_.unfinished.push_back(file_);
            stopped_ = true;
            return;
        }
        ++fileFaults_;
        result_.faults.push_back(LispFault{LispLocation{file_, position}, std::move(message)});
    }

    // Undoes what this file's reading found from offset (at position) on.
    void rollBack(std::uint32_t offset, LispPosition position)
    {
        while (result_.calls.size() > firstCall_ && result_.calls.back().offset >= offset) {
            --names_.header(nameRecords_[result_.calls.back().name]).calls;
            result_.calls.pop_back();
            arguments_.pop_back();
        }
        nextCall_ = static_cast<std::uint32_t>(result_.calls.size());
        while (!localCalls_.empty() && localCalls_.back().call >= nextCall_)
            localCalls_.pop_back();
        while (result_.names.size() > firstName_ && result_.names.back().first.position >= position) {
            names_.header(nameRecords_.back()).result = -1;
            nameRecords_.pop_back();
            result_.names.pop_back();
        }
        while (result_.definitions.size() > firstDefinition_ &&
               result_.definitions.back().location.position >= position) {
            const Text& name = result_.definitions.back().name;
            const std::uint32_t length = static_cast<std::uint32_t>(name.size());
            --names_.header(names_.find(name.data(), length, nameHash(name.data(), length))).definitions;
            result_.definitions.pop_back();
            definitionRecords_.pop_back();
            definitionIsLocal_.pop_back();
        }
        while (!bindings_.empty() && bindings_.back().offset >= offset) {
            --names_.header(bindings_.back().record).bindings;
            bindings_.pop_back();
        }
        while (!result_.globals.empty() && result_.globals.back().location.file == file_ &&
               result_.globals.back().offset >= offset) {
            result_.globals.pop_back();
            globalRecords_.pop_back();
        }
        result_.unused.erase(std::remove_if(result_.unused.begin() + static_cast<std::ptrdiff_t>(firstUnused_),
                                            result_.unused.end(),
                                            [offset](const LispUnusedLocal& u) { return u.offset >= offset; }),
                             result_.unused.end());
        while (result_.faults.size() > firstFault_ && result_.faults.back().location.position >= position) {
            result_.faults.pop_back();
            --fileFaults_;
        }
    }

    void open(const LispToken& t)
    {
        if (t.position.column == 1 && !frames_.empty() && frames_.front().mark == 0) {
            if (nextRestart_ < restarts_.size() && restarts_[nextRestart_] == t.begin) {
                startAfresh(t.position);
                if (stopped_)
                    return;
            } else {
                frames_.front().mark = t.begin + 1;
                frames_.front().markLine = t.position.line;
            }
        }
        openList(t.position);
    }

    // At a place where the recovery reads afresh: the outermost list is left open there.
    void startAfresh(LispPosition mark)
    {
        ++nextRestart_;
        const Frame outer = frames_.front();
        clearFrames();
        fault(outer.open, missingClose(mark));
    }

    void close(LispPosition position)
    {
        quotes_ = 0;
        if (frames_.empty()) {
            fault(position, u"')' without a matching '('");
            return;
        }
        Frame& frame = frames_.back();
        if (frame.mode >= Mode::Parameters) {
            if (frame.mode == Mode::Deep) {
                // A list deeper than kMaxLispDepth closes; with the last, the deepest list
                // is itself again.
                if (--deep_ == 0) {
                    frame.mode = deepestMode_;
                    frame.index = deepestIndex_;
                }
                return;
            }
            closeParameters();
        } else if (frame.scopeMark != scope_.size()) {
            scope_.leave(frame.scopeMark);
        }
        if (frame.call != kNoCall) {
            const auto arguments = static_cast<std::uint8_t>(std::min<std::uint32_t>(frame.index - 1, kUncounted));
            if (frame.call < arguments_.size())
                arguments_[frame.call] = arguments;
            else
                pending_[frame.callSlot].arguments = arguments;
        }
        if (frame.function)
            closeFunction();
        frames_.pop_back();
    }

    // The function whose parameter list is the innermost list; null when that list is not
    // one (as in a defun without a name).
    Function* parametersOwner() noexcept
    {
        if (frames_.size() < 2 || !frames_[frames_.size() - 2].function)
            return nullptr;
        return &functions_.back();
    }

    // A name of a parameter list; "/" starts the locals.
    [[gnu::noinline]] void declare(const Symbol& s)
    {
        Function* owner = parametersOwner();
        if (owner == nullptr)
            return;
        if (s.length == 1 && s.text[0] == u'/') {
            owner->locals = true;
            return;
        }
        // Twice: a few names compared directly, as almost every list has; past that, or once
        // the declared names are in their scope, looked up there.
        // Only a local is reported as declared twice.
        bool twice = false;
        const std::size_t before = declaredNames_.size() - owner->declaredBegin;
        if (owner->locals && (before > kDirectlyCompared || entered_ != 0)) {
            enterDeclared();
            twice = declared_.find(s) >= static_cast<std::int32_t>(owner->declaredBegin);
        } else if (owner->locals) {
            for (std::size_t j = owner->declaredBegin; j < declaredNames_.size() && !twice; ++j)
                twice = sameName(declaredNames_[j].offset, declaredNames_[j].length, s.offset, s.length);
        }
        declaredNames_.push_back(Declared{s.offset, s.length, s.position, owner->locals, twice, false});
        if (entered_ != 0)
            enterDeclared();
        if (!owner->locals)
            ++owner->parameters;
        else
            localFilter_ |= std::uint64_t{1} << localKey(s);
        // &optional, &rest, &key: a count of parameters no longer says what calls give.
        if (s.text[0] == u'&')
            owner->optional = true;
    }

    // A defun's count of parameters is known; with locals, the names its body reads are kept
    // from here on, for the check of its locals when it closes.
    [[gnu::noinline]] void closeParameters()
    {
        Function* owner = parametersOwner();
        if (owner == nullptr)
            return;
        const Frame& function = frames_[frames_.size() - 2];
        if (function.definition != kNoCall && !owner->optional)
            result_.definitions[function.definition].parameters = static_cast<std::int32_t>(owner->parameters);
        if (owner->locals && !owner->watched) {
            owner->watched = true;
            owner->mentionsBegin = static_cast<std::uint32_t>(mentions_.size());
            ++watching_;
        }
    }

    // A bit of a name's length and its first and last units, ignoring ASCII case: a name read
    // is kept as a mention only when a local's bit is set, most names not being locals.
    static unsigned localKey(const Symbol& s) noexcept
    {
        const unsigned first = s.text[0] | 0x20u;
        const unsigned last = s.text[s.length - 1] | 0x20u;
        return (s.length * 7 + first + last * 3) & 63u;
    }

    bool sameName(std::uint32_t offset, std::uint32_t length, std::uint32_t otherOffset,
                  std::uint32_t otherLength) const noexcept
    {
        return length == otherLength &&
            lisp_detail::namesEqual(source_.data() + offset, source_.data() + otherOffset, length);
    }

    static constexpr std::size_t kDirectlyCompared = 16;

    // The declared names not yet in the scope of declared names, entered: once one is, every
    // later one is, until they leave.
    void enterDeclared()
    {
        for (; entered_ < declaredNames_.size(); ++entered_) {
            const Declared& d = declaredNames_[entered_];
            Symbol s;
            s.text = source_.data() + d.offset;
            s.length = d.length;
            s.hash = nameHash(s.text, s.length);
            declared_.enter(s);
        }
    }

    bool used(std::uint32_t i) const noexcept { return declaredNames_[i].used || (i < entered_ && declared_.used(i)); }

    // The names read since mention `from`: each a use of the newest binding of its name
    // among the parameter lists around it, and so of every one around that.
    void markMentions(std::size_t from)
    {
        enterDeclared();
        for (std::size_t i = from; i < mentions_.size(); ++i) {
            ++steps_;
            Symbol s;
            s.text = source_.data() + mentions_[i].offset;
            s.length = mentions_[i].length;
            s.hash = nameHash(s.text, s.length);
            if (const std::int32_t binding = declared_.find(s); binding >= 0)
                declared_.markUsed(binding);
        }
    }

    // Each local of the closing function named twice in its list, or never in its body.
    //
    // The names its body read are compared with its locals directly while that costs a few
    // compares a name, as it does in almost every program: most locals are used, and soon.
    // Past that, and always for a function inside another with locals, each name read is
    // looked up once in the scope of declared names, whose bindings pass a use to the ones
    // they shadow as they leave: the outer function then finds the uses made inside in its
    // own bindings, and the inner function's names are let go.
    [[gnu::noinline]] void closeFunction()
    {
        const Function& f = functions_.back();
        if (f.watched) {
            const std::size_t mentions = mentions_.size() - f.mentionsBegin;
            const std::size_t locals = declaredNames_.size() - f.declaredBegin;
            const std::uint64_t allowed = watching_ > 1 ? 0 : 4 * (mentions + locals) + 64;
            std::uint64_t budget = allowed;
            for (std::uint32_t i = f.declaredBegin; i < declaredNames_.size() && budget != 0; ++i) {
                const Declared& local = declaredNames_[i];
                if (!local.local || local.twice || used(i))
                    continue;
                for (std::size_t j = f.mentionsBegin; j < mentions_.size() && budget != 0; ++j, --budget) {
                    if (sameName(mentions_[j].offset, mentions_[j].length, local.offset, local.length)) {
                        declaredNames_[i].used = true;
                        break;
                    }
                }
            }
            steps_ += allowed - budget;
            if (budget == 0)
                markMentions(f.mentionsBegin);
            mentions_.resize(f.mentionsBegin);
        }
        // Last first, so that a name declared twice passes a use of the later to the earlier.
        for (std::uint32_t i = static_cast<std::uint32_t>(declaredNames_.size()); i-- > f.declaredBegin;) {
            ++steps_;
            const Declared& local = declaredNames_[i];
            if (f.watched && local.local && (!used(i) || local.twice))
                result_.unused.push_back(LispUnusedLocal{LispLocation{file_, local.position}, local.offset,
                                                         local.length, f.name.offset, f.name.length, local.twice});
            if (i < entered_) {
                // A use found by a direct compare passes on as the scope's own do.
                if (local.used)
                    declared_.markUsed(static_cast<std::int32_t>(i));
                declared_.leave(i);
                entered_ = i;
            }
        }
        if (f.watched && --watching_ == 0)
            localFilter_ = 0;
        declaredNames_.resize(f.declaredBegin);
        functions_.pop_back();
    }

    [[gnu::always_inline]] Role roleOfNext() const noexcept
    {
        if (frames_.empty())
            return Role::TopLevel;
        const Frame& f = frames_.back();
        const std::uint32_t i = f.index;
        switch (f.mode) {
        case Mode::Data:
        case Mode::MaybeLambda:
        case Mode::Deep:
            return Role::Data;
        case Mode::Sequence:
            return Role::Code;
        case Mode::Parameters:
            return Role::Parameter;
        case Mode::Callbacks:
            return Role::CallbackPair;
        case Mode::CallbackPair:
            return i == 1 ? Role::QuotedFunction : Role::Data;
        case Mode::Code:
            break;
        }
        if (i == 0)
            return Role::Head;
        switch (f.form) {
        case Form::None:
            return Role::Code;
        case Form::Defun:
            return i == 1 ? Role::DefunName : i == 2 ? Role::ParameterList : Role::Code;
        case Form::Lambda:
            return i == 1 ? Role::ParameterList : Role::Code;
        case Form::Setq:
            return i % 2 == 1 ? Role::SetqTarget : Role::SetqValue;
        case Form::Loop:
            return i == 1 ? Role::LoopVariable : Role::Code;
        case Form::Cond:
            return Role::Clause;
        case Form::Quote:
            return i != 1                         ? Role::Data
                : f.slot == Frame::Slot::Function ? Role::QuotedFunction
                : f.slot == Frame::Slot::Argument ? Role::QuotedLambda
                                                  : Role::Data;
        case Form::Function:
            return i == 1 ? Role::FunctionName : Role::Code;
        case Form::TakesFunction:
            return i == f.argument ? Role::FunctionValue : Role::Code;
        case Form::TakesCallbacks:
            return i == f.argument ? Role::Callbacks : Role::Code;
        case Form::Set:
            return i == 1 ? Role::SetTarget : Role::Code;
        case Form::Member:
            // The member name: quoted, it is data as anywhere else (no function given by
            // name here); a list that computes it is code.
            return Role::Code;
        }
        return Role::Code;
    }

    void atom()
    {
        quotes_ = 0;
        if (!frames_.empty())
            ++frames_.back().index;
    }

    void openList(LispPosition position)
    {
        if (frames_.size() == kMaxLispDepth) {  // deep_ != 0 only there
            // The lists deeper than that are only counted, so that a file of nothing but "("
            // takes no more memory than a program. The deepest list reads what they hold as
            // data of its own, and is itself again once they close.
            quotes_ = 0;
            if (deep_++ == 0) {
                Frame& deepest = frames_.back();
                ++deepest.index;
                deepestMode_ = deepest.mode;
                deepestIndex_ = deepest.index;
                deepest.mode = Mode::Deep;
                fault(position, tooDeep());
            }
            return;
        }
        const Role role = roleOfNext();
        const bool quoted = quotes_ != 0;
        quotes_ = 0;
        Frame frame;
        frame.open = position;
        frame.scopeMark = scope_.size();
        if (!frames_.empty()) {
            Frame& parent = frames_.back();
            ++parent.index;
            if (role == Role::SetqValue && parent.hasSetqTarget) {
                frame.defineTarget = true;
                frame.target = parent.target;
                parent.hasSetqTarget = false;
            } else if ((role == Role::FunctionName || role == Role::QuotedFunction) && parent.defineTarget) {
                frame.defineTarget = true;
                frame.target = parent.target;
            }
        }
        if (quoted) {
            switch (role) {
            case Role::FunctionValue:
            case Role::SetqValue:
            case Role::QuotedFunction:
                frame.mode = Mode::MaybeLambda;
                break;
            case Role::Callbacks:
                frame.mode = Mode::Callbacks;
                break;
            case Role::CallbackPair:
                frame.mode = Mode::CallbackPair;
                break;
            case Role::Code:
                // A quoted lambda given to any function is code; a quoted list read at the
                // top level, or inside another, is data.
                frame.mode = Mode::MaybeLambda;
                break;
            default:
                frame.mode = Mode::Data;
                break;
            }
        } else {
            switch (role) {
            case Role::FunctionValue:
            case Role::SetqValue:
                frame.slot = Frame::Slot::Function;
                frame.mode = Mode::Code;
                break;
            case Role::Code:
                frame.slot = Frame::Slot::Argument;
                frame.mode = Mode::Code;
                break;
            case Role::TopLevel:
            case Role::Head:
            case Role::SetTarget:
            case Role::FunctionName:
            case Role::Callbacks:
                frame.mode = Mode::Code;
                break;
            case Role::QuotedFunction:
            case Role::QuotedLambda:
                frame.mode = Mode::MaybeLambda;
                break;
            case Role::CallbackPair:
                frame.mode = Mode::CallbackPair;
                break;
            case Role::ParameterList:
                frame.mode = Mode::Parameters;
                break;
            case Role::Clause:
                frame.mode = Mode::Sequence;
                break;
            default:
                frame.mode = Mode::Data;
                break;
            }
        }
        frames_.push_back(frame);
    }

    [[gnu::noinline]] void symbol(Symbol& s)
    {
        const Role role = roleOfNext();
        const bool quoted = quotes_ != 0;
        quotes_ = 0;
        if (frames_.empty())
            return;
        // A name read is kept as a mention of a local when the locals' filter lets it through;
        // a call's own look-up in the scope, which holds every local, tells it for a head.
        if (watching_ != 0 && role != Role::Parameter && (role != Role::Head || quoted) &&
            (localFilter_ >> localKey(s) & 1) != 0)
            mentions_.push_back(Mention{s.offset, s.length});
        Frame& frame = frames_.back();
        if (frame.mode == Mode::MaybeLambda && frame.index == 0) {
            s.hash = nameHash(s.text, s.length);
            const SpecialName* special = specialForm(s.text, s.length, s.hash);
            if (special != nullptr && special->form == Form::Lambda) {
                frame.mode = Mode::Code;
                frame.form = Form::Lambda;
                frame.index = 1;
                enterLambda(frame);
                call(s);
                if (frame.defineTarget)
                    define(frame.target);
            } else {
                frame.mode = Mode::Data;
                frame.index = 1;
            }
            return;
        }
        ++frame.index;
        if (quoted) {
            if (role == Role::FunctionValue || role == Role::QuotedFunction)
                callUnlessLocal(s);
            else if (role == Role::SetTarget)
                assign(s);
            return;
        }
        switch (role) {
        case Role::Head: {
            s.hash = nameHash(s.text, s.length);
            if (const std::int32_t binding = scope_.find(s); binding >= 0) {
                // A local's call: the program's own function, unless a defun inside the
                // binding's function gave the local its parameters.
                if (watching_ != 0)
                    mentions_.push_back(Mention{s.offset, s.length});
                const std::int32_t definition = scope_.definition(binding);
                if (definition < 0)
                    return;
                frame.call = nextCall_;
                frame.callSlot = pendingSize_;
                localCalls_.push_back(LocalCall{nextCall_, static_cast<std::uint32_t>(definition)});
                call(s);
                return;
            }
            frame.call = nextCall_;
            frame.callSlot = pendingSize_;
            call(s);
            const SpecialName* special = specialForm(s.text, s.length, s.hash);
            if (special != nullptr) {
                frame.form = special->form;
                frame.argument = special->argument;
                frame.plainDefun = special->form == Form::Defun && s.length == 5;
                if (frame.form == Form::Lambda) {
                    enterLambda(frame);
                    if (frame.defineTarget)
                        define(frame.target);
                }
            } else if (s.length == 3 && (s.text[0] | 0x20) == u's' && (s.text[1] | 0x20) == u'e' &&
                       (s.text[2] | 0x20) == u't') {
                frame.form = Form::Set;
            }
            break;
        }
        case Role::FunctionName:
        case Role::QuotedFunction:
            callUnlessLocal(s);
            break;
        case Role::DefunName: {
            s.hash = nameHash(s.text, s.length);
            // The name of a parameter or local around it: a defun of that local only.
            const std::int32_t binding = scope_.find(s);
            define(s, binding >= 0);
            const auto definition = static_cast<std::uint32_t>(result_.definitions.size() - 1);
            if (binding >= 0)
                scope_.define(binding, static_cast<std::int32_t>(definition));
            if (frame.plainDefun)
                frame.definition = definition;
            if (!frame.function) {
                frame.function = true;
                const Target name{s.offset, s.length, s.position};
                functions_.push_back(Function{name, name, static_cast<std::uint32_t>(declaredNames_.size())});
            }
            break;
        }
        case Role::ParameterList:
            // (defun f nil ...): no parameters.
            if (frame.definition != kNoCall && s.length == 3 && (s.text[0] | 0x20) == u'n' &&
                (s.text[1] | 0x20) == u'i' && (s.text[2] | 0x20) == u'l')
                result_.definitions[frame.definition].parameters = 0;
            break;
        case Role::Parameter:
            if (!(s.length == 1 && s.text[0] == u'/')) {
                s.hash = nameHash(s.text, s.length);
                scope_.enter(s);
                bind(s);
            }
            declare(s);
            break;
        case Role::LoopVariable:
            s.hash = nameHash(s.text, s.length);
            scope_.enter(s);
            break;
        case Role::SetqTarget:
            frame.hasSetqTarget = true;
            frame.defineTarget = false;
            frame.target = Target{s.offset, s.length, s.position};
            assign(s);
            break;
        default:
            break;
        }
    }

    void enterLambda(Frame& frame)
    {
        if (!frame.function) {
            frame.function = true;
            functions_.push_back(Function{Target{}, functions_.empty() ? Target{} : functions_.back().defun,
                                          static_cast<std::uint32_t>(declaredNames_.size())});
        }
    }

    // A name set: outside every function it is the program's global; inside one, a global
    // assignment unless a binding around it has the name or it is written *name*.
    void assign(Symbol& s)
    {
        if (functions_.empty()) {
            s.hash = nameHash(s.text, s.length);
            add(s, Use::TopLevelAssignment);
            return;
        }
        if (s.length >= 3 && s.text[0] == u'*' && s.text[s.length - 1] == u'*')
            return;
        s.hash = nameHash(s.text, s.length);
        if (scope_.contains(s))
            return;
        LispGlobalAssignment g;
        g.location = LispLocation{file_, s.position};
        g.offset = s.offset;
        g.length = s.length;
        g.functionOffset = functions_.back().defun.offset;
        g.functionLength = functions_.back().defun.length;
        result_.globals.push_back(g);
        add(s, Use::GlobalAssignment);
    }

    // The names of every ";; vantrel: global a b" line of the source: the rest of the line,
    // split at blanks.
    void readDeclarations(TextView source)
    {
        for (std::size_t at = findDeclarationMarker(source, 0); at != TextView::npos;
             at = findDeclarationMarker(source, at)) {
            at += kDeclarationMarker.size();
            for (;;) {
                while (at < source.size() && (source[at] == u' ' || source[at] == u'\t'))
                    ++at;
                const std::size_t begin = at;
                while (at < source.size() && source[at] != u' ' && source[at] != u'\t' && source[at] != u'\n' &&
                       source[at] != u'\r')
                    ++at;
                if (at == begin)
                    break;
                const auto length = static_cast<std::uint32_t>(at - begin);
                const char16_t* name = source.data() + begin;
                names_.header(names_.find(name, length, nameHash(name, length))).programGlobal = true;
            }
        }
    }

    void callUnlessLocal(Symbol& s)
    {
        s.hash = nameHash(s.text, s.length);
        if (!scope_.contains(s))
            call(s);
    }

    // Calls, definitions, bindings and assignments wait in pending_ for their names' records,
    // looked up kBatch at a time: the slots and records of a batch are fetched together rather
    // than one miss after another. Nothing read meanwhile depends on a record.
    enum class Use : std::uint8_t { Call, Definition, Binding, TopLevelAssignment, GlobalAssignment };
    struct Pending {
        const char16_t* text = nullptr;
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
        std::uint32_t offset = 0;
        LispPosition position;
        Use use = Use::Call;
        std::uint8_t arguments = kUncounted;
    };
    static constexpr std::size_t kBatch = 32;

    [[gnu::always_inline]] void add(const Symbol& s, Use use)
    {
        // Field by field into its place: a Pending made aside and copied would be read back
        // whole before its own stores had landed.
        Pending& p = pending_[pendingSize_++];
        p.text = s.text;
        p.hash = s.hash;
        p.length = s.length;
        p.offset = s.offset;
        p.position = s.position;
        p.use = use;
        p.arguments = kUncounted;
        nextCall_ += use == Use::Call;
        names_.prefetch(s.hash);
        if (pendingSize_ == kBatch)
            resolvePending();
    }

    [[gnu::always_inline]] void call(const Symbol& s) { add(s, Use::Call); }
    void bind(const Symbol& s) { add(s, Use::Binding); }

    void define(const Target& t)
    {
        Symbol s;
        s.text = source_.data() + t.offset;
        s.length = t.length;
        s.position = t.position;
        s.offset = t.offset;
        s.hash = nameHash(s.text, s.length);
        define(s, false);
    }

    // local: a defun of a parameter or local around it, whose parameters only the calls in
    // that binding's scope are checked against.
    void define(const Symbol& s, bool local)
    {
        result_.definitions.push_back(LispDefinition{Text(s.view()), LispLocation{file_, s.position}, s.offset});
        definitionIsLocal_.push_back(local);
        add(s, Use::Definition);
    }

    void resolvePending()
    {
        const std::span<const Pending> batch(pending_.data(), pendingSize_);
        for (const Pending& p : batch)
            names_.prefetchRecord(p.hash);
        for (const Pending& p : batch) {
            const std::size_t record = names_.find(p.text, p.length, p.hash);
            NameHeader& entry = names_.header(record);
            if (p.use == Use::Definition) {
                ++entry.definitions;
                definitionRecords_.push_back(record);
                continue;
            }
            if (p.use == Use::Binding) {
                ++entry.bindings;
                bindings_.push_back(Binding{record, p.offset});
                continue;
            }
            if (p.use == Use::TopLevelAssignment) {
                entry.programGlobal = true;
                continue;
            }
            if (p.use == Use::GlobalAssignment) {
                globalRecords_.push_back(record);
                continue;
            }
            if (entry.result < 0) {
                entry.result = static_cast<std::int32_t>(result_.names.size());
                CalledName name;
                name.name.assign(p.text, p.length);
                name.first = LispLocation{file_, p.position};
                result_.names.push_back(std::move(name));
                nameRecords_.push_back(record);
            }
            ++entry.calls;
            result_.calls.push_back(
                CallSite{static_cast<std::uint32_t>(entry.result), LispLocation{file_, p.position}, p.offset});
            arguments_.push_back(p.arguments);
        }
        pendingSize_ = 0;
    }

    NameTable names_;
    std::vector<std::size_t> nameRecords_;  // the record of each of result_.names
    std::array<Pending, kBatch> pending_;
    std::uint32_t pendingSize_ = 0;
    struct Binding {
        std::size_t record;
        std::uint32_t offset;
    };
    std::vector<Binding> bindings_;  // of the file being read
    std::vector<Frame> frames_;
    std::vector<Function> functions_;             // innermost last
    std::vector<Declared> declaredNames_;         // of the parameter lists of functions_
    Scope declared_;                              // the names of declaredNames_, for their uses
    std::uint32_t entered_ = 0;                   // the first of declaredNames_ not in declared_
    std::vector<Mention> mentions_;               // read in the watched functions open
    std::uint32_t watching_ = 0;                  // the watched functions in functions_
    std::uint64_t localFilter_ = 0;               // the localKey bits of the watched functions' locals
    std::vector<std::size_t> definitionRecords_;  // the name record of each definition
    std::vector<bool> definitionIsLocal_;         // of each definition: a defun of a local
    // A call of a local that a defun in its scope defines, checked against that definition.
    struct LocalCall {
        std::uint32_t call;        // into CheckResult::calls
        std::uint32_t definition;  // into CheckResult::definitions
    };
    std::vector<LocalCall> localCalls_;
    std::uint32_t nextCall_ = 0;              // the index in result_.calls of the next call read
    std::vector<std::uint8_t> arguments_;     // of each call, kept only until the arity check
    std::vector<std::size_t> globalRecords_;  // the name record of each of result_.globals
    std::vector<TextView> sources_;
    Scope scope_;
    LispScanner scanner_;
    std::vector<std::uint32_t> restarts_;  // offsets of the "(" where the reading starts afresh
    std::size_t nextRestart_ = 0;
    std::uint32_t quotes_ = 0;
    std::uint32_t deep_ = 0;         // the lists open beyond kMaxLispDepth
    Mode deepestMode_ = Mode::Code;  // of the deepest list, while deep_ != 0
    std::uint32_t deepestIndex_ = 0;
    std::uint64_t steps_ = 0;  // of the work that grows with the source: tokens, names, places
    std::uint32_t file_ = 0;
    TextView source_;
    std::size_t fileFaults_ = 0;
    bool stopped_ = false;
    std::size_t firstName_ = 0, firstCall_ = 0, firstDefinition_ = 0, firstFault_ = 0, firstUnused_ = 0;
    CheckResult result_;
};

}  // namespace

namespace lisp_detail {

namespace {
thread_local std::uint64_t lastSteps = 0;
}  // namespace

std::uint64_t lastCheckSteps() noexcept
{
    return lastSteps;
}

void setLastCheckSteps(std::uint64_t steps) noexcept
{
    lastSteps = steps;
}

}  // namespace lisp_detail

std::span<const LispFunctionArgument> lispFunctionArguments() noexcept
{
    static const auto table = [] {
        std::array<LispFunctionArgument, std::size(kSpecialNames) - kFirstFunctionTaking> rows{};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SpecialName& special = kSpecialNames[kFirstFunctionTaking + i];
            rows[i] = LispFunctionArgument{special.name, special.argument, special.form == Form::TakesCallbacks};
        }
        return rows;
    }();
    return table;
}

CheckResult checkLispSources(std::span<const TextView> sources)
{
    Checker checker;
    for (std::size_t i = 0; i < sources.size(); ++i)
        checker.read(static_cast<std::uint32_t>(i), sources[i]);
    return checker.finish();
}

std::vector<NameGroup> groupCalledNames(const std::vector<CalledName>& names, const LineList& nanoCad,
                                        const LineList& bricsCad)
{
    const FoldedNameSet inNanoCad(nanoCad);
    const FoldedNameSet inBricsCad(bricsCad);
    std::vector<NameGroup> groups;
    groups.reserve(names.size());
    for (const CalledName& name : names) {
        if (name.defined) {
            groups.push_back(NameGroup::Own);
            continue;
        }
        const bool n = inNanoCad.contains(name.name);
        const bool b = inBricsCad.contains(name.name);
        // A name in neither list that a function of the program binds is that binding,
        // seen through dynamic scope.
        groups.push_back(n && b           ? NameGroup::Both
                             : n          ? NameGroup::NanoCadOnly
                             : b          ? NameGroup::BricsCadOnly
                             : name.bound ? NameGroup::Own
                                          : NameGroup::Neither);
    }
    return groups;
}

}  // namespace vantrel
