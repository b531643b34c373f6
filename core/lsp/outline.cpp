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
    std::vector<Text> lines;
    while (lineStart > 0) {
        std::size_t end = lineStart - 1;  // at the break ending the line above
        if (source[end] == u'\n' && end > 0 && source[end - 1] == u'\r')
            --end;
        std::size_t begin = end;
        while (begin > 0 && source[begin - 1] != u'\n' && source[begin - 1] != u'\r')
            --begin;
        const TextView line = trimView(source.substr(begin, end - begin));
        if (line.empty() || line[0] != u';')
            break;
        lines.emplace_back(line);
        lineStart = begin;
    }
    return {lines.rbegin(), lines.rend()};
}

}  // namespace

Outline readOutline(TextView source)
{
    enum class Expect { Head, Name, Parameters, Body };
    struct Open {
        std::uint32_t begin;
        Expect expect;
        int scope;  // index into scopes, or -1
    };
    Outline outline;
    std::vector<Open> stack;
    LispReader reader(source);
    bool inParameters = false;
    bool afterSlash = false;
    for (LispToken token = nextCode(reader); token.kind != LispTokenKind::End; token = nextCode(reader)) {
        if (inParameters) {
            if (token.kind == LispTokenKind::Symbol) {
                const TextView name = reader.text(token);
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
        if (token.kind == LispTokenKind::Open && token.position.column == 1) {
            for (const Open& open : stack)
                if (open.scope >= 0)
                    outline.scopes[static_cast<std::size_t>(open.scope)].end = token.begin;
            stack.clear();
        }
        Open* top = stack.empty() ? nullptr : &stack.back();
        const Expect expect = top ? top->expect : Expect::Body;
        if (top)
            top->expect = expect == Expect::Head ? Expect::Body : expect;
        if (top && expect == Expect::Head && token.kind == LispTokenKind::Symbol) {
            const TextView head = reader.text(token);
            if (foldedNamesEqual(head, u"defun") || foldedNamesEqual(head, u"defun-q")) {
                top->expect = Expect::Name;
            } else if (foldedNamesEqual(head, u"lambda")) {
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
                scope.name = reader.text(token);
                scope.nameOffset = token.begin;
                scope.namePosition = token.position;
                scope.begin = top->begin;
                scope.comment = commentAbove(source, top->begin);
                top->scope = static_cast<int>(outline.scopes.size());
                top->expect = Expect::Parameters;
                outline.scopes.push_back(std::move(scope));
                continue;
            }
            top->expect = Expect::Body;
        }
        if (top && top->expect == Expect::Parameters && top->scope >= 0 && token.kind != LispTokenKind::Close) {
            top->expect = Expect::Body;
            if (token.kind == LispTokenKind::Open) {
                inParameters = true;
                afterSlash = false;
                continue;
            }
        }
        if (token.kind == LispTokenKind::Open) {
            stack.push_back(Open{token.begin, Expect::Head, -1});
        } else if (token.kind == LispTokenKind::Close && !stack.empty()) {
            if (stack.back().scope >= 0)
                outline.scopes[static_cast<std::size_t>(stack.back().scope)].end = token.begin + 1;
            stack.pop_back();
        }
    }
    for (const Open& open : stack)
        if (open.scope >= 0)
            outline.scopes[static_cast<std::size_t>(open.scope)].end = static_cast<std::uint32_t>(source.size());
    return outline;
}

Text signatureText(const LispScope& scope)
{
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
