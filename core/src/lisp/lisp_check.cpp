#include "vantrel/lisp_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "lisp_scanner.h"
#include "platform/cpu_features.h"
#include "vantrel/folded_names.h"

namespace vantrel {

namespace {

// The check's own hash of a name, alike for names equal ignoring ASCII case (bit 0x20 of
// every unit is left out); eight units a multiply, so that a name of a dozen takes two.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept
{
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#elif defined(_MSC_VER) && defined(_M_X64)
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(a, b, &high);
    return low ^ high;
#else
    // The high half of the 128-bit product from four 32-bit products.
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    const std::uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return (a * b) ^ high;
#endif
}

inline std::uint64_t foldedWord(const char16_t* at) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word & ~std::uint64_t{0x0020002000200020u};
}

[[gnu::always_inline]] inline std::uint64_t checkHash(const char16_t* text, std::size_t n) noexcept
{
    constexpr std::uint64_t k0 = 0xA0761D6478BD642Fu, k1 = 0xE7037ED1A0B428DBu, k2 = 0x8EBC6AF09C88C6E3u;
    std::uint64_t h = n * k2;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = mix(foldedWord(text + i) ^ k0, foldedWord(text + i + 4) ^ k1 ^ h);
    const std::size_t left = n - i;
    std::uint64_t a = 0, b = 0;
    if (left >= 4) {
        a = foldedWord(text + i);
        b = foldedWord(text + n - 4);
    } else if (left != 0) {
        a = (text[i] | std::uint64_t{text[i + left / 2]} << 16 | std::uint64_t{text[n - 1]} << 32) &
            ~std::uint64_t{0x002000200020u};
    }
    h = mix(a ^ k0 ^ left, b ^ k1 ^ h);
    return h == 0 ? 1 : h;
}

// Names equal ignoring ASCII case. Most calls spell a name as its first call did, so the
// units are first compared exactly, four a step, the last four overlapping the others;
// only names of fewer than four units, or that differ, take the unit by unit compare.
inline bool foldedEqual(const char16_t* a, const char16_t* b, std::size_t n) noexcept
{
    if (n >= 4) {
        std::uint64_t x = 0, y = 0, differ = 0;
        for (std::size_t i = 0; i + 4 < n; i += 4) {
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            differ |= x ^ y;
        }
        std::memcpy(&x, a + n - 4, sizeof x);
        std::memcpy(&y, b + n - 4, sizeof y);
        differ |= x ^ y;
        if (differ == 0)
            return true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i] && upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// The forms whose arguments are not all evaluated code, or which take a function by name.
enum class Form : std::uint8_t {
    None,
    Defun,     // name, parameters, body
    Lambda,    // parameters, body
    Setq,      // target, value, target, value...
    Loop,      // foreach, vlax-for: variable, list, body
    Cond,      // clauses
    Quote,     // data
    Function,  // a function: a name or a lambda
    FirstFn,   // the first argument is a function
    SecondFn,  // the second argument is a function
    Member,    // the second argument names a method or property
};

struct SpecialName {
    std::u16string_view name;  // lower case, four units or more
    Form form;
};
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
    {u"mapcar", Form::FirstFn},
    {u"apply", Form::FirstFn},
    {u"vl-some", Form::FirstFn},
    {u"vl-every", Form::FirstFn},
    {u"vl-member-if", Form::FirstFn},
    {u"vl-member-if-not", Form::FirstFn},
    {u"vl-remove-if", Form::FirstFn},
    {u"vl-remove-if-not", Form::FirstFn},
    {u"vl-catch-all-apply", Form::FirstFn},
    {u"vl-sort", Form::SecondFn},
    {u"vl-sort-i", Form::SecondFn},
    {u"vlax-invoke", Form::Member},
    {u"vlax-get", Form::Member},
    {u"vlax-put", Form::Member},
    {u"vlax-get-property", Form::Member},
    {u"vlax-put-property", Form::Member},
    {u"vlax-invoke-method", Form::Member},
};

// The special names by their checkHash, in a table of 256 slots built once: a head that
// is none of them mostly meets an empty slot at once, without a compare.
class SpecialForms {
public:
    SpecialForms() noexcept
    {
        for (std::size_t i = 0; i < std::size(kSpecialNames); ++i) {
            const std::u16string_view name = kSpecialNames[i].name;
            const std::uint64_t hash = checkHash(name.data(), name.size());
            std::size_t at = hash & kMask;
            while (slots_[at].hash != 0)
                at = (at + 1) & kMask;
            slots_[at] = Slot{hash, &kSpecialNames[i]};
        }
    }

