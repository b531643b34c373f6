// The vla- functions of an object model: each member's form, gathered by name.

#include <algorithm>
#include <unordered_map>

#include "vantrel/text/folded_names.h"
#include "vantrel/typelib/object_model.h"

namespace vantrel::typelib {
namespace {

char16_t lowerAscii(char16_t c) noexcept
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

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

struct Argument {
    TextView name;
    bool optional = false;
    bool out = false;
};

VlaForm form(TextView function, const std::vector<Argument>& arguments)
{
    VlaForm f;
    f.signature = u"(" + Text(function) + u" Object";
    f.least = 1;
    f.most = 1;
    for (const Argument& a : arguments) {
        f.signature += u' ';
        if (a.optional)
            f.signature += u'[';
        if (a.out) {
            f.signature += u'\'';
            f.outArguments.push_back(f.most);
        }
        f.signature += a.name;
        if (a.optional)
            f.signature += u']';
        else
            f.least = f.most + 1;
        ++f.most;
    }
    f.signature += u')';
    return f;
}

class Gathering {
public:
    void add(Text name, VlaForm form)
    {
        const auto [at, first] = index_.try_emplace(name, functions_.size());
        if (first)
            functions_.push_back({std::move(name), {}});
        auto& forms = functions_[at->second].forms;
        for (const VlaForm& f : forms)
            if (f.signature == form.signature)
                return;
        forms.push_back(std::move(form));
    }

    std::vector<VlaFunction> take()
    {
        std::sort(functions_.begin(), functions_.end(),
                  [](const VlaFunction& a, const VlaFunction& b) { return foldedNameLess(a.name, b.name); });
        return std::move(functions_);
    }

private:
    struct Hash {
        std::size_t operator()(const Text& t) const noexcept
        {
            return static_cast<std::size_t>(foldedNameHash(t, runFoldedNameKey()));
        }
    };
    struct Equal {
        bool operator()(const Text& a, const Text& b) const noexcept { return foldedNamesEqual(a, b); }
    };
    std::vector<VlaFunction> functions_;
    std::unordered_map<Text, std::size_t, Hash, Equal> index_;
};

// An argument's name: the parameter's own, else the property's for a put's value, else
// its position's.
Text argumentName(const Function& function, std::size_t p)
{
    if (!function.parameters[p].name.empty())
        return function.parameters[p].name;
    if (function.invoke != InvokeKind::method && p + 1 == function.parameters.size())
        return function.name;
    const std::string n = "Argument" + std::to_string(p + 1);
    return Text(n.begin(), n.end());
}

}  // namespace

bool foldedNameLess(TextView a, TextView b) noexcept
{
    const int folded = foldedCompare(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

bool VlaFunction::accepts(std::uint32_t arguments) const noexcept
{
    for (const VlaForm& f : forms)
        if (f.least <= arguments && arguments <= f.most)
            return true;
    return false;
}

Text VlaFunction::counts() const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const VlaForm& f : forms)
        ranges.emplace_back(f.least, f.most);
    std::sort(ranges.begin(), ranges.end());
    Text out;
    const auto append = [&out](std::uint32_t from, std::uint32_t to) {
        std::string part = std::to_string(from);
        if (to != from)
            part += "-" + std::to_string(to);
        if (!out.empty())
            out += u',';
        out.append(part.begin(), part.end());
    };
    std::uint32_t from = ranges.front().first;
    std::uint32_t to = ranges.front().second;
    for (const auto& [least, most] : ranges) {
        if (least > to + 1) {
            append(from, to);
            from = least;
        }
        to = std::max(to, most);
    }
    append(from, to);
    return out;
}

const VlaFunction* VlaCatalogue::find(TextView name) const noexcept
{
    const auto at = std::lower_bound(functions.begin(), functions.end(), name,
                                     [](const VlaFunction& f, TextView n) { return foldedCompare(f.name, n) < 0; });
    return at != functions.end() && foldedCompare(at->name, name) == 0 ? &*at : nullptr;
}

VlaCatalogue vlaCatalogue(const ObjectModel& model)
{
    Gathering gathered;
    std::vector<Argument> arguments;
    for (const ModelInterface& m : model.interfaces) {
        if (m.eventSink)
            continue;
        const Interface& face = model.at(m);
        for (const Function& function : face.functions) {
            if ((function.flags & funcflag::restricted) != 0)
                continue;
            std::vector<Text> names;
            arguments.clear();
            for (std::size_t p = 0; p < function.parameters.size(); ++p) {
                const Parameter& parameter = function.parameters[p];
                if ((parameter.flags & param::retval) != 0)
                    continue;
                names.push_back(argumentName(function, p));
            }
            std::size_t n = 0;
            for (const Parameter& parameter : function.parameters) {
                if ((parameter.flags & param::retval) != 0)
                    continue;
                arguments.push_back({names[n++], (parameter.flags & (param::optional | param::hasDefault)) != 0,
                                     (parameter.flags & param::out) != 0});
            }
            const Text prefix = function.invoke == InvokeKind::method ? u"vla-"
                : function.invoke == InvokeKind::propget              ? u"vla-get-"
                                                                      : u"vla-put-";
            const Text name = prefix + function.name;
            gathered.add(name, form(name, arguments));
        }
        for (const Property& property : face.properties) {
            if ((property.flags & varflag::restricted) != 0)
                continue;
            const Text get = u"vla-get-" + property.name;
            gathered.add(get, form(get, {}));
            if ((property.flags & varflag::readonly) == 0) {
                const Text put = u"vla-put-" + property.name;
                gathered.add(put, form(put, {{property.name}}));
            }
        }
    }
    return {gathered.take()};
}

}  // namespace vantrel::typelib
