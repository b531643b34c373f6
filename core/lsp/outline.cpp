/*
 * Walks Lisp source token by token and notes where each top-level list starts and where each
 * defun, defun-q and lambda begins and ends, with its parameters and locals. readOutline keeps a
 * stack of the lists still open, and each entry says what its next token is expected to be, so no
 * syntax tree is needed. When the text ends inside a list, reading can go back to a likely new
 * start and carry on from there. signatureText turns one scope found this way into a line of text.
 */
#include "vantrel/lsp/outline.h"

#include "vantrel/lisp/lisp_check.h"
#include "vantrel/text/folded_names.h"

namespace vantrel::lsp {

namespace {

// The next token that is code: blanks and comments passed over.
LispToken nextCode(LispReader& reader) noexcept
{
    LispToken token = reader.next();
    while (token.kind == LispTokenKind::Blank || token.kind == LispTokenKind::Comment ||
           token.kind == LispTokenKind::BlockComment)
        token = reader.next();
    return token;
}

// The ";" comment lines just above the line holding offset.
std::vector<Text> commentAbove(TextView source, std::uint32_t offset)
{
    std::size_t lineStart = offset;
    while (lineStart > 0 && source[lineStart - 1] != u'\n' && source[lineStart - 1] != u'\r')
        --lineStart;
    // With "; a\n; b\n(defun" and offset 8, the loop takes 4 to 7 ("; b"), then 0 to 3 ("; a"),
    // and stops at the start of the text.
    std::vector<Text> lines;
    while (lineStart > 0) {
        std::size_t end = lineStart - 1;  // at the break ending the line above
        // CR LF is one break: end moves back to the CR, so the line holds neither character.
        if (source[end] == u'\n' && end > 0 && source[end - 1] == u'\r')
            --end;
        std::size_t begin = end;
        while (begin > 0 && source[begin - 1] != u'\n' && source[begin - 1] != u'\r')
            --begin;
        const TextView line = trimView(source.substr(begin, end - begin));
        // A blank line or a line of code ends the comment, so only lines joined to the list
        // without a gap count.
        if (line.empty() || line[0] != u';')
            break;
        lines.emplace_back(line);
        lineStart = begin;
    }
    // The lines were gathered upwards and are given back in source order.
    return {lines.rbegin(), lines.rend()};
}

}  // namespace

Outline readOutline(TextView source)
{
    // What a list's next token means: its head, the name after defun, the parameter list, or
    // nothing special.
    enum class Expect { Head, Name, Parameters, Body };
    struct Open {
        std::uint32_t begin;
        Expect expect;
        int scope;  // index into scopes, or -1
    };
    Outline outline;
    std::vector<Open> stack;
    LispReader reader(source);
    // Of the top-level list being read: the first "(" in column 1 inside it, and how many
    // scopes and forms there were then. Should the list never close, reading starts afresh
    // there, as the check's does, and what was read from there on is read again.
    struct Mark {
        bool set = false;
        std::uint32_t offset = 0;
        std::size_t scopes = 0;
        std::size_t forms = 0;
    };
    Mark mark;
    std::uint32_t base = 0;  // where the reader's text starts in source
    std::size_t readings = 0;
    bool inParameters = false;
    bool afterSlash = false;
    for (;;) {
        LispToken token = nextCode(reader);
        token.begin += base;
        if (token.kind == LispTokenKind::End) {
            // Reading ends here when all lists closed, when there is no place to start afresh, or
            // when the limit on fresh starts is reached. Scopes still open then run to the end of
            // the source.
            if (stack.empty() || !mark.set || readings == kMaxLispFaults) {
                for (const Open& open : stack)
                    if (open.scope >= 0)
                        outline.scopes[static_cast<std::size_t>(open.scope)].end =
                            static_cast<std::uint32_t>(source.size());
                break;
            }
            // Whatever was found from the mark on is dropped, since the new reading finds it again
            // and would list it twice.
            outline.scopes.resize(mark.scopes);
            outline.forms.resize(mark.forms);
            // Scopes opened before the mark are kept and end where the new reading starts; those
            // past mark.scopes were just removed, so their indices must not be used.
            for (const Open& open : stack)
                if (open.scope >= 0 && static_cast<std::size_t>(open.scope) < mark.scopes)
                    outline.scopes[static_cast<std::size_t>(open.scope)].end = mark.offset;
            stack.clear();
            inParameters = false;
            // The mark is in column 1, so the columns of a reader of the text from there on
            // are the whole text's.
            base = mark.offset;
            reader = LispReader(source.substr(base));
            ++readings;
            mark = Mark();
            continue;
        }
        // The "(" of a parameter list is not put on the stack, so its ")" is swallowed here;
        // otherwise it would close the defun or lambda itself.
        if (inParameters) {
            if (token.kind == LispTokenKind::Symbol) {
                const TextView name = source.substr(token.begin, token.length);
                LispScope& scope = outline.scopes[static_cast<std::size_t>(stack.back().scope)];
                if (name == u"/")
                    afterSlash = true;
                else
                    (afterSlash ? scope.locals : scope.parameters).emplace_back(name);
                continue;
            }
            inParameters = false;
            if (token.kind == LispTokenKind::Close)
                continue;
        }
        // Only the first such "(" within a top-level list is kept, and it is taken before the
        // token adds any form or scope, so the counts describe the state just before it.
        if (token.kind == LispTokenKind::Open && token.position.column == 1 && !stack.empty() && !mark.set)
            mark = Mark{true, token.begin, outline.scopes.size(), outline.forms.size()};
        Open* top = stack.empty() ? nullptr : &stack.back();
        const Expect expect = top ? top->expect : Expect::Body;
        // One token, of whatever kind, uses up the head; the branches below set another
        // expectation where the head calls for one.
        if (top)
            top->expect = expect == Expect::Head ? Expect::Body : expect;
        if (top && expect == Expect::Head && token.kind == LispTokenKind::Symbol) {
            const TextView head = source.substr(token.begin, token.length);
            if (foldedNamesEqual(head, u"defun") || foldedNamesEqual(head, u"defun-q")) {
                top->expect = Expect::Name;
            } else if (foldedNamesEqual(head, u"lambda")) {
                // A lambda has no name to wait for, so its scope is made at once; a defun's is
                // made when its name arrives.
                top->expect = Expect::Parameters;
                LispScope scope;
                scope.lambda = true;
                scope.begin = top->begin;
                top->scope = static_cast<int>(outline.scopes.size());
                outline.scopes.push_back(std::move(scope));
            }
            continue;
        }
        if (top && expect == Expect::Name) {
            if (token.kind == LispTokenKind::Symbol) {
                LispScope scope;
                scope.name = source.substr(token.begin, token.length);
                scope.nameOffset = token.begin;
                scope.begin = top->begin;
                scope.comment = commentAbove(source, top->begin);
                top->scope = static_cast<int>(outline.scopes.size());
                top->expect = Expect::Parameters;
                outline.scopes.push_back(std::move(scope));
                continue;
            }
            // A defun without a symbol for its name gets no scope and is read on as an ordinary
            // list.
            top->expect = Expect::Body;
        }
        // Only the token right after the name or the lambda can open the parameters; anything
        // else, such as nil, leaves them empty. A ")" is left for the code below, which closes the
        // scope.
        if (top && top->expect == Expect::Parameters && top->scope >= 0 && token.kind != LispTokenKind::Close) {
            top->expect = Expect::Body;
            if (token.kind == LispTokenKind::Open) {
                inParameters = true;
                afterSlash = false;
                continue;
            }
        }
        if (token.kind == LispTokenKind::Open) {
            if (stack.empty())
                outline.forms.push_back(token.begin);
            // In "(defun f (a / b) a)" the list at 0 becomes a form, f makes the scope, a goes to
            // parameters and b to locals, and the last ")" at 18 sets end to 19, one past it.
            stack.push_back(Open{token.begin, Expect::Head, -1});
        } else if (token.kind == LispTokenKind::Close && !stack.empty()) {
            if (stack.back().scope >= 0)
                outline.scopes[static_cast<std::size_t>(stack.back().scope)].end = token.begin + 1;
            stack.pop_back();
            // The top-level list closed properly, so the place kept for a fresh start no longer
            // applies.
            if (stack.empty())
                mark = Mark();
        }
    }
    return outline;
}

Text signatureText(const LispScope& scope)
{
    // The scope f with parameter a and local b gives "(f a / b)"; without locals the slash is left
    // out too.
    Text text = u"(" + scope.name;
    for (const Text& p : scope.parameters)
        text += u" " + p;
    if (!scope.locals.empty()) {
        text += u" /";
        for (const Text& l : scope.locals)
            text += u" " + l;
    }
    return text + u")";
}

}  // namespace vantrel::lsp
