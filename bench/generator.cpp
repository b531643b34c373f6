/*
 * Builds synthetic function lists, a constants file and a LISP program in memory, then writes them
 * out as test input. Random choices come from an Rng seeded by the caller, so both the seed and
 * the order of draws decide the bytes: adding, dropping or swapping a draw changes everything
 * generated after it. Names are put together from a prefix and words, and separate functions wrap
 * them in the layout of each list file. For the LISP set, two overlapping lists are made first,
 * and the program is then written from those same lists so that its calls match them.
 */
#include "generator.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vantrel::bench {

namespace {

// Words of the CAD object model. None holds "GET" or "XYZZY", so the queries of kQueries
// match exactly what the prefixes below make them match.
constexpr std::string_view kWords[] = {
    "NAME",        "LAYER",     "COLOR",     "LINETYPE",  "LINEWEIGHT", "ACTIVE",     "DOCUMENT",  "MODEL",
    "SPACE",       "PAPER",     "BLOCK",     "BLOCKS",    "LAYERS",     "TEXT",       "STYLE",     "DIM",
    "APPLICATION", "AREA",      "LENGTH",    "RADIUS",    "CENTER",     "START",      "END",       "POINT",
    "COORDINATES", "STRING",    "HEIGHT",    "WIDTH",     "ROTATION",   "ANGLE",      "OBJECT",    "ID",
    "HANDLE",      "OWNER",     "VISIBLE",   "CLOSED",    "ELEVATION",  "THICKNESS",  "NORMAL",    "SCALE",
    "FACTOR",      "INSERTION", "ALIGNMENT", "ATTRIBUTE", "TAG",        "PROMPT",     "VALUE",     "MTEXT",
    "HATCH",       "PATTERN",   "SPLINE",    "POLYLINE",  "CIRCLE",     "ARC",        "ELLIPSE",   "SOLID",
    "REGION",      "VIEWPORT",  "LAYOUT",    "PLOT",      "CONFIG",     "DATABASE",   "SUMMARY",   "INFO",
    "FILE",        "PATH",      "DIRECTORY", "LIST",      "SAFEARRAY",  "VARIANT",    "TYPE",      "CURVE",
    "PARAM",       "DIST",      "FIRST",     "SECOND",    "DERIV",      "REACTOR",    "COMMAND",   "EDITOR",
    "MOUSE",       "KEYBOARD",  "DIALOG",    "TILE",      "IMAGE",      "SLIDE",      "MENU",      "TOOLBAR",
    "ZOOM",        "EXTENTS",   "WINDOW",    "PAN",       "REGEN",      "UPDATE",     "ERASE",     "COPY",
    "MOVE",        "ROTATE",    "MIRROR",    "OFFSET",    "ARRAY",      "EXPLODE",    "TRIM",      "EXTEND",
    "BREAK",       "JOIN",      "FILLET",    "CHAMFER",   "SIZE",       "SYSVAR",     "ENTITY",    "SELECTION",
    "SET",         "FILTER",    "GROUP",     "XDATA",     "XRECORD",    "DICTIONARY", "EXTENSION", "LOCKED",
    "FROZEN",      "PLOTTABLE", "TRUE",      "INDEX",     "RGB",        "MATERIAL",   "SHADOW",    "LIGHT",
    "CAMERA",      "VIEW",      "UCS",       "WCS",       "DCS",        "TRANSFORM",  "MATRIX",    "VECTOR",
    "DELTA",       "BULGE",     "VERTEX",    "SEGMENT",   "COUNT",      "ITEM",       "ADD",       "DELETE",
    "REMOVE",      "INSERT",    "LOAD",      "SAVE",      "OPEN",       "CLOSE",      "EXPORT",    "IMPORT",
    "PURGE",       "AUDIT",     "RECOVER",   "SEARCH",    "FIND",       "REPLACE",    "SORT",      "STRCASE",
    "MAP",         "FOREACH",   "APPLY",     "EVAL",      "READ",       "WRITE",      "PRINT",     "FORMAT",
    "PARSE",       "CONVERT",   "UNITS",     "ANGULAR",   "LINEAR",     "PRECISION",  "TOLERANCE", "ARROW",
    "LEADER",      "TABLE",     "CELL",      "ROW",       "COLUMN",     "MERGE",      "FIELD",     "CODE",
    "BOUNDING",    "BOX",       "YEAR",      "KEY",       "SYMBOL",     "ATOM",       "QUOTE",     "NTH",
    "CAR",         "CDR",
};

// prefix() draws below 100 and walks the table, so the weights of kPrefixes must add up to 100.
// Raising one means lowering another.
struct Prefix {
    std::string_view text;
    std::uint32_t weight;  // out of 100
    char joiner;           // between the words after the prefix
};
// "VLA-GET-" is the only source of "GET": its weight is the share the word10 query finds.
constexpr Prefix kPrefixes[] = {
    {"VLA-GET-", 10, '-'}, {"VLA-PUT-", 7, '-'},   {"VLA-", 9, '-'}, {"VLAX-", 8, '-'}, {"VLAX-CURVE-", 2, '-'},
    {"VL-", 8, '-'},       {"VL-STRING-", 2, '-'}, {"VLR-", 3, '-'}, {"ACET-", 7, '-'}, {"ACET-UI-", 1, '-'},
    {"ACAD_", 4, '_'},     {"DOS_", 2, '_'},       {"", 27, '-'},    {"", 10, '_'},
};

std::string_view word(Rng& rng)
{
    return kWords[rng.below(static_cast<std::uint32_t>(std::size(kWords)))];
}

// Weighted choice: each row's weight is taken off r until r falls inside a row. With r = 12,
// "VLA-GET-" (10) leaves 2, which is under the 7 of "VLA-PUT-", so that row is chosen.
const Prefix& prefix(Rng& rng)
{
    std::uint32_t r = rng.below(100);
    for (const Prefix& p : kPrefixes) {
        if (r < p.weight)
            return p;
        r -= p.weight;
    }
    // Reached only if the weights add up to less than 100; the last row then takes the remainder.
    return kPrefixes[std::size(kPrefixes) - 1];
}

// Makes one name of 3 to 40 characters: prefix, one to three words, at times a number, then the
// length limits. Nothing prevents the same name from coming up again in a later call.
std::string oneName(Rng& rng)
{
    constexpr std::size_t kMin = 3;
    constexpr std::size_t kMax = 40;
    const Prefix& p = prefix(rng);
    std::string name(p.text);
    // One word mostly, sometimes two or three.
    const std::uint32_t r = rng.below(10);
    // Six draws in ten give one word, three give two and one gives three.
    const int words = r < 6 ? 1 : r < 9 ? 2 : 3;
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            name += p.joiner;
        name += word(rng);
    }
    if (rng.below(100) < 8) {  // a version or index suffix: GRVECS2, VLE-NTH12
        const int digits = 1 + static_cast<int>(rng.below(2));
        for (int d = 0; d < digits; ++d)
            name += static_cast<char>('0' + rng.below(10));
    }
    // The longest prefix with three long words and two digits can pass 40 characters, as 11 + 3 *
    // 11 + 2 + 2 = 48. The cut may fall just after a joiner, which is then dropped so that no name
    // ends in one.
    if (name.size() > kMax) {
        name.resize(kMax);
        while (name.back() == '-' || name.back() == '_')
            name.pop_back();
    }
    // Needed for a bare "ID" with no prefix or number, which gets one digit, such as "ID7".
    while (name.size() < kMin)
        name += static_cast<char>('0' + rng.below(10));
    return name;
}