    // The form of the head text[0, length), whose checkHash is hash.
    Form find(const char16_t* text, std::uint32_t length, std::uint64_t hash) const noexcept
    {
        for (std::size_t at = hash & kMask; slots_[at].hash != 0; at = (at + 1) & kMask) {
            const SpecialName& special = *slots_[at].name;
            if (slots_[at].hash == hash && special.name.size() == length && sameName(special.name, text))
                return special.form;
        }
        return Form::None;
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

    static constexpr std::size_t kMask = 255;
    struct Slot {
        std::uint64_t hash = 0;  // checkHash is never 0
        const SpecialName* name = nullptr;
    };
    std::array<Slot, kMask + 1> slots_{};
};
static_assert(std::size(kSpecialNames) * 8 <= 256);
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

inline Form specialForm(const char16_t* text, std::uint32_t length, std::uint64_t hash) noexcept
{
    static const SpecialForms forms;
    return forms.find(text, length, hash);
}

// How a list's elements are read.
enum class Mode : std::uint8_t {
    Code,         // an evaluated list: its head is called
    Data,         // quoted: nothing inside is called
    Sequence,     // a cond clause: every element is evaluated, none is called as a head
    Parameters,   // a defun's or lambda's parameter list
    MaybeLambda,  // a quoted list where a function is expected: code when its head is lambda
};

// What one element of a list is.
enum class Role : std::uint8_t {
    Head,
    Code,
    Data,
    DefunName,
    ParameterList,
    Parameter,
    SetqTarget,
    SetqValue,
    LoopVariable,
    Clause,
    FunctionName,   // (function x): x names a function
    FunctionValue,  // 'x names a function, '(lambda ...) is code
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

// 36 bytes: one is pushed for every list.
struct Frame {
    Mode mode = Mode::Code;
    Form form = Form::None;
    bool defineTarget = false;    // a setq value: a lambda here defines target
    bool hasSetqTarget = false;   // a setq: target is the last target read, for the value after it
    std::uint32_t index = 0;      // elements read so far
    std::uint32_t scopeMark = 0;  // the scope to return to when the list closes
    LispPosition open;
    Target target;  // one or the other: a setq's head is not lambda
};

// A name's record in Checker::records_: this header, then the name as first written, padded
// to the header's alignment. The header and the name are read together, mostly from one
// cache line.
struct NameHeader {
    std::uint32_t length = 0;
    std::int32_t result = -1;  // index into CheckResult::names once called
    std::uint32_t calls = 0;
    bool defined = false;
};
constexpr std::size_t recordSize(std::uint32_t length) noexcept
{
    return (sizeof(NameHeader) + length * sizeof(char16_t) + alignof(NameHeader) - 1) / alignof(NameHeader) *
        alignof(NameHeader);
}

class Checker {
public:
    Checker()
    {
        records_.reserve(256 << 10);
        slots_.assign(1024, 0);
        pending_.reserve(kBatch);
    }

    void read(std::uint32_t file, TextView source)
    {
        file_ = file;
        source_ = source;
        // About one call in 24 code units in real programs: room for them up front instead of
        // a copy at every doubling.
        result_.calls.reserve(result_.calls.size() + source.size() / 24);
        lisp_detail::LispScanner reader(
            source.data(), static_cast<std::uint32_t>(std::min<std::size_t>(source.size(), 0xFFFFFFFFu)), 0, 1, 0, 0);
        frames_.clear();
        clearScope();
        quotes_ = 0;
        Code code{*this, reader};
        reader.readCode(code);
        resolvePending();
    }

    CheckResult finish()
    {
        for (std::size_t at = 0; at < records_.size(); at = next(at)) {
            const NameHeader& entry = header(at);
            if (entry.result >= 0) {
                CalledName& name = result_.names[static_cast<std::size_t>(entry.result)];
                name.calls = entry.calls;
                name.defined = entry.defined;
            }
        }
        return std::move(result_);
    }

private:
    // The tokens of one source, as the reader gives them.
    struct Code {
        Checker& checker;
        const lisp_detail::LispScanner& reader;

