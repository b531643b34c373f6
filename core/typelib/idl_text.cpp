// An object model as IDL, and its vla- functions as lines.

#include <algorithm>
#include <cstdio>
#include <set>

#include "vantrel/typelib/model_text.h"

namespace vantrel::typelib {
namespace {

// Writes one line at a time, names kept on their line.
class Writer {
public:
    // Narrow text goes in unchanged, line breaks and tabs included, so layout is written through
    // this overload and names through the wide one, which replaces control characters.
    Writer& operator<<(std::string_view ascii)
    {
        out_.append(ascii.begin(), ascii.end());
        return *this;
    }
    Writer& operator<<(TextView name)
    {
        const std::size_t at = out_.size();
        out_ += name;
        for (std::size_t i = at; i < out_.size(); ++i)
            if (out_[i] < u' ')
                out_[i] = u'\uFFFD';
        return *this;
    }
    Writer& operator<<(const Text& name) { return *this << TextView(name); }
    Writer& operator<<(const char16_t* name) { return *this << TextView(name); }

    // A quoted string: '"' and '\' escaped.
    void quoted(TextView text)
    {
        *this << "\"";
        // Each character goes through the wide overload, so a control character inside the quotes
        // is replaced too; the escaping backslash is added directly before it. The text a"b comes
        // out as "a\"b".
        for (const char16_t c : text) {
            if (c == u'"' || c == u'\\')
                out_ += u'\\';
            const char16_t one[2] = {c, 0};
            *this << TextView(one, 1);
        }
        *this << "\"";
    }