// "LINE" -> "Line": a member of a Pascal-case identifier.
void appendCamel(std::string& out, std::string_view upper)
{
    // Only the letters A to Z after the first character are lowered; the first character and any
    // others are copied as they are.
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char c = upper[i];
        out += i == 0 || c < 'A' || c > 'Z' ? c : static_cast<char>(c - 'A' + 'a');
    }
}

}  // namespace

// Gives exactly `count` names in the order drawn. Repeats are kept, since short names without a
// prefix come up many times in a long list.
std::vector<std::string> functionNames(std::size_t count, std::uint64_t seed)
{
    Rng rng(seed);
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(oneName(rng));
    return names;
}

// One name per line, each ended by CR LF, the last one included. No names give an empty string.
std::string nanoCadFile(const std::vector<std::string>& names)
{
    std::string out;
    std::size_t size = 0;
    // Two more per name for its CR LF, so the reserved size is exact.
    for (const std::string& n : names)
        size += n.size() + 2;
    out.reserve(size);
    for (const std::string& n : names) {
        out += n;
        out += "\r\n";
    }
    return out;
}

// One parenthesised list of quoted names on a single line, such as ("CAR" "CDR"). The names are
// written without escaping, so they must hold no quote or backslash. No names give "()".
std::string bricsCadFile(const std::vector<std::string>& names)
{
    std::string out = "(";
    // 4 covers the two parentheses and the CR LF; each name adds two quotes and a space. The first
    // name has no space before it, so a filled list needs one byte less than reserved.
    std::size_t size = 4;
    for (const std::string& n : names)
        size += n.size() + 3;
    out.reserve(size);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += '"';
        out += names[i];
        out += '"';
    }
    out += ")\r\n";
    return out;
}

