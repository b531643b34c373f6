// The members against another reader's: genidl (mingw-w64-tools) dumps IDL from Wine's real
// type libraries, and for every interface it dumps, the IDL written here has the same
// members in the same order, with the same invoke kinds and the same parameters: names,
// count and in/out/retval/optional flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "vantrel/run_program.h"
#include "vantrel/test_support.h"
#include "vantrel/typelib/model_text.h"
#include "vantrel/typelib/object_model.h"

namespace vantrel::test {
namespace {

// Runs genidl on one installed library per test row, then puts its dump and the text from
// typelib::idlText through the same small parser and compares the results as IdlInterfaces maps.
// parseIdl cuts a text into interface bodies and statements, parseMember reduces a statement to an
// IdlMember, and the helpers above them split on words and brackets. Differences in how the two
// writers spell the same thing are levelled out during parsing, so the test itself needs only
// plain equality. Types are read over and dropped, so they take no part in the comparison.
const std::filesystem::path kWineFolder = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";

struct IdlMember {
    std::string name;
    std::string kind;                     // method, propget, propput, propputref, property
    std::vector<std::string> parameters;  // "name [flags]", a name left out as ""

    bool operator==(const IdlMember&) const = default;
};
using IdlInterfaces = std::map<std::string, std::vector<IdlMember>>;

// GoogleTest finds this by argument-dependent lookup when a comparison fails.
void PrintTo(const IdlMember& m, std::ostream* out)
{
    *out << m.kind << " " << m.name << "(";
    for (const std::string& p : m.parameters)
        *out << "[" << p << "]";
    *out << ")";
}

std::string trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    // Blank text has to be caught here, because substr with a start of npos throws.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool isWord(char c)
{
    // The cast matters because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Steps back over trailing punctuation, then over the word itself: "long *value " gives "value".
// Text without a word gives "".
std::string lastWord(const std::string& s)
{
    std::size_t end = s.size();
    while (end > 0 && !isWord(s[end - 1]))
        --end;
    std::size_t start = end;
    while (start > 0 && isWord(s[start - 1]))
        --start;
    return s.substr(start, end - start);
}

// Parts split at the separator outside () and [].
std::vector<std::string> splitOutside(const std::string& s, char separator)
{
    std::vector<std::string> parts;
    int depth = 0;
    std::string part;
    for (const char c : s) {
        // The separator is tested before the depth changes, which lets takeAttributes split at ']'
        // itself: in "a[1]] x" the first ']' is at depth 1 and is kept, the second is at depth 0
        // and splits.
        if (c == separator && depth == 0) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        depth += (c == '(' || c == '[') - (c == ')' || c == ']');
        part += c;
    }
    // The last part is pushed even when empty, so the result has at least one element;
    // takeAttributes relies on that when it reads element 0.
    parts.push_back(part);
    return parts;
}

// The attribute words of "[a, b(x), c d]": a, b, c, d.
std::set<std::string> attributeWords(const std::string& attributes)
{
    std::set<std::string> words;
    std::string word;
    int depth = 0;
    // The added space ends a word that runs up to the end of the text.
    for (const char c : attributes + " ") {
        depth += (c == '(') - (c == ')');
        if (isWord(c) && depth == 0) {
            word += c;
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

// The attributes at the start of s, taken off it.
std::string takeAttributes(std::string& s)
{
    s = trim(s);
    if (s.empty() || s[0] != '[')
        return "";
    // The first part's length plus one is the index of the closing bracket in s: for "[in] long x"
    // the part is "in" and end is 3.
    const std::size_t end = splitOutside(s.substr(1), ']')[0].size() + 1;
    const std::string attributes = s.substr(1, end - 1);
    // Without a closing bracket end equals s.size(), and the min keeps substr from throwing.
    s = trim(s.substr(std::min(end + 1, s.size())));
    return attributes;
}

// Unnamed parameters: genidl writes argNoN, this IDL rhs or argN.
bool generatedName(const std::string& name)
{
    // At least one digit must follow the prefix, so a parameter really called "arg" or "argNo"
    // keeps its name.
    const auto digitsFrom = [&name](std::size_t at) {
        return name.size() > at && name.find_first_not_of("0123456789", at) == std::string::npos;
    };
    return name == "rhs" || (name.rfind("argNo", 0) == 0 && digitsFrom(5)) ||
        (name.rfind("arg", 0) == 0 && digitsFrom(3));
}

IdlMember parseMember(std::string statement)
{
    // The attributes come off first, since the parenthesis in something like "[id(1)]" would
    // otherwise be taken for the start of the parameter list.
    const std::set<std::string> attributes = attributeWords(takeAttributes(statement));
    IdlMember m;
    const std::size_t open = statement.find('(');
    if (open == std::string::npos) {
        m.name = lastWord(statement);
        m.kind = "property";
        return m;
    }
    m.name = lastWord(statement.substr(0, open));
    m.kind = "method";
    for (const char* kind : {"propget", "propput", "propputref"})
        if (attributes.count(kind) != 0)
            m.kind = kind;
    // The list ends at the last ')', as parameters can hold parentheses of their own.
    const std::string inside = trim(statement.substr(open + 1, statement.rfind(')') - open - 1));
    if (inside.empty() || inside == "void")
        return m;
    for (std::string p : splitOutside(inside, ',')) {
        const std::set<std::string> words = attributeWords(takeAttributes(p));
        // The default must go before lastWord runs, or "long x = 5" would yield "5" as the name.
        p = trim(p.substr(0, p.find('=')));  // genidl's default value
        std::string name = lastWord(p);
        if (generatedName(name))
            name.clear();
        // Flags are appended in a fixed order, so "[out, in]" and "[in, out]" compare equal. A
        // cleared name still gets its flags: "[in] long argNo0" becomes " in".
        for (const char* flag : {"in", "out", "retval"})
            if (words.count(flag) != 0)
                name += std::string(" ") + flag;
        if (words.count("optional") != 0 || words.count("opt") != 0)
            name += " optional";
        m.parameters.push_back(name);
    }
    return m;
}

// The interfaces and dispinterfaces of an IDL text, with their members.
IdlInterfaces parseIdl(std::string text)
{
    for (std::size_t at; (at = text.find("/*")) != std::string::npos;)
        text.erase(at, text.find("*/", at) + 2 - at);
    for (std::size_t at; (at = text.find("//")) != std::string::npos;)
        text.erase(at, text.find('\n', at) - at);
    IdlInterfaces interfaces;
    for (std::size_t at = 0; (at = text.find("interface ", at)) != std::string::npos;) {
        // Inside a longer word the match counts only when "disp" comes right before it, as in
        // "dispinterface".
        if (at > 0 && isWord(text[at - 1]) && text.compare(at - 4, 4, "disp") != 0) {
            at += 10;
            continue;
        }
        std::size_t p = at + 10;
        while (p < text.size() && text[p] == ' ')
            ++p;
        std::size_t end = p;
        while (end < text.size() && isWord(text[end]))
            ++end;
        const std::string name = text.substr(p, end - p);
        // A '{' reached first, past any base interface, marks a definition. A ';' means a forward
        // declaration or a coclass entry, and '(' or '*' a use as a type; these are passed over.
        const std::size_t stop = text.find_first_of(";{(*", end);
        at = end;
        if (stop == std::string::npos || text[stop] != '{')
            continue;
        const std::size_t close = text.find('}', stop);
        // Indexing creates the entry even for an empty body, so an interface without members is
        // still found by the test.
        std::vector<IdlMember>& members = interfaces[name];
        for (std::string statement : splitOutside(text.substr(stop + 1, close - stop - 1), ';')) {
            // A label sticks to the statement after it and would hide the '[' that takeAttributes
            // expects at the start.
            for (const std::string label : {"properties:", "methods:"})
                for (std::size_t l; (l = statement.find(label)) != std::string::npos;)
                    statement.erase(l, label.size());
            if (!trim(statement).empty())
                members.push_back(parseMember(statement));
        }
        // Functions first, then properties, as the library holds them (the IDL written
        // here puts a dispinterface's properties first).
        std::stable_partition(members.begin(), members.end(), [](const IdlMember& m) { return m.kind != "property"; });
        at = close;
    }
    return interfaces;
}

// Writes one member per line, for failure messages where GoogleTest's own container output is cut
// short.
std::string describe(const std::vector<IdlMember>& members)
{
    std::string out;
    for (const IdlMember& m : members) {
        out += "  " + m.kind + " " + m.name + "(";
        for (const std::string& p : m.parameters)
            out += "[" + p + "]";
        out += ")\n";
    }
    return out;
}

class GenidlAgreement : public ::testing::TestWithParam<const char*> {
protected:
    // Only a negative status counts as genidl not running; its exit code for --help is otherwise
    // ignored.
    void SetUp() override
    {
        if (!std::filesystem::exists(kWineFolder / GetParam()))
            VANTREL_SKIP_WITHOUT_PACKAGE("libwine", "no Wine libraries");
        if (runProgram("genidl", {"--help"}).status < 0)
            VANTREL_SKIP_WITHOUT_PACKAGE("mingw-w64-tools", "genidl cannot be run");
    }
};

TEST_P(GenidlAgreement, EveryInterfaceHasTheSameMembers)
{
    // genidl runs inside this directory, so the .idl files collected below come from this run
    // alone.
    TempDir dir;
    const std::filesystem::path file = kWineFolder / GetParam();
    const ProgramRun run = runProgram("genidl", {file.string()}, {.directory = dir.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    IdlInterfaces theirs;
    // One run may leave several .idl files; emplace keeps the first definition of a name that
    // occurs in more than one.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".idl")
            for (auto& [name, members] : parseIdl(fileBytes(entry.path())))
                theirs.emplace(name, std::move(members));
    ASSERT_FALSE(theirs.empty()) << "genidl dumped no interface";

    const typelib::ObjectModel model = typelib::objectModel(
        typelib::readTypeLibraries(fileBytes(file), fromUtf8(GetParam()), "UTF-8", typelib::Parts::members));
    const IdlInterfaces ours = parseIdl(toUtf8(typelib::idlText(model)));
    std::size_t members = 0;
    // The walk goes over genidl's interfaces, so one that only our text has is not reported. A
    // missing one ends the test, because found is dereferenced next, while differing members let
    // it go on.
    for (const auto& [name, theirMembers] : theirs) {
        const auto found = ours.find(name);
        ASSERT_NE(found, ours.end()) << name;
        EXPECT_EQ(found->second, theirMembers) << name << "\nours:\n"
                                               << describe(found->second) << "genidl's:\n"
                                               << describe(theirMembers);
        members += theirMembers.size();
    }
    // Two empty member lists compare equal, so this total catches a parse that found interfaces
    // but no members.
    EXPECT_GT(members, 0u);
}

INSTANTIATE_TEST_SUITE_P(WineLibraries, GenidlAgreement,
                         ::testing::Values("stdole2.tlb", "stdole32.tlb", "mshtml.tlb", "activeds.tlb", "msxml3.dll",
                                           "scrrun.dll", "msxml6.dll", "wshom.ocx", "vbscript.dll"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             // Test names may hold only letters, digits and underscores:
                             // "msxml3.dll" becomes "msxml3_dll".
                             std::string name = row.param;
                             for (char& c : name)
                                 if (!isWord(c))
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vantrel::test