        void end(LispPosition position)
        {
            if (!checker.frames_.empty())
                checker.fault(position,
                              u"list starting at " + positionText(checker.frames_.front().open) + u" is not closed");
        }
        void unclosedComment(LispPosition position)
        {
            checker.fault(reader.position(), u"comment starting at " + positionText(position) + u" is not closed");
        }
        void quote() { ++checker.quotes_; }
        void open(LispPosition position)
        {
            if (position.column == 1 && !checker.frames_.empty()) {
                checker.fault(position,
                              u"list starting at " + positionText(checker.frames_.front().open) + u" is not closed");
                checker.frames_.clear();
                checker.clearScope();
                checker.quotes_ = 0;
            }
            checker.openList(position);
        }
        void close(LispPosition position)
        {
            checker.quotes_ = 0;
            if (checker.frames_.empty()) {
                checker.fault(position, u"')' without a matching '('");
            } else {
                const Frame& frame = checker.frames_.back();
                if (frame.mode != Mode::Parameters && frame.scopeMark != checker.scope_.size())
                    checker.leaveScope(frame.scopeMark);
                checker.frames_.pop_back();
            }
        }
        void dot() {}
        void string(LispPosition position, bool unterminated)
        {
            if (unterminated)
                checker.fault(reader.position(), u"string starting at " + positionText(position) + u" is not closed");
            checker.atom();
        }
        void number() { checker.atom(); }
        void symbol(std::uint32_t begin, std::uint32_t length, LispPosition position)
        {
            Symbol s;
            s.text = checker.source_.data() + begin;
            s.length = length;
            s.position = position;
            s.offset = begin;
            checker.symbol(s);
        }
    };

    static Text positionText(LispPosition p)
    {
        const std::string text = std::to_string(p.line) + ":" + std::to_string(p.column);
        return Text(text.begin(), text.end());
    }

    void fault(LispPosition position, Text message)
    {
        result_.faults.push_back(LispFault{LispLocation{file_, position}, std::move(message)});
    }