    // Moves the text out, so this is the last call on a writer.
    Text take() { return std::move(out_); }

private:
    Text out_;
};

// The value is padded to eight digits, so 5 gives 0x00000005. Ten characters and the terminator
// fit the buffer.
std::string hex(std::uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%08X", value);
    return digits;
}

// Cuts the first and last character, the braces, from guidText's 38 and leaves 36.
Text uuid(const Guid& guid)
{
    const Text braced = guidText(guid);
    return braced.substr(1, braced.size() - 2);
}

// "[a, b, c]" of the attributes that are there; nothing when none is.
class Attributes {
public:
    // Keeps a reference and writes straight into the writer, so an attribute list must be closed
    // before other text is written.
    explicit Attributes(Writer& w) : w_(w) {}
    // Writes the opening bracket or the separator at once, then hands back the writer for the
    // attribute's own text. Call it only when an attribute surely follows, or the list is left
    // with a dangling comma or bracket.
    Writer& next()
    {
        w_ << (first_ ? "[" : ", ");
        first_ = false;
        return w_;
    }
    void help(const Text& text)
    {
        if (!text.empty()) {
            next() << "helpstring(";
            w_.quoted(text);
            w_ << ")";
        }
    }
    // With no attribute written, nothing is output, not even the text in after, and false tells
    // the caller to supply its own line end where one is needed.
    bool close(std::string_view after)
    {
        if (first_)
            return false;
        w_ << "]" << after;
        return true;
    }

private:
    Writer& w_;
    bool first_ = true;
};

void typeAttributes(Writer& w, std::string_view indent, bool hasGuid, const Guid& guid, std::uint16_t major,
                    std::uint16_t minor, const Text& help, std::uint16_t flags, bool coclass)
{
    // The indent goes out before it is known whether an attribute follows. The line is therefore
    // ended in either case below, so that the declaration starts on a fresh line.
    w << indent;
    Attributes a(w);
    if (hasGuid)
        a.next() << "uuid(" << uuid(guid) << ")";
    // Version 0.0 counts as no version; the coclass caller passes 0, 0 to leave it out.
    if (major != 0 || minor != 0)
        a.next() << "version(" << std::to_string(major) << "." << std::to_string(minor) << ")";
    a.help(help);
    struct Flag {
        std::uint16_t bit;
        const char* name;
    };
    static constexpr Flag kFlags[] = {{typeflag::kAppObject, "appobject"},
                                      {typeflag::kHidden, "hidden"},
                                      {typeflag::kDual, "dual"},
                                      {typeflag::kNonExtensible, "nonextensible"},
                                      {typeflag::kOleAutomation, "oleautomation"},
                                      {typeflag::kRestricted, "restricted"}};
    for (const Flag& f : kFlags)
        if ((flags & f.bit) != 0)
            a.next() << f.name;
    // Here a missing bit yields the attribute, so only coclasses may be tested: an interface
    // without the bit would otherwise be called noncreatable.
    if (coclass && (flags & typeflag::kCanCreate) == 0)
        a.next() << "noncreatable";
    if (!a.close("\n"))
        w << "\n";
}

// The library's own name wins. Otherwise the last parameter of a propput or propputref is rhs and
// the others are numbered from 1: a propput with two unnamed parameters gets arg1 and rhs.
Text parameterName(const Function& function, std::size_t p)
{
    if (!function.parameters[p].name.empty())
        return function.parameters[p].name;
    if (function.invoke != InvokeKind::method && function.invoke != InvokeKind::propget &&
        p + 1 == function.parameters.size())
        return u"rhs";
    const std::string n = "arg" + std::to_string(p + 1);
    return Text(n.begin(), n.end());
}

void writeFunction(Writer& w, const TypeLibrary& library, const Function& function)
{
    w << "        ";
    Attributes a(w);
    a.next() << "id(" << hex(static_cast<std::uint32_t>(function.id)) << ")";
    // Indexed by InvokeKind's values 1, 2, 4 and 8, hence the gaps. A method finds a null entry
    // and gets no attribute; a value above 8 would read past the table.
    static constexpr const char* kInvoke[] = {nullptr, nullptr, "propget", nullptr,     "propput",
                                              nullptr, nullptr, nullptr,   "propputref"};
    if (const char* invoke = kInvoke[static_cast<int>(function.invoke)])
        a.next() << invoke;
    if ((function.flags & funcflag::kRestricted) != 0)
        a.next() << "restricted";
    if ((function.flags & funcflag::kHidden) != 0)
        a.next() << "hidden";
    a.help(function.help);
    // The id is written for every function, so the list is never empty and the result of close can
    // be ignored.
    a.close("\n");
    w << "        " << typeText(library, function.result) << " " << function.name << "(";
    for (std::size_t p = 0; p < function.parameters.size(); ++p) {
        const Parameter& parameter = function.parameters[p];
        if (p != 0)
            w << ", ";
        // Each parameter has its own list. Closing it with a space puts that space only after a
        // bracket, so a parameter without attributes starts directly with its type.
        Attributes pa(w);
        static constexpr std::pair<std::uint16_t, const char*> kFlags[] = {{param::kIn, "in"},
                                                                           {param::kOut, "out"},
                                                                           {param::kLcid, "lcid"},
                                                                           {param::kRetval, "retval"},
                                                                           {param::kOptional, "optional"}};
        for (const auto& [bit, name] : kFlags)
            if ((parameter.flags & bit) != 0)
                pa.next() << name;
        // The default is already in IDL spelling, with quotes around a string, so it is not passed
        // through quoted, which would escape it again.
        if ((parameter.flags & param::kHasDefault) != 0 && !parameter.defaultValue.empty())
            pa.next() << "defaultvalue(" << parameter.defaultValue << ")";
        pa.close(" ");
        w << typeText(library, parameter.type) << " " << parameterName(function, p);
    }
    w << ");\n";
}

// The dual bit is masked out unless the interface's kind is dual, so the attribute agrees with the
// kind the reader settled on and not just with the stored flags.
void writeInterface(Writer& w, const TypeLibrary& library, const Interface& face)
{
    typeAttributes(w, "    ", face.hasGuid, face.guid, face.majorVersion, face.minorVersion, face.help,
                   static_cast<std::uint16_t>(face.flags & ~(face.kind == InterfaceKind::dual ? 0 : typeflag::kDual)),
                   false);
    w << (face.kind == InterfaceKind::dispinterface ? "    dispinterface " : "    interface ") << face.name;
    // A dispinterface is written without its base even when it has one recorded.
    if (face.hasBase && face.kind != InterfaceKind::dispinterface)
        w << " : " << typeText(library, face.base.name);
    w << "\n    {\n";
    // Only a dispinterface gets the two section headings, and it gets both even when a section is
    // empty.
    const bool sections = face.kind == InterfaceKind::dispinterface;
    if (sections)
        w << "    properties:\n";
    for (const Property& property : face.properties) {
        w << "        ";
        Attributes a(w);
        a.next() << "id(" << hex(static_cast<std::uint32_t>(property.id)) << ")";
        if ((property.flags & varflag::kReadonly) != 0)
            a.next() << "readonly";
        if ((property.flags & varflag::kRestricted) != 0)
            a.next() << "restricted";
        if ((property.flags & varflag::kHidden) != 0)
            a.next() << "hidden";
        a.help(property.help);
        a.close("\n");
        w << "        " << typeText(library, property.type) << " " << property.name << ";\n";
    }
    if (sections)
        w << "    methods:\n";
    for (const Function& function : face.functions)
        writeFunction(w, library, function);
    w << "    };\n\n";
}

}  // namespace

Text idlText(const ObjectModel& model)
{
    Writer w;
    // One flag per interface of each library. The model's list marks those written in full; the
    // others become a comment line further down. The indices in the model must fit its libraries,
    // as they are not checked.
    std::vector<std::vector<bool>> kept(model.libraries.size());
    for (std::size_t l = 0; l < model.libraries.size(); ++l)
        kept[l].assign(model.libraries[l].interfaces.size(), false);
    for (const ModelInterface& m : model.interfaces)
        kept[m.library][m.interface] = true;
    for (std::size_t l = 0; l < model.libraries.size(); ++l) {
        const TypeLibrary& library = model.libraries[l];
        // The library's GUID is always written; with flags 0 and no help text, only the version
        // can follow it.
        typeAttributes(w, "", true, library.guid, library.majorVersion, library.minorVersion, {}, 0, false);
        w << "library " << library.name << "\n{\n";
        // Each imported file is listed once, in order of first use, however many types come from
        // it. The views refer to the library's imports, which stay unchanged meanwhile.
        std::vector<TextView> files;
        for (const ImportedType& imported : library.imports)
            if (std::find(files.begin(), files.end(), TextView(imported.file)) == files.end())
                files.push_back(imported.file);
        for (const TextView file : files) {
            w << "    importlib(";
            w.quoted(file);
            w << ");\n";
        }
        if (!files.empty())
            w << "\n";
        for (std::uint32_t e = 0; e < library.enumerations.size(); ++e) {
            const Enumeration& enumeration = library.enumerations[e];
            w << (enumeration.hidden ? "    [hidden]\n" : "") << "    typedef enum " << enumeration.name << "\n    {\n";
            for (std::size_t c = 0; c < enumeration.constants.size(); ++c) {
                const Constant& constant = enumeration.constants[c];
                // Values are written in decimal with their sign, and the last constant takes no
                // comma.
                w << "        " << constant.name << " = " << std::to_string(constant.value)
                  << (c + 1 < enumeration.constants.size() ? ",\n" : "\n");
            }
            // The tag above keeps the library's own name, while the typedef takes the written one:
            // a tag __MIDL_x with the alias AcColor ends in "} AcColor;".
            w << "    } " << writtenName(library, e) << ";\n\n";
        }
        for (std::size_t i = 0; i < library.interfaces.size(); ++i) {
            const Interface& face = library.interfaces[i];
            if (kept[l][i])
                writeInterface(w, library, face);
            else
                w << "    // " << (face.kind == InterfaceKind::dispinterface ? "dispinterface " : "interface ")
                  << face.name << " {" << uuid(face.guid) << "}: written above\n\n";
        }
        // A coclass member holds only a type info index, not the kind of interface, so the kinds
        // are looked up here. Interfaces that were only commented above are included, since a
        // coclass may still name them.
        std::set<std::int32_t> dispinterfaces;  // by type info
        for (const Interface& face : library.interfaces)
            if (face.kind == InterfaceKind::dispinterface)
                dispinterfaces.insert(face.typeInfo);
        for (const CoClass& coclass : library.coclasses) {
            typeAttributes(w, "    ", coclass.hasGuid, coclass.guid, 0, 0, coclass.help, coclass.flags, true);
            w << "    coclass " << coclass.name << "\n    {\n";
            for (const CoClassMember& member : coclass.interfaces) {
                w << "        ";
                Attributes a(w);
                if ((member.flags & impltype::kDefault) != 0)
                    a.next() << "default";
                if ((member.flags & impltype::kSource) != 0)
                    a.next() << "source";
                if ((member.flags & impltype::kRestricted) != 0)
                    a.next() << "restricted";
                a.close(" ");
                // A member from another library has the type info -1, is not found in the set and
                // so is written as an interface.
                const bool dispatch = dispinterfaces.count(member.ref.typeInfo) != 0;
                w << (dispatch ? "dispinterface " : "interface ") << typeText(library, member.ref.name) << ";\n";
            }
            w << "    };\n\n";
        }
        w << "};\n\n";
    }
    return w.take();
}

Text vlaText(const VlaCatalogue& catalogue)
{
    Writer w;
    for (const VlaFunction& function : catalogue.functions) {
        w << function.name << "\t" << function.counts() << "\t";
        // The separator goes before every form but the first, so a single form stands alone.
        for (std::size_t f = 0; f < function.forms.size(); ++f)
            w << (f != 0 ? " | " : "") << function.forms[f].signature;
        w << "\n";
    }
    return w.take();
}

}  // namespace vantrel::typelib
