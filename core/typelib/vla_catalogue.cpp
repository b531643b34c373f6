// The vla- functions of an object model: each member's form, gathered by name.

#include <algorithm>
#include <unordered_map>

#include "vantrel/text/folded_names.h"
#include "vantrel/typelib/object_model.h"

namespace vantrel::typelib {
namespace {

// Folds A to Z only and leaves other code units as they are, with no locale involved, so the order
// is the same on every machine.
char16_t lowerAscii(char16_t c) noexcept
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Compares code units after folding. When one name is a prefix of the other the shorter comes
// first, so vla-get precedes vla-get-Bold. Zero means equal but for ASCII case.
int foldedCompare(TextView a, TextView b) noexcept
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = lowerAscii(a[i]);
        const char16_t y = lowerAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// One form being made: its signature, counts and out arguments, its buffers kept from one
// member to the next.
struct FormBuilder {
    // Complete only between finish and the next start, which overwrites it; Gathering::add
    // therefore stores a copy.
    VlaForm form;

    // Both counts start at 1 because Object is itself an argument.
    void start(TextView function)
    {
        form.signature.clear();
        form.signature += u'(';
        form.signature += function;
        form.signature += u" Object";
        form.least = 1;
        form.most = 1;
        form.outArguments.clear();
    }
    // A required argument raises least to its own position, so optional ones before it must be
    // passed too. For a, [b], c the least and most go from 1,1 to 2,2, then 2,3, then 4,4.
    void add(TextView name, bool optional, bool out)
    {
        form.signature += u' ';
        if (optional)
            form.signature += u'[';
        if (out) {
            form.signature += u'\'';
            // Taken before most grows, so it is the argument's index with Object as 0: the last
            // argument of vla-Next gets 3.
            form.outArguments.push_back(form.most);
        }
        form.signature += name;
        if (optional)
            form.signature += u']';
        else
            form.least = form.most + 1;
        ++form.most;
    }
    void finish() { form.signature += u')'; }
};

// Keeps functions in the order first met, with an index from name to position that ignores case.
// The first spelling met is the one kept.
class Gathering {
public:
    void add(TextView name, const VlaForm& form)
    {
        auto at = index_.find(name);
        if (at == index_.end())
            at = index_.emplace(Text(name), functions_.size()).first;
        // A new name was indexed under the current size, so equality here means its entry has yet
        // to be appended.
        if (at->second == functions_.size())
            functions_.push_back({Text(name), {}});
        auto& forms = functions_[at->second].forms;
        // Interfaces often share a member; an identical signature is stored once, while one that
        // differs, even in an argument's name, becomes another form.
        for (const VlaForm& f : forms)
            if (f.signature == form.signature)
                return;
        forms.push_back(form);
    }

