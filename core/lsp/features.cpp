/*
 * Answers an editor's questions about a LISP program: hover, completion, definitions, references,
 * symbol lists and signatures. For a question about a place, contextAt reads the tokens from a
 * top-level form up to that place and finds the symbol, the enclosing list and the argument there.
 * The name is then put in upper case and looked up in the program's index. A definition leads by
 * the offset of its name to its scope in the file's outline, which holds the parameters and the
 * comment. The program is taken as const throughout.
 */
#include "vantrel/lsp/features.h"

#include <algorithm>
#include <unordered_set>

namespace vantrel::lsp {

namespace {

// What surrounds a place in the text, read from the start of its top-level form.
struct Context {
    bool inCode = true;             // not in a string or comment
    std::uint32_t symbolBegin = 0;  // the symbol the place is in or touches, when symbolEnd > 0
    std::uint32_t symbolEnd = 0;
    Text head;  // the head symbol of the innermost open list
    bool inList = false;
    std::uint32_t argument = 0;  // 0-based index of the argument at the place
};

// Replays the tokens before the place with a stack of open lists, and stops at the token the place
// touches before counting it. In (foo a b) with the place on b, foo and a have been counted, so
// the head is foo and the argument is 1.
Context contextAt(const Program& program, std::uint32_t file, std::uint32_t offset)
{
    const TextView text = program.index.document(file).text();
    const std::vector<std::uint32_t>& forms = program.index.outline(file).forms;
    // The last top-level form starting before the place; blanks, comments and atoms between
    // forms are read from the one before, which has closed by then.
    const auto after = std::lower_bound(forms.begin(), forms.end(), offset);
    // With forms starting at 0 and 20, the place 20 is still read from 0, because a form that
    // starts at the place does not surround it. The search needs the starts in ascending order.
    const std::uint32_t start = after == forms.begin() ? 0 : *(after - 1);
    struct List {
        Text head;
        // Counts the head as well as the arguments.
        std::uint32_t elements = 0;
    };
    std::vector<List> stack;
    Context context;
    LispReader reader(text.substr(start));
    for (LispToken token = reader.next(); token.kind != LispTokenKind::End; token = reader.next()) {
        const std::uint32_t begin = start + token.begin;
        const std::uint32_t end = begin + token.length;
        if (begin > offset)
            break;
        // These tokens would take in a character typed at their end, so a place there still counts
        // as inside. The place after a closed string or block comment is outside.
        const bool open = token.unterminated || token.kind == LispTokenKind::Comment;
        const bool inside = (begin < offset && offset < end) || (offset == end && begin < offset && open);
        // Both ends count as touching, so a name is found with the cursor just before or just
        // after it. On the head itself the list's head is still empty, since it is recorded only
        // once passed.
        if (token.kind == LispTokenKind::Symbol && begin <= offset && offset <= end) {
            context.symbolBegin = begin;
            context.symbolEnd = end;
            break;
        }
        if (inside &&
            (token.kind == LispTokenKind::String || token.kind == LispTokenKind::Comment ||
             token.kind == LispTokenKind::BlockComment)) {
            context.inCode = false;
            break;
        }
        // An atom ending at the place is the element being written there.
        const bool atom = token.kind == LispTokenKind::Number || token.kind == LispTokenKind::String ||
            token.kind == LispTokenKind::Dot;
        // A token that starts at the place is not entered or counted: before a '(' the place
        // belongs to the outer list, and before a ')' it is still in the list that the ')' closes.
        if (begin == offset || (atom && end == offset))
            break;
        switch (token.kind) {
        case LispTokenKind::Open:
            // A nested list counts as one element of the outer list as soon as it opens, so
            // nothing has to be added when it closes.
            if (!stack.empty())
                ++stack.back().elements;
            stack.push_back(List());
            break;
        case LispTokenKind::Close:
            // A surplus ')' closes nothing and is passed over.
            if (!stack.empty())
                stack.pop_back();
            break;
        case LispTokenKind::Symbol:
        case LispTokenKind::Number:
        case LispTokenKind::String:
        case LispTokenKind::Dot:
            if (!stack.empty()) {
                // Only a symbol in first position becomes the head. A list that starts with
                // another list, a number or a string keeps an empty one.
                if (stack.back().elements == 0 && token.kind == LispTokenKind::Symbol)
                    stack.back().head = Text(reader.text(token));
                ++stack.back().elements;
            }
            break;
        // A quote is not an element of its own: in (f 'x y) the place on x gives argument 0 and
        // the place on y gives 1.
        default:
            break;
        }
    }
    if (!stack.empty()) {
        context.inList = true;
        context.head = stack.back().head;
        // One is taken off for the head. With the place on the head nothing has been counted yet,
        // and the index stays 0.
        context.argument = stack.back().elements == 0 ? 0 : stack.back().elements - 1;
    }
    return context;
}

TextView symbolText(const Program& program, std::uint32_t file, const Context& context)
{
    return TextView(program.index.document(file).text())
        .substr(context.symbolBegin, context.symbolEnd - context.symbolBegin);
}

Place placeOfDefinition(const LispDefinition& d)
{
    return Place{d.location.file, d.offset, d.offset + static_cast<std::uint32_t>(d.name.size())};
}

// The program's definition of the upper-case name to show: the first in file, else the
// first in the program's order; null for a name the program does not define.
const LispDefinition* shownDefinition(const Program& program, const Text& upper, std::uint32_t file)
{
    const std::span<const std::uint32_t> all = program.index.definitionsOf(upper);
    if (all.empty())
        return nullptr;
    const std::vector<LispDefinition>& definitions = program.index.result().definitions;
    // The search follows the index's order, so with several definitions in this file the first
    // listed is taken.
    for (const std::uint32_t d : all)
        if (definitions[d].location.file == file)
            return &definitions[d];
    return &definitions[all.front()];
}

// The defun of a definition in its file's outline, null when none reads there.
const LispScope* scopeOf(const Program& program, const LispDefinition& d)
{
    const Outline& outline = program.index.outline(d.location.file);
    // Matched by the offset of the name and not by its text, so two defuns of one name in a file
    // each find their own parameters.
    const auto scope = std::find_if(outline.scopes.begin(), outline.scopes.end(),
                                    [&](const LispScope& s) { return !s.lambda && s.nameOffset == d.offset; });
    return scope == outline.scopes.end() ? nullptr : &*scope;
}

std::string placeText(const Program& program, const LispDefinition& d)
{
    return program.index.shownName(d.location.file) + ":" + std::to_string(d.location.position.line);
}

// The upper-case name at the place when the program defines a function of it.
std::optional<Text> ownFunctionAt(const Program& program, std::uint32_t file, std::uint32_t offset)
{
    const Context context = contextAt(program, file, offset);
    // A symbol is never empty, so an end of 0 means that the place touches none.
    if (context.symbolEnd == 0)
        return std::nullopt;
    Text upper = upperText(symbolText(program, file, context));
    if (program.index.definitionsOf(upper).empty())
        return std::nullopt;
    return upper;
}

}  // namespace

// At least one flag must be true, since two false ones would fall through to the last text.
// hoverAt returns before the call when neither list has the name.
const char* availabilityText(bool nanoCad, bool bricsCad) noexcept
{
    if (nanoCad && bricsCad)
        return "nanoCAD ✓ · BricsCAD ✓ (both)";
    if (nanoCad)
        return "nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)";
    return "nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)";
}

// A target for one program looks at that program's flag alone; any other target lacks a name as
// soon as either flag is false.
bool targetLacks(CheckTarget target, bool nanoCad, bool bricsCad) noexcept
{
    return (target != CheckTarget::BricsCad && !nanoCad) || (target != CheckTarget::NanoCad && !bricsCad);
}

std::optional<HoverAnswer> hoverAt(const Program& program, std::uint32_t file, std::uint32_t offset)
{
    const Context context = contextAt(program, file, offset);
    if (context.symbolEnd == 0)
        return std::nullopt;
    const TextView name = symbolText(program, file, context);
    HoverAnswer answer;
    answer.place = Place{file, context.symbolBegin, context.symbolEnd};
    // The program's own definitions come before the lists, so a function that redefines a listed
    // name shows its own signature.
    if (const LispDefinition* d = shownDefinition(program, upperText(name), file)) {
        const LispScope* scope = scopeOf(program, *d);
        // Without a scope in the outline there are no parameters to show, and the bare name stands
        // in.
        answer.text = scope ? toUtf8(signatureText(*scope)) : toUtf8(d->name);
        // One piece at a time: g++ 12 at -O3 takes "\n" + s for an overlapping copy.
        answer.text += '\n';
        answer.text += placeText(program, *d);
        if (scope)
            for (const Text& line : scope->comment) {
                answer.text += '\n';
                answer.text += toUtf8(line);
            }
        return answer;
    }
    // Only this pointer is tested although both are used below, so the two lists must be set
    // together or left null together.
    if (program.lists.nanoCad == nullptr)
        return std::nullopt;
    const bool inNanoCad = program.lists.nanoCad->contains(name);
    const bool inBricsCad = program.lists.bricsCad->contains(name);
    if (!inNanoCad && !inBricsCad)
        return std::nullopt;
    answer.text = availabilityText(inNanoCad, inBricsCad);
    return answer;
}

Completion completionAt(const Program& program, std::uint32_t file, std::uint32_t offset)
{
    // In a string or comment the answer goes back with listed unset, which tells it from a list
    // that was made but came out empty.
    Completion completion;
    if (!contextAt(program, file, offset).inCode)
        return completion;
    completion.listed = true;
    std::unordered_set<Text> shown;
    const auto add = [&](Text upper, std::string label, int kind, std::string detail) {
        // The first entry of a name wins, whatever its case. As inner scopes are added before
        // outer ones and functions come last, a local hides a function of the same name.
        if (!shown.insert(upper).second)
            return;
        // shownUpper and entries grow together, so one index serves both.
        completion.shownUpper.push_back(std::move(upper));
        completion.entries.push_back(CompletionEntry{std::move(label), kind, std::move(detail)});
    };
    // Parameters and locals of the forms around the place, innermost first.
    const Outline& outline = program.index.outline(file);
    // Going backwards gives the inner scopes first only as long as the outline lists a scope
    // before those nested in it.
    for (auto scope = outline.scopes.rbegin(); scope != outline.scopes.rend(); ++scope) {
        // Both ends are outside: right before the opening or right after the end of a form its
        // names are not offered.
        if (scope->begin >= offset || offset >= scope->end)
            continue;
        const std::string owner = scope->lambda ? "lambda" : toUtf8(scope->name);
        // Parameters go first, so a name that is both is labelled as a parameter.
        for (int locals = 0; locals < 2; ++locals)
            for (const Text& name : locals ? scope->locals : scope->parameters)
                add(upperText(name), toUtf8(name), 6, (locals ? "local of " : "parameter of ") + owner);
    }
    // A function defined more than once appears once, with the place of its first definition in
    // the program's order.
    for (const LispDefinition& d : program.index.result().definitions)
        add(upperText(d.name), toUtf8(d.name), 3, "own function, " + placeText(program, d));
    return completion;
}

std::vector<Place> definitionsAt(const Program& program, std::uint32_t file, std::uint32_t offset)
{
    std::vector<Place> places;
    // Gives each definition of the name and not just the one hover shows. A name the program does
    // not define gives an empty list.
    if (const std::optional<Text> upper = ownFunctionAt(program, file, offset))
        for (const std::uint32_t d : program.index.definitionsOf(*upper))
            places.push_back(placeOfDefinition(program.index.result().definitions[d]));
    return places;
}

std::vector<Place> referencesAt(const Program& program, std::uint32_t file, std::uint32_t offset, bool declarations)
{
    std::vector<Place> places;
    const std::optional<Text> upper = ownFunctionAt(program, file, offset);
    if (!upper)
        return places;
    const CheckResult& result = program.index.result();
    if (declarations)
        for (const std::uint32_t d : program.index.definitionsOf(*upper))
            places.push_back(placeOfDefinition(result.definitions[d]));
    // Calls refer to their name by its index in result.names, so the name is looked up once and
    // the calls are then compared by number. A function that is not called may have no entry,
    // which leaves just the declarations.
    const auto name = std::find_if(result.names.begin(), result.names.end(),
                                   [&](const CalledName& n) { return foldedNamesEqual(n.name, *upper); });
    if (name != result.names.end()) {
        const auto index = static_cast<std::uint32_t>(name - result.names.begin());
        const auto length = static_cast<std::uint32_t>(name->name.size());
        for (const CallSite& call : result.calls)
            if (call.name == index)
                places.push_back(Place{call.location.file, call.offset, call.offset + length});
    }
    // Definitions and calls were collected one after the other; sorting by file and offset mixes
    // them into reading order.
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return std::tie(a.file, a.begin) < std::tie(b.file, b.begin); });
    return places;
}

