#include "vantrel/lisp_check.h"

#include <algorithm>
#include <string>

namespace vantrel {

namespace {

constexpr char16_t foldAscii(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// The forms whose arguments are not all evaluated code, or which take a function by name.
enum class Form : std::uint8_t {
    None,
    Defun,      // name, parameters, body
    Lambda,     // parameters, body
    Setq,       // target, value, target, value...
    Loop,       // foreach, vlax-for: variable, list, body
    Cond,       // clauses
    Quote,      // data
    Function,   // a function: a name or a lambda
    FirstFn,    // the first argument is a function
    SecondFn,   // the second argument is a function
    Member,     // the second argument names a method or property
};

struct SpecialName {
    std::u16string_view name;  // upper case
    Form form;
};
constexpr SpecialName kSpecialNames[] = {
    {u"DEFUN", Form::Defun},
    {u"DEFUN-Q", Form::Defun},
    {u"LAMBDA", Form::Lambda},
    {u"SETQ", Form::Setq},
    {u"FOREACH", Form::Loop},
    {u"VLAX-FOR", Form::Loop},
    {u"COND", Form::Cond},
    {u"QUOTE", Form::Quote},
    {u"FUNCTION", Form::Function},
    {u"MAPCAR", Form::FirstFn},
    {u"APPLY", Form::FirstFn},
    {u"VL-SOME", Form::FirstFn},
    {u"VL-EVERY", Form::FirstFn},
    {u"VL-MEMBER-IF", Form::FirstFn},
    {u"VL-MEMBER-IF-NOT", Form::FirstFn},
    {u"VL-REMOVE-IF", Form::FirstFn},
    {u"VL-REMOVE-IF-NOT", Form::FirstFn},
    {u"VL-CATCH-ALL-APPLY", Form::FirstFn},
    {u"VL-SORT", Form::SecondFn},
    {u"VL-SORT-I", Form::SecondFn},
    {u"VLAX-INVOKE", Form::Member},
    {u"VLAX-GET", Form::Member},
    {u"VLAX-PUT", Form::Member},
    {u"VLAX-GET-PROPERTY", Form::Member},
    {u"VLAX-PUT-PROPERTY", Form::Member},
    {u"VLAX-INVOKE-METHOD", Form::Member},
};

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
    Target target;                // one or the other: a setq's head is not lambda
};

// Twenty bytes a name, so that the few thousand names a program calls stay in the cache.
struct NameEntry {
    std::uint32_t text = 0;    // where the name starts in Checker::nameText_
    std::uint32_t length = 0;
    std::int32_t result = -1;  // index into CheckResult::names once called
    std::uint32_t calls = 0;
    Form form = Form::None;
    bool defined = false;
};

class Checker {
public:
    Checker()
    {
        entries_.reserve(1024);
        slots_.assign(1024, 0);
        for (const SpecialName& special : kSpecialNames) {
            Symbol s;
            s.text = special.name.data();
            s.length = static_cast<std::uint32_t>(special.name.size());
            s.hash = foldedNameHash(special.name);
            entries_[find(s)].form = special.form;
        }
    }

    void read(std::uint32_t file, TextView source)
    {
        file_ = file;
        source_ = source;
        // About one call in 24 code units in real programs: room for them up front instead of
        // a copy at every doubling.
        result_.calls.reserve(result_.calls.size() + source.size() / 24);
        LispReader reader(source);
        frames_.clear();
        scope_.clear();
        quotes_ = 0;
        for (;;) {
            const LispToken token = reader.nextCode();
            switch (token.kind) {
            case LispTokenKind::End:
                if (!frames_.empty())
                    fault(token.position, u"list starting at " + positionText(frames_.front().open) + u" is not closed");
                return;
            case LispTokenKind::Blank:
            case LispTokenKind::Comment:
                break;
            case LispTokenKind::BlockComment:
                if (token.unterminated)
                    fault(reader.position(), u"comment starting at " + positionText(token.position) + u" is not closed");
                break;
            case LispTokenKind::Quote:
                ++quotes_;
                break;
            case LispTokenKind::Open:
                if (token.position.column == 1 && !frames_.empty()) {
                    fault(token.position, u"list starting at " + positionText(frames_.front().open) + u" is not closed");
                    frames_.clear();
                    scope_.clear();
                    quotes_ = 0;
                }
                openList(token.position);
                break;
            case LispTokenKind::Close:
                quotes_ = 0;
                if (frames_.empty()) {
                    fault(token.position, u"')' without a matching '('");
                } else {
                    scope_.resize(frames_.back().mode == Mode::Parameters ? scope_.size() : frames_.back().scopeMark);
                    frames_.pop_back();
                }
                break;
            case LispTokenKind::Dot:
                break;
            case LispTokenKind::String:
                if (token.unterminated)
                    fault(reader.position(), u"string starting at " + positionText(token.position) + u" is not closed");
                atom();
                break;
            case LispTokenKind::Number:
                atom();
                break;
            case LispTokenKind::Symbol: {
                Symbol s;
                s.text = source.data() + token.begin;
                s.length = token.length;
                s.position = token.position;
                s.offset = token.begin;
                symbol(s);
                break;
            }
            }
        }
    }