    // The functions in order, each name folded once rather than at every comparison.
    std::vector<VlaFunction> take()
    {
        std::vector<std::pair<Text, std::size_t>> keys;
        keys.reserve(functions_.size());
        for (std::size_t i = 0; i < functions_.size(); ++i) {
            keys.emplace_back(lowerText(functions_[i].name), i);
        }
        // VlaCatalogue::find does a binary search by foldedCompare and depends on this order.
        std::sort(keys.begin(), keys.end());
        std::vector<VlaFunction> sorted;
        sorted.reserve(keys.size());
        for (const auto& [key, i] : keys)
            sorted.push_back(std::move(functions_[i]));
        return sorted;
    }

private:
    // Must fold names the same way as Equal, or two spellings of one name could land in different
    // buckets and become two functions.
    struct Hash {
        using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard's name
        std::size_t operator()(TextView t) const noexcept
        {
            return static_cast<std::size_t>(foldedNameHash(t, runFoldedNameKey()));
        }
    };
    struct Equal {
        using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard's name
        bool operator()(TextView a, TextView b) const noexcept { return foldedNamesEqual(a, b); }
    };
    std::vector<VlaFunction> functions_;
    std::unordered_map<Text, std::size_t, Hash, Equal> index_;
};

// An argument's name: the parameter's own, else the property's for a put's value, else
// its position's.
TextView argumentName(const Function& function, std::size_t p, Text& made)
{
    // The result may be a view into made, so it holds only until made is next changed.
    if (!function.parameters[p].name.empty())
        return function.parameters[p].name;
    if (function.invoke != InvokeKind::method && p + 1 == function.parameters.size())
        return function.name;
    // Counts from 1 without Object: an unnamed second parameter of a method becomes Argument2.
    const std::string n = "Argument" + std::to_string(p + 1);
    made.assign(n.begin(), n.end());
    return made;
}

}  // namespace

// Names equal but for case are ordered by their code units, Bold before bold, so only identical
// names tie.
bool foldedNameLess(TextView a, TextView b) noexcept
{
    const int folded = foldedCompare(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

// The count includes Object. Each form is tried by itself, so with forms taking 2 and 4 to 5
// arguments, 3 is refused.
bool VlaFunction::accepts(std::uint32_t arguments) const noexcept
{
    for (const VlaForm& f : forms)
        if (f.least <= arguments && arguments <= f.most)
            return true;
    return false;
}

// Merges the forms' ranges into text: 1-2, 3-3 and 5-6 give "1-3,5-6". Needs at least one form,
// which Gathering::add gives each function it makes.
Text VlaFunction::counts() const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const VlaForm& f : forms)
        ranges.emplace_back(f.least, f.most);
    std::sort(ranges.begin(), ranges.end());
    Text out;
    const auto number = [&out](std::uint32_t n) {
        const std::string digits = std::to_string(n);
        out.append(digits.begin(), digits.end());
    };
    const auto append = [&](std::uint32_t from, std::uint32_t to) {
        if (!out.empty())
            out += u',';
        number(from);
        if (to != from) {
            out += u'-';
            number(to);
        }
    };
    std::uint32_t from = ranges.front().first;
    std::uint32_t to = ranges.front().second;
    for (const auto& [least, most] : ranges) {
        // The + 1 joins ranges that merely touch: after 1-2, a range from 3 extends it, while one
        // from 5 starts a new one.
        if (least > to + 1) {
            append(from, to);
            from = least;
        }
        // A later range may lie inside the current one, as 2-3 does in 1-5, and must not shorten
        // it.
        to = std::max(to, most);
    }
    // The last range is still open when the loop ends.
    append(from, to);
    return out;
}

// Ignores ASCII case and returns null when there is no such name. The pointer is into functions,
// so it lasts only while that vector is unchanged.
const VlaFunction* VlaCatalogue::find(TextView name) const noexcept
{
    const auto at = std::lower_bound(functions.begin(), functions.end(), name,
                                     [](const VlaFunction& f, TextView n) { return foldedCompare(f.name, n) < 0; });
    return at != functions.end() && foldedCompare(at->name, name) == 0 ? &*at : nullptr;
}

// Builds a form for each unrestricted member of the interfaces that are not event sinks and
// gathers the forms by name, so members of one name on several interfaces end as one function.
VlaCatalogue vlaCatalogue(const ObjectModel& model)
{
    Gathering gathered;
    FormBuilder builder;
    Text name;
    Text made;
    for (const ModelInterface& m : model.interfaces) {
        if (m.eventSink)
            continue;
        const Interface& face = model.at(m);
        for (const Function& function : face.functions) {
            if ((function.flags & funcflag::kRestricted) != 0)
                continue;
            // Any kind other than method and propget gets the put prefix.
            name.assign(function.invoke == InvokeKind::method        ? u"vla-"
                            : function.invoke == InvokeKind::propget ? u"vla-get-"
                                                                     : u"vla-put-");
            name += function.name;
            builder.start(name);
            for (std::size_t p = 0; p < function.parameters.size(); ++p) {
                const std::uint16_t flags = function.parameters[p].flags;
                // A retval parameter is the call's result, not an argument, so it adds nothing to
                // the signature or the counts. A default value makes an argument optional just as
                // the optional flag does.
                if ((flags & param::kRetval) == 0)
                    builder.add(argumentName(function, p, made), (flags & (param::kOptional | param::kHasDefault)) != 0,
                                (flags & param::kOut) != 0);
            }
            builder.finish();
            gathered.add(name, builder.form);
        }
        for (const Property& property : face.properties) {
            if ((property.flags & varflag::kRestricted) != 0)
                continue;
            name.assign(u"vla-get-");
            name += property.name;
            builder.start(name);
            builder.finish();
            gathered.add(name, builder.form);
            // A property gives a get form of 1 argument and, unless read-only, a put form of 2
            // whose value is named after the property.
            if ((property.flags & varflag::kReadonly) == 0) {
                name.assign(u"vla-put-");
                name += property.name;
                builder.start(name);
                builder.add(property.name, false, false);
                builder.finish();
                gathered.add(name, builder.form);
            }
        }
    }
    return {gathered.take()};
}

}  // namespace vantrel::typelib