std::vector<SymbolAnswer> documentSymbols(const Program& program, std::uint32_t file)
{
    std::vector<SymbolAnswer> symbols;
    for (const LispScope& scope : program.index.outline(file).scopes) {
        if (scope.lambda)
            continue;
        const std::uint32_t nameEnd = scope.nameOffset + static_cast<std::uint32_t>(scope.name.size());
        // The whole range reaches at least to the end of the name, so the name's range cannot run
        // past it even when the scope ends earlier.
        symbols.push_back(SymbolAnswer{toUtf8(scope.name), toUtf8(signatureText(scope)),
                                       Place{file, scope.begin, std::max(scope.end, nameEnd)},
                                       Place{file, scope.nameOffset, nameEnd}});
    }
    return symbols;
}

std::vector<SymbolAnswer> workspaceSymbols(const Program& program, const std::string& query)
{
    const Text upperQuery = upperText(fromUtf8(query));
    std::vector<SymbolAnswer> symbols;
    // The query matches anywhere in the name and in any case, so "ar" finds MyBar. An empty query
    // lists every definition.
    for (const LispDefinition& d : program.index.result().definitions)
        if (upperQuery.empty() || upperText(d.name).find(upperQuery) != Text::npos)
            symbols.push_back(SymbolAnswer{toUtf8(d.name), {}, placeOfDefinition(d), placeOfDefinition(d)});
    return symbols;
}

std::optional<SignatureAnswer> signatureAt(const Program& program, std::uint32_t file, std::uint32_t offset)
{
    const Context context = contextAt(program, file, offset);
    // No signature is given while the place is on the head, because contextAt has not recorded it
    // by then.
    if (!context.inCode || !context.inList || context.head.empty())
        return std::nullopt;
    const LispDefinition* d = shownDefinition(program, upperText(context.head), file);
    const LispScope* scope = d ? scopeOf(program, *d) : nullptr;
    // A definition whose defun is not in the outline has no known parameters, so it gets no
    // answer.
    if (scope == nullptr)
        return std::nullopt;
    SignatureAnswer answer;
    answer.label = '(';
    answer.label += toUtf8(scope->name);
    // Builds a label such as (foo a b) and gives each parameter in the same spelling, so that it
    // can be found again in the label.
    for (const Text& p : scope->parameters) {
        answer.label += ' ';
        answer.label += toUtf8(p);
        answer.parameters.push_back(toUtf8(p));
    }
    answer.label += ")";
    // This is not limited to the parameters there are: a call with too many arguments gives an
    // index past the last one.
    answer.active = context.argument;
    return answer;
}

}  // namespace vantrel::lsp