    Role roleOfNext() const noexcept
    {
        if (frames_.empty())
            return Role::Code;
        const Frame& f = frames_.back();
        switch (f.mode) {
        case Mode::Data:
        case Mode::MaybeLambda:
            return Role::Data;
        case Mode::Sequence:
            return Role::Code;
        case Mode::Parameters:
            return Role::Parameter;
        case Mode::Code:
            break;
        }
        const std::uint32_t i = f.index;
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
            return Role::Data;
        case Form::Function:
            return i == 1 ? Role::FunctionName : Role::Code;
        case Form::FirstFn:
            return i == 1 ? Role::FunctionValue : Role::Code;
        case Form::SecondFn:
            return i == 2 ? Role::FunctionValue : Role::Code;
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
        const Role role = roleOfNext();
        const bool quoted = quotes_ != 0;
        quotes_ = 0;
        Frame frame;
        frame.open = position;
        frame.scopeMark = static_cast<std::uint32_t>(scope_.size());
        if (!frames_.empty()) {
            Frame& parent = frames_.back();
            ++parent.index;
            if (role == Role::SetqValue && parent.hasSetqTarget) {
                frame.defineTarget = true;
                frame.target = parent.target;
                parent.hasSetqTarget = false;
            } else if (role == Role::FunctionName && parent.defineTarget) {
                frame.defineTarget = true;
                frame.target = parent.target;
            }
        }
        if (quoted) {
            frame.mode = role == Role::FunctionValue || role == Role::SetqValue ? Mode::MaybeLambda : Mode::Data;
        } else {
            switch (role) {
            case Role::Head:
            case Role::Code:
            case Role::SetqValue:
            case Role::FunctionName:
            case Role::FunctionValue:
                frame.mode = Mode::Code;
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

    void symbol(Symbol& s)
    {
        const Role role = roleOfNext();
        const bool quoted = quotes_ != 0;
        quotes_ = 0;
        if (frames_.empty())
            return;
        Frame& frame = frames_.back();
        if (frame.mode == Mode::MaybeLambda && frame.index == 0) {
            s.hash = checkHash(s.text, s.length);
            if (specialForm(s.text, s.length, s.hash) == Form::Lambda) {
                frame.mode = Mode::Code;
                frame.form = Form::Lambda;
                frame.index = 1;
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
            if (role == Role::FunctionValue) {
                s.hash = checkHash(s.text, s.length);
                if (!isLocal(s))
                    call(s);
            }
            return;
        }
        switch (role) {
        case Role::Head: {
            s.hash = checkHash(s.text, s.length);
            if (isLocal(s))
                return;
            call(s);
            frame.form = specialForm(s.text, s.length, s.hash);
            if (frame.form == Form::Lambda && frame.defineTarget)
                define(frame.target);
            break;
        }
        case Role::FunctionName:
            s.hash = checkHash(s.text, s.length);
            if (!isLocal(s))
                call(s);
            break;
        case Role::DefunName:
            s.hash = checkHash(s.text, s.length);
            define(s);
            break;
        case Role::Parameter:
            if (!(s.length == 1 && s.text[0] == u'/')) {
                s.hash = checkHash(s.text, s.length);
                enterScope(s);
            }
            break;
        case Role::LoopVariable:
            s.hash = checkHash(s.text, s.length);
            enterScope(s);
            break;
        case Role::SetqTarget:
            frame.hasSetqTarget = true;
            frame.defineTarget = false;
            frame.target = Target{s.offset, s.length, s.position};
            break;
        default:
            break;
        }
    }

    // The names in scope, with a filter of their hashes' bits: most calls are of no local,
    // and the filter tells so without a look at the names.
    static std::uint64_t scopeBit(std::uint64_t hash) noexcept { return std::uint64_t{1} << (hash >> 58); }
    void enterScope(const Symbol& s)
    {
        scope_.push_back(s);
        scopeFilter_ |= scopeBit(s.hash);
    }
    void leaveScope(std::uint32_t mark)
    {
        scope_.resize(mark);
        scopeFilter_ = 0;
        for (const Symbol& local : scope_)
            scopeFilter_ |= scopeBit(local.hash);
    }
    void clearScope()
    {
        scope_.clear();
        scopeFilter_ = 0;
    }

    bool isLocal(const Symbol& s) const noexcept
    {
        if ((scopeFilter_ & scopeBit(s.hash)) == 0)
            return false;
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (it->hash == s.hash && foldedNamesEqual(it->view(), s.view()))
                return true;
        return false;
    }

    NameHeader& header(std::size_t at) noexcept
    {
        return *std::launder(reinterpret_cast<NameHeader*>(records_.data() + at));
    }
    const NameHeader& header(std::size_t at) const noexcept
    {
        return *std::launder(reinterpret_cast<const NameHeader*>(records_.data() + at));
    }
    const char16_t* recordText(std::size_t at) const noexcept
    {
        return std::launder(reinterpret_cast<const char16_t*>(records_.data() + at + sizeof(NameHeader)));
    }
    std::size_t next(std::size_t at) const noexcept { return at + recordSize(header(at).length); }

    // The record of s's name, added when new.
    std::size_t find(const Symbol& s)
    {
        const std::uint64_t mask = slots_.size() - 1;
        const std::uint64_t tag = s.hash & kTagMask;
        std::uint64_t at = s.hash & mask;
        for (;;) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0)
                break;
            if ((slot & kTagMask) == tag) {
                const std::size_t record = (slot & ~kTagMask) - 1;
                if (header(record).length == s.length) {
                    const char16_t* text = recordText(record);
                    if (foldedEqual(text, s.text, s.length))
                        return record;
                }
            }
            at = (at + 1) & mask;
        }
        // A copy, kept beside the other names: comparing with the name where it was first
        // written would fetch a far part of the source for every call.
        const std::size_t record = records_.size();
        records_.resize(record + recordSize(s.length));
        NameHeader entry;
        entry.length = s.length;
        new (records_.data() + record) NameHeader(entry);
        std::memcpy(records_.data() + record + sizeof(NameHeader), s.text, s.length * sizeof(char16_t));
        slots_[at] = tag | (record + 1);
        if (++names_ * 2 > slots_.size())
            grow();
        return record;
    }

    void grow()
    {
        slots_.assign(slots_.size() * 2, 0);
        const std::uint64_t mask = slots_.size() - 1;
        for (std::size_t record = 0; record < records_.size(); record = next(record)) {
            const std::uint64_t hash = checkHash(recordText(record), header(record).length);
            std::uint64_t at = hash & mask;
            while (slots_[at] != 0)
                at = (at + 1) & mask;
            slots_[at] = (hash & kTagMask) | (record + 1);
        }
    }

    // Calls and definitions wait in pending_ for their names' records, looked up kBatch at a
    // time: the slots and records of a batch are fetched together rather than one miss after
    // another. Nothing read meanwhile depends on a record.
    struct Pending {
        const char16_t* text = nullptr;
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
        std::uint32_t offset = 0;
        LispPosition position;
        bool definition = false;
    };
    static constexpr std::size_t kBatch = 32;

    void call(const Symbol& s)
    {
        pending_.push_back(Pending{s.text, s.hash, s.length, s.offset, s.position, false});
        VANTREL_PREFETCH(slots_.data() + (s.hash & (slots_.size() - 1)));
        if (pending_.size() == kBatch)
            resolvePending();
    }

    void define(const Target& t)
    {
        Symbol s;
        s.text = source_.data() + t.offset;
        s.length = t.length;
        s.position = t.position;
        s.offset = t.offset;
        define(s);
    }

    void define(const Symbol& s)
    {
        const std::uint64_t hash = s.hash == 0 ? checkHash(s.text, s.length) : s.hash;
        result_.definitions.push_back(LispDefinition{Text(s.view()), LispLocation{file_, s.position}});
        pending_.push_back(Pending{s.text, hash, s.length, s.offset, s.position, true});
        VANTREL_PREFETCH(slots_.data() + (hash & (slots_.size() - 1)));
        if (pending_.size() == kBatch)
            resolvePending();
    }

    void resolvePending()
    {
        const std::uint64_t mask = slots_.size() - 1;
        for (const Pending& p : pending_) {
            const std::uint64_t slot = slots_[p.hash & mask];
            if (slot != 0 && (slot & kTagMask) == (p.hash & kTagMask))
                VANTREL_PREFETCH(records_.data() + (slot & ~kTagMask) - 1);
        }
        for (const Pending& p : pending_) {
            Symbol s;
            s.text = p.text;
            s.length = p.length;
            s.hash = p.hash;
            NameHeader& entry = header(find(s));
            if (p.definition) {
                entry.defined = true;
                continue;
            }
            if (entry.result < 0) {
                entry.result = static_cast<std::int32_t>(result_.names.size());
                CalledName name;
                name.name.assign(p.text, p.length);
                name.first = LispLocation{file_, p.position};
                result_.names.push_back(std::move(name));
            }
            ++entry.calls;
            result_.calls.push_back(
                CallSite{static_cast<std::uint32_t>(entry.result), LispLocation{file_, p.position}, p.offset});
        }
        pending_.clear();
    }

    // The records of the names, one after another.
    std::vector<std::byte> records_;
    std::size_t names_ = 0;
    // The high bits of the name's hash above kRecordBits and its record's offset + 1; 0 when
    // empty. A power of two long, at most half full; the hash's bits rule out almost every
    // other name before its record is read.
    static constexpr unsigned kRecordBits = 40;
    static constexpr std::uint64_t kTagMask = ~((std::uint64_t{1} << kRecordBits) - 1);
    std::vector<std::uint64_t> slots_;
    std::vector<Pending> pending_;
    std::vector<Frame> frames_;
    std::vector<Symbol> scope_;
    std::uint64_t scopeFilter_ = 0;
    std::uint32_t quotes_ = 0;
    std::uint32_t file_ = 0;
    TextView source_;
    CheckResult result_;
};

}  // namespace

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
        groups.push_back(n && b  ? NameGroup::Both
                             : n ? NameGroup::NanoCadOnly
                             : b ? NameGroup::BricsCadOnly
                                 : NameGroup::Neither);
    }
    return groups;
}

}  // namespace vantrel
