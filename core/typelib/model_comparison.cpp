// Two object models compared member by member, for porting between CADs.

#include <algorithm>
#include <map>
#include <set>

#include "vantrel/text/error.h"
#include "vantrel/typelib/model_text.h"

namespace vantrel::typelib {
namespace {

// Two object models are compared in both directions, and the differences are written as text with
// counts. Each model becomes a Side, whose constructor flattens functions and properties into one
// sorted map of members with uniform signature texts. compareModels walks each side's own members
// and looks them up in the other side, where the search also follows base interfaces by name, so a
// member that the other model declares in a base still counts as present. Signatures are compared
// only on the walk over the first model.
struct Member {
    Text interfaceName;
    Text name;
    const char* kind;
    Text signature;
};

// Members keyed by folded interface name, folded member name and kind.
using Key = std::tuple<Text, Text, std::string>;
using Members = std::map<Key, Member>;

const char* kindName(InvokeKind kind)
{
    switch (kind) {
    case InvokeKind::propget:
        return "propget";
    case InvokeKind::propput:
        return "propput";
    case InvokeKind::propputref:
        return "propputref";
    default:
        return "method";
    }
}

Text parameterText(std::uint16_t flags, const Text& type)
{
    if ((flags & param::kRetval) != 0)
        return u"[out, retval] " + type;
    if ((flags & param::kOut) != 0)
        return u"[out] " + type;
    return type;
}

Text signature(const TypeLibrary& library, const Function& function)
{
    std::vector<Text> parts;
    for (const Parameter& p : function.parameters)
        parts.push_back(parameterText(p.flags, typeText(library, p.type)));
    const Text result = typeText(library, function.result);
    // A direct result is written as a trailing retval parameter, so a function returning long and
    // one returning HRESULT with a retval parameter of type long* both give ([out, retval] long*).
    if (result != u"HRESULT" && result != u"void")
        parts.push_back(u"[out, retval] " + result + u"*");
    Text out = u"(";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i != 0 ? u", " : u"") + parts[i];
    return out + u")";
}

// Bases deeper than this are not searched: real hierarchies are a few levels deep, and the
// bound keeps a crafted chain of thousands from costing the square of its length.
constexpr std::size_t kDeepestBase = 64;

// One model's interfaces by name, each with its own members.
class Side {
public:
    explicit Side(const ObjectModel& model) : model_(model)
    {
        for (const ModelInterface& m : model.interfaces) {
            const Text owner = lowerText(model.at(m).name);
            // Among interfaces whose names fold to the same text only the first adds members; the
            // later ones are skipped whole.
            if (byName_.try_emplace(owner, &m).second)
                add(owner, m);
        }
    }

    const Members& own() const { return own_; }

    // The member that the interface key's interface has, itself or through its bases.
    const Member* find(const Key& key) const
    {
        Text owner = std::get<0>(key);
        std::vector<Text> chain;
        std::set<Text> visited;
        for (std::size_t depth = 0; depth <= kDeepestBase; ++depth) {
            const auto face = byName_.find(owner);
            if (face == byName_.end())
                return nullptr;
            // Pushed before the cycle test so that the message ends with the repeated name, as in
            // A : B : A.
            chain.push_back(model_.at(*face->second).name);
            if (!visited.insert(owner).second) {
                Text text = u"a cycle of base interfaces: ";
                for (std::size_t i = 0; i < chain.size(); ++i)
                    text += (i != 0 ? u" : " : u"") + chain[i];
                throw Error(std::move(text));
            }
            const auto found = own_.find(Key{owner, std::get<1>(key), std::get<2>(key)});
            if (found != own_.end())
                return &found->second;
            const Interface& i = model_.at(*face->second);
            if (!i.hasBase)
                return nullptr;
            // The base's import index is relative to the library that declares the current
            // interface, so its text must come from that library at each step.
            owner = lowerText(typeText(model_.libraries[face->second->library], i.base.name));
        }
        return nullptr;
    }

private:
    void put(const Text& owner, const Text& interfaceName, const Text& name, const char* kind, Text sig)
    {
        // The key is folded while Member keeps the spelling. The first entry for a key stays, so
        // functions, added before properties, win over a property's accessor of the same name and
        // kind.
        own_.try_emplace(Key{owner, lowerText(name), kind}, Member{interfaceName, name, kind, std::move(sig)});
    }

    void add(const Text& owner, const ModelInterface& m)
    {
        const TypeLibrary& library = model_.libraries[m.library];
        const Interface& face = model_.at(m);
        for (const Function& f : face.functions)
            put(owner, face.name, f.name, kindName(f.invoke), signature(library, f));
        for (const Property& p : face.properties) {
            const Text type = typeText(library, p.type);
            // A property is turned into the accessors it stands for: a writable long gives propget
            // ([out, retval] long*) and propput (long), comparable with accessors declared as
            // functions.
            put(owner, face.name, p.name, "propget", u"([out, retval] " + type + u"*)");
            if ((p.flags & varflag::kReadonly) == 0)
                put(owner, face.name, p.name, "propput", u"(" + type + u")");
        }
    }

    const ObjectModel& model_;
    // Points into the model's interface list, so the model must outlive the Side and that list
    // must not change meanwhile.
    std::map<Text, const ModelInterface*> byName_;
    Members own_;
};

void line(Text& out, std::string_view what, const Member& m)
{
    out.append(what.begin(), what.end());
    out += m.interfaceName + u"." + m.name + u" (";
    out.append(m.kind, m.kind + std::char_traits<char>::length(m.kind));
    out += u")";
}

}  // namespace

ModelComparison compareModels(const ObjectModel& first, const ObjectModel& second)
{
    const Side a(first);
    const Side b(second);
    ModelComparison result;
    Text onlyFirst;
    Text onlySecond;
    Text other;
    for (const auto& [key, member] : a.own()) {
        const Member* found = b.find(key);
        if (found == nullptr) {
            line(onlyFirst, "only in the first: ", member);
            onlyFirst += u"\n";
            ++result.onlyInFirst;
        } else if (found->signature != member.signature) {
            line(other, "other signature: ", member);
            other += u": " + member.signature + u" / " + found->signature + u"\n";
            ++result.otherSignature;
        }
    }
    for (const auto& [key, member] : b.own())
        if (a.find(key) == nullptr) {
            line(onlySecond, "only in the second: ", member);
            onlySecond += u"\n";
            ++result.onlyInSecond;
        }
    result.lines = onlyFirst + onlySecond + other;
    // Names and signatures come from the libraries; control characters in them become U+FFFD,
    // while newlines stay because they separate the lines.
    for (char16_t& c : result.lines)
        if (c < u' ' && c != u'\n')
            c = u'\uFFFD';
    return result;
}

}  // namespace vantrel::typelib