namespace {

// The constants file of `blocks` type blocks; membersOf(rng, b) gives block b's member count.
template <class MembersOf>
std::string constantsFileOf(std::size_t blocks, std::uint64_t seed, MembersOf membersOf)
{
    // One generator serves the names, the values and membersOf, which may draw from it too. A
    // membersOf that draws a different number of times therefore changes the rest of the file.
    Rng rng(seed);
    std::string out = "// Enumerations of the automation interface (generated for benchmarks)\r\n"
                      "// ------------------------------------------------------------------\r\n\r\n";
    // Room for the longest value, "$FFFFFFFF" or another "$" with eight hex digits: nine
    // characters and the closing zero.
    char value[16];
    for (std::size_t b = 0; b < blocks; ++b) {
        std::string type = "Ac";
        const int parts = 1 + static_cast<int>(rng.below(3));
        for (int k = 0; k < parts; ++k)
            appendCamel(type, word(rng));
        type += std::to_string(b);  // every type name distinct
        out += "// Constants for enum " + type + "\r\n";
        out += "type\r\n  " + type + " = TOleEnum;\r\n  const\r\n";
        const std::size_t members = membersOf(rng, b);
        for (std::size_t m = 0; m < members; ++m) {
            std::string member = "ac";
            appendCamel(member, word(rng));
            appendCamel(member, word(rng));
            // The index keeps member names distinct within a block, since no word holds a digit.
            // The same member name may still turn up in another block.
            member += std::to_string(m);
            // One value in 20 is $FFFFFFFF, one in 20 is decimal, and the other 18 are hex below
            // 2^20, so they start with three zeros, as in $000A12F0.
            const std::uint32_t kind = rng.below(20);
            if (kind == 0)
                std::snprintf(value, sizeof value, "$FFFFFFFF");
            else if (kind == 1)
                std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(rng.below(100000)));
            else
                std::snprintf(value, sizeof value, "$%08X", static_cast<unsigned>(rng.below(1U << 20)));
            out += "    " + member + " = " + value + ";\r\n";
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string constantsFile(std::size_t blocks, std::uint64_t seed)
{
    // Each block gets 2 to 40 members.
    return constantsFileOf(blocks, seed, [](Rng& rng, std::size_t) { return 2 + rng.below(39); });
}

std::string constantsFile(std::size_t blocks, std::size_t constants, std::uint64_t seed)
{
    // Block b holds its share of the constants, the shares differing by one at most.
    return constantsFileOf(blocks, seed, [blocks, constants](Rng&, std::size_t b) {
        // Differences of rounded-down running totals, so the shares add up to exactly `constants`.
        // For 10 constants in 3 blocks the totals are 3, 6 and 10, giving 3, 3 and 4. With no
        // blocks this is never called, so it never divides by zero. The product (b + 1) *
        // constants must fit in std::size_t.
        return (b + 1) * constants / blocks - b * constants / blocks;
    });
}

// The lengths are summed first so that room for all lines is reserved before the first is added.
// The names must be ASCII, because each byte is widened to a code unit without decoding.
LineList toLineList(const std::vector<std::string>& names)
{
    LineList list;
    std::size_t units = 0;
    for (const std::string& n : names)
        units += n.size() + 1;
    list.reserve(names.size(), units);
    Text line;
    for (const std::string& n : names) {
        line.assign(n.begin(), n.end());  // ASCII: one byte is one code unit
        list.push_back(line);
    }
    return list;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    // Binary mode keeps the line ends as built; text mode on Windows would turn each LF into CR
    // LF. An existing file is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test catches both.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void writeReferenceFiles(const std::filesystem::path& directory, std::size_t namesPerList, std::size_t blocks,
                         std::uint64_t seed)
{
    // A directory that already exists is fine; missing parents are created too.
    std::filesystem::create_directories(directory);
    if (namesPerList > 0) {
        writeFile(directory / "NcadFuncList.txt", nanoCadFile(functionNames(namesPerList, seed)));
        // A seed of its own for each file; with the same one, both lists would hold the same
        // names.
        writeFile(directory / "BcadAtomsFamily.txt", bricsCadFile(functionNames(namesPerList, seed + 1)));
    }
    if (blocks > 0)
        writeFile(directory / "Vantrel.txt", constantsFile(blocks, seed + 2));
}

}  // namespace vantrel::bench

namespace vantrel::bench {

namespace {
// The forms lispProgram's routines are built of.
const char* const kForms[] = {"DEFUN",  "SETQ",    "IF",       "PROGN",    "MAPCAR",
                              "LAMBDA", "FOREACH", "COND",     "WHILE",    "<",
                              "1+",     "PRINC",   "VLAX-PUT", "FUNCTION", "VLAX-ENAME->VLA-OBJECT"};
}  // namespace

// Makes two lists of namesPerList names that share all but a 25th. For 10000 names, own is 400 and
// the pool 10400: both lists take the first 9600, nanoCad adds 9600 to 9999 and bricsCad 10000 to
// 10399. Below 25 names own is 0 and both hold the same names.
LispLists lispFunctionLists(std::size_t namesPerList, std::uint64_t seed)
{
    const std::size_t own = namesPerList / 25;
    std::vector<std::string> pool = functionNames(namesPerList + own, seed);
    // The forms every routine of the program uses are in both lists, as in the real ones.
    for (std::size_t i = 0; i < std::size(kForms) && i < pool.size(); ++i)
        pool[i] = kForms[i];
    LispLists lists;
    // The first names are shared; each list then takes its own slice of the rest.
    const std::size_t shared = namesPerList - own;
    lists.nanoCad.assign(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(namesPerList));
    lists.bricsCad.assign(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(shared));
    lists.bricsCad.insert(lists.bricsCad.end(), pool.begin() + static_cast<std::ptrdiff_t>(namesPerList), pool.end());
    Rng rng(seed + 7);
    // Fisher-Yates shuffle: from the end down, each place swaps with a random one at or before it.
    // Without it the shared names would stand in the same order in both lists, with each list's
    // own names at the end. The second list continues the same generator, so it gets a different
    // order.
    for (auto* list : {&lists.nanoCad, &lists.bricsCad})
        for (std::size_t i = list->size(); i > 1; --i)
            std::swap((*list)[i - 1], (*list)[rng.below(static_cast<std::uint32_t>(i))]);
    return lists;
}

namespace {

// Writes LISP text by appending to out_, calling names sorted into groups by the lists that hold
// them. Good for one program() call, which moves the text out. The lists must share at least one
// name besides kForms, because routine() and callee() pick from both_ without testing for empty.
class LispWriter {
public:
    LispWriter(const LispLists& lists, std::uint64_t seed) : rng_(seed)
    {
        // The names of each group, found from the lists themselves (the forms routine() writes
        // itself left out).
        std::vector<std::string> nano = lists.nanoCad;
        // Sorted copies, because the set algorithms below need ordered input and the caller's
        // lists must keep their order.
        std::vector<std::string> brics = lists.bricsCad;
        std::sort(nano.begin(), nano.end());
        std::sort(brics.begin(), brics.end());
        // Repeats are counted: a name three times in nano and twice in brics goes twice into both_
        // and once into nanoOnly_.
        std::set_intersection(nano.begin(), nano.end(), brics.begin(), brics.end(), std::back_inserter(both_));
        // Must run before the names are lowered, as kForms is in capitals. The comparison is by
        // text, since one side is a std::string.
        std::erase_if(both_, [](const std::string& name) {
            return std::find(std::begin(kForms), std::end(kForms), name) != std::end(kForms);
        });
        std::set_difference(nano.begin(), nano.end(), brics.begin(), brics.end(), std::back_inserter(nanoOnly_));
        std::set_difference(brics.begin(), brics.end(), nano.begin(), nano.end(), std::back_inserter(bricsOnly_));
        for (auto* group : {&both_, &nanoOnly_, &bricsOnly_})
            for (std::string& name : *group)
                for (char& c : name)
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }

    // Adds whole routines until the text is at least `bytes` long, so the end never cuts a form in
    // half. The extra 4096 reserved leaves room for the last routine to run over.
    std::string program(std::size_t bytes)
    {
        out_.reserve(bytes + 4096);
        out_ += ";;; Generated routines for benchmarks.\n\n";
        while (out_.size() < bytes)
            routine();
        // A member is not moved on return by itself; without std::move the whole text would be
        // copied.
        return std::move(out_);
    }

private:
    // `names` must not be empty, as there would be no index to draw.
    const std::string& pick(const std::vector<std::string>& names)
    {
        return names[rng_.below(static_cast<std::uint32_t>(names.size()))];
    }

    // A called function, by the shares of the groups.
    std::string callee()
    {
        // Out of 100: 90 shared names, 3 from nanoOnly_, 3 from bricsOnly_, 2 helpers that the
        // program never defines and 2 routines of its own. An empty group passes its share to a
        // later branch; when both are empty, every call takes a shared name.
        const std::uint32_t r = rng_.below(100);
        if (r < 90 || (nanoOnly_.empty() && bricsOnly_.empty())) {
            // As in real programs, a few hundred functions take most calls.
            if (rng_.below(10) < 7)
                return both_[rng_.below(static_cast<std::uint32_t>(std::min<std::size_t>(both_.size(), 200)))];
            // both_ is sorted, so the favoured names above are the first 200 in that order, not a
            // random set.
            return pick(both_);
        }
        if (r < 93 && !nanoOnly_.empty())
            return pick(nanoOnly_);
        if (r < 96 && !bricsOnly_.empty())
            return pick(bricsOnly_);
        if (r < 98)
            return "lm:helper-" + std::to_string(rng_.below(50));
        // Only routines already written are named, because routines_ grows at the end of
        // routine(). The first routine has none before it and takes a shared name instead.
        return routines_ > 0 ? "my-routine-" + std::to_string(rng_.below(routines_)) : pick(both_);
    }

    // The text argument holds parentheses and a semicolon inside quotes, so a reader has to
    // recognise strings to count brackets or skip comments correctly. `local` comes up in two
    // draws of six.
    std::string argument(const std::string& local)
    {
        switch (rng_.below(6)) {
        case 0:
            return "\"text (" + std::to_string(rng_.below(1000)) + ") ; here\"";
        case 1:
            return std::to_string(rng_.below(256));
        case 2:
            return std::to_string(rng_.below(100)) + ".5";
        case 3:
            return "'(" + std::to_string(rng_.below(10)) + " . \"a\")";
        default:
            return local;
        }
    }

    // Writes a call with one to three arguments, each a nested call one time in three while depth
    // lasts. Depth 2 thus gives at most three levels, or 1 + 3 + 9 = 13 calls.
    void call(const std::string& local, int depth)
    {
        out_ += '(';
        out_ += callee();
        const std::uint32_t args = rng_.below(3) + 1;
        for (std::uint32_t a = 0; a < args; ++a) {
            out_ += ' ';
            // At depth 0 the second test is skipped and draws nothing, so swapping the two would
            // change the generated text.
            if (depth > 0 && rng_.below(3) == 0)
                call(local, depth - 1);
            else
                out_ += argument(local);
        }
        out_ += ')';
    }

    // The text pieces open and close brackets across the call() lines between them, so a change to
    // one piece must keep the whole routine balanced. Each call() is given a variable that is
    // bound at that place: a parameter or local of the defun, the x of the lambda or the e of the
    // foreach.
    void routine()
    {
        const std::string n = std::to_string(routines_);
        out_ += ";; Routine " + n + ": reads the selection and (maybe) changes it.\n";
        out_ += "(defun my-routine-" + n + " (ent lst / obj val n)\n";
        out_ += "  (setq obj (vlax-ename->vla-object ent)\n        val ";
        call("lst", 2);
        out_ += ")\n  (if ";
        call("val", 1);
        out_ += "\n    (progn\n      ";
        call("obj", 2);
        out_ += "\n      (mapcar '(lambda (x) ";
        call("x", 1);
        out_ += ") lst))\n    ";
        call("val", 1);
        out_ += ")\n  (foreach e lst\n    ";
        call("e", 2);
        out_ += "\n  )\n  (cond\n    (";
        call("val", 1);
        out_ += " ";
        call("obj", 1);
        out_ += ")\n    (t (princ \"\\nnothing\")))\n  (setq n 0)\n  (while (< n 10) ";
        call("n", 1);
        out_ += " (setq n (1+ n)))\n  (vlax-put obj 'Layer (mapcar (function ";
        // Picked from both_ rather than through callee(), so the function passed here is always a
        // shared name.
        out_ += pick(both_);
        out_ += ") lst))\n  (princ)\n)\n\n";
        ++routines_;
    }

    Rng rng_;
    std::vector<std::string> both_, nanoOnly_, bricsOnly_;
    std::uint32_t routines_ = 0;
    std::string out_;
};

}  // namespace

// A new writer for each program, so routine numbers start again at 0.
std::string lispProgram(const LispLists& lists, std::size_t bytes, std::uint64_t seed)
{
    return LispWriter(lists, seed).program(bytes);
}

void writeLispCheckFiles(const std::filesystem::path& directory, std::size_t namesPerList, std::size_t programBytes,
                         std::uint64_t seed)
{
    std::filesystem::create_directories(directory);
    const LispLists lists = lispFunctionLists(namesPerList, seed);
    writeFile(directory / "NcadFuncList.txt", nanoCadFile(lists.nanoCad));
    writeFile(directory / "BcadAtomsFamily.txt", bricsCadFile(lists.bricsCad));
    // Written from the same lists as the two files beside it, so the shared and one-list names it
    // calls can be found there, in capitals.
    writeFile(directory / "program.lsp", lispProgram(lists, programBytes, seed + 3));
}

}  // namespace vantrel::bench