    CheckResult finish()
    {
        for (const NameEntry& entry : entries_) {
            if (entry.result >= 0) {
                CalledName& name = result_.names[static_cast<std::size_t>(entry.result)];
                name.calls = entry.calls;
                name.defined = entry.defined;
            }
        }
        return std::move(result_);
    }

private:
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
            s.hash = foldedNameHash(s.view());
            NameEntry& entry = entries_[find(s)];
            if (entry.form == Form::Lambda) {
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
                s.hash = foldedNameHash(s.view());
                if (!isLocal(s))
                    call(s);
            }
            return;
        }
        switch (role) {
        case Role::Head: {
            s.hash = foldedNameHash(s.view());
            if (isLocal(s))
                return;
            const std::size_t at = call(s);
            frame.form = entries_[at].form;
            if (frame.form == Form::Lambda && frame.defineTarget)
                define(frame.target);
            break;
        }
        case Role::FunctionName:
            s.hash = foldedNameHash(s.view());
            if (!isLocal(s))
                call(s);
            break;
        case Role::DefunName:
            s.hash = foldedNameHash(s.view());
            define(s);
            break;
        case Role::Parameter:
            if (!(s.length == 1 && s.text[0] == u'/')) {
                s.hash = foldedNameHash(s.view());
                scope_.push_back(s);
            }
            break;
        case Role::LoopVariable:
            s.hash = foldedNameHash(s.view());
            scope_.push_back(s);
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

    bool isLocal(const Symbol& s) const noexcept
    {
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (it->hash == s.hash && foldedNamesEqual(it->view(), s.view()))
                return true;
        return false;
    }

    // The entry of s's name, added when new.
    std::size_t find(const Symbol& s)
    {
        const std::uint64_t mask = slots_.size() - 1;
        const std::uint64_t tag = s.hash >> 32 << 32;
        std::uint64_t at = s.hash & mask;
        for (;;) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0)
                break;
            if ((slot & 0xFFFFFFFF00000000u) == tag) {
                const NameEntry& entry = entries_[(slot & 0xFFFFFFFFu) - 1];
                if (foldedNamesEqual(TextView(nameText_.data() + entry.text, entry.length), s.view()))
                    return (slot & 0xFFFFFFFFu) - 1;
            }
            at = (at + 1) & mask;
        }
        NameEntry entry;
        // A copy, kept beside the other names: comparing with the name where it was first
        // written would fetch a far part of the source for every call.
        entry.text = static_cast<std::uint32_t>(nameText_.size());
        nameText_.append(s.text, s.length);
        entry.length = s.length;
        entries_.push_back(entry);
        slots_[at] = tag | entries_.size();
        if (entries_.size() * 2 > slots_.size())
            grow();
        return entries_.size() - 1;
    }

    void grow()
    {
        slots_.assign(slots_.size() * 2, 0);
        const std::uint64_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::uint64_t hash = foldedNameHash(TextView(nameText_.data() + entries_[i].text, entries_[i].length));
            std::uint64_t at = hash & mask;
            while (slots_[at] != 0)
                at = (at + 1) & mask;
            slots_[at] = (hash >> 32 << 32) | (i + 1);
        }
    }

    std::size_t call(const Symbol& s)
    {
        const std::size_t at = find(s);
        NameEntry& entry = entries_[at];
        if (entry.result < 0) {
            entry.result = static_cast<std::int32_t>(result_.names.size());
            CalledName name;
            name.name.assign(s.text, s.length);
            name.first = LispLocation{file_, s.position};
            result_.names.push_back(std::move(name));
        }
        ++entry.calls;
        result_.calls.push_back(CallSite{static_cast<std::uint32_t>(entry.result), LispLocation{file_, s.position}, s.offset});
        return at;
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
        Symbol hashed = s;
        if (hashed.hash == 0)
            hashed.hash = foldedNameHash(s.view());
        entries_[find(hashed)].defined = true;
        result_.definitions.push_back(LispDefinition{Text(s.view()), LispLocation{file_, s.position}});
    }

    std::vector<NameEntry> entries_;
    Text nameText_;
    // The high half of the name's hash and its entry's index + 1; 0 when empty. A power of
    // two long, at most half full; the hash's half rules out almost every other name before
    // its entry is read.
    std::vector<std::uint64_t> slots_;
    std::vector<Frame> frames_;
    std::vector<Symbol> scope_;
    std::uint32_t quotes_ = 0;
    std::uint32_t file_ = 0;
    TextView source_;
    CheckResult result_;
};

}  // namespace

bool foldedNamesEqual(TextView a, TextView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

CheckResult checkLispSources(std::span<const TextView> sources)
{
    Checker checker;
    for (std::size_t i = 0; i < sources.size(); ++i)
        checker.read(static_cast<std::uint32_t>(i), sources[i]);
    return checker.finish();
}

FoldedNameSet::FoldedNameSet(const LineList& names) : names_(names)
{
    std::size_t size = 16;
    while (size < names.size() * 2)
        size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TextView name = names[i];
        std::uint64_t at = foldedNameHash(name) & mask_;
        bool present = false;
        while (slots_[at] != 0) {
            if (foldedNamesEqual(names[slots_[at] - 1], name)) {
                present = true;
                break;
            }
            at = (at + 1) & mask_;
        }
        if (!present)
            slots_[at] = static_cast<std::uint32_t>(i + 1);
    }
}

bool FoldedNameSet::contains(TextView name) const noexcept
{
    std::uint64_t at = foldedNameHash(name) & mask_;
    while (slots_[at] != 0) {
        if (foldedNamesEqual(names_[slots_[at] - 1], name))
            return true;
        at = (at + 1) & mask_;
    }
    return false;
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
        groups.push_back(n && b ? NameGroup::Both : n ? NameGroup::NanoCadOnly : b ? NameGroup::BricsCadOnly : NameGroup::Neither);
    }
    return groups;
}

}  // namespace vantrel
