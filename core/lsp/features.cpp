// The requests on documents: hover, completion, navigation, symbols and signature help.

#include <algorithm>
#include <unordered_set>

#include "server_state.h"
#include "vantrel/constants/constants.h"
#include "vantrel/lsp/workspace.h"

namespace vantrel::lsp {

namespace {

std::string dumped(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What surrounds a place in the text, read from the start of its top-level form.
struct Context {
    bool inCode = true;             // not in a string or comment
    std::uint32_t symbolBegin = 0;  // the symbol the place is in or touches, when symbolEnd > 0
    std::uint32_t symbolEnd = 0;
    Text head;  // the head symbol of the innermost open list
    bool inList = false;
    std::uint32_t argument = 0;  // 0-based index of the argument at the place
};

Context contextAt(TextView text, std::uint32_t offset)
{
    // A "(" in column 1 starts a top-level form, as the check's reader takes it.
    std::uint32_t start = offset;
    while (start > 0) {
        std::uint32_t lineStart = start;
        while (lineStart > 0 && text[lineStart - 1] != u'\n' && text[lineStart - 1] != u'\r')
            --lineStart;
        if (lineStart < text.size() && text[lineStart] == u'(' && lineStart < offset) {
            start = lineStart;
            break;
        }
        start = lineStart == 0 ? 0 : lineStart - 1;
    }
    struct List {
        Text head;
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
        const bool open = token.unterminated || token.kind == LispTokenKind::Comment;
        const bool inside = (begin < offset && offset < end) || (offset == end && begin < offset && open);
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
        if (begin == offset || (atom && end == offset))
            break;
        switch (token.kind) {
        case LispTokenKind::Open:
            if (!stack.empty())
                ++stack.back().elements;
            stack.push_back(List());
            break;
        case LispTokenKind::Close:
            if (!stack.empty())
                stack.pop_back();
            break;
        case LispTokenKind::Symbol:
        case LispTokenKind::Number:
        case LispTokenKind::String:
        case LispTokenKind::Dot:
            if (!stack.empty()) {
                if (stack.back().elements == 0 && token.kind == LispTokenKind::Symbol)
                    stack.back().head = Text(reader.text(token));
                ++stack.back().elements;
            }
            break;
        default:
            break;
        }
    }
    if (!stack.empty()) {
        context.inList = true;
        context.head = stack.back().head;
        context.argument = stack.back().elements == 0 ? 0 : stack.back().elements - 1;
    }
    return context;
}

const char* availability(bool nanoCad, bool bricsCad)
{
    if (nanoCad && bricsCad)
        return "nanoCAD ✓ · BricsCAD ✓ (both)";
    if (nanoCad)
        return "nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)";
    return "nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)";
}

bool lacking(Target target, bool nanoCad, bool bricsCad)
{
    return (target != Target::BricsCad && !nanoCad) || (target != Target::NanoCad && !bricsCad);
}

}  // namespace

Json Server::State::position(const SourceFile& file, std::uint32_t offset) const
{
    const Position p = file.document.positionAt(offset, encoding);
    return {{"line", p.line}, {"character", p.character}};
}

Json Server::State::range(const SourceFile& file, std::uint32_t begin, std::uint32_t end) const
{
    return {{"start", position(file, begin)}, {"end", position(file, end)}};
}

Json Server::State::location(const SourceFile& file, std::uint32_t begin, std::uint32_t end) const
{
    return {{"uri", file.uri}, {"range", range(file, begin, end)}};
}

std::uint32_t Server::State::offsetOf(const SourceFile& file, const Json& position) const
{
    return file.document.offsetAt(positionOf(position), encoding);
}

std::pair<SourceFile*, std::uint32_t> Server::State::placeOf(const Json& params)
{
    const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
    const Position place = positionOf(params.at("position"));
    SourceFile* file = fileOf(uri);
    return {file, file == nullptr ? 0 : file->document.offsetAt(place, encoding)};
}

const Outline& Server::State::outlineOf(SourceFile& file)
{
    if (!file.outline)
        file.outline = std::make_shared<const Outline>(readOutline(file.document.text()));
    return *file.outline;
}

std::shared_ptr<const CheckResult> Server::State::checkOf(const SourceFile& file) const
{
    if (file.check)
        return file.check;
    const TextView source = file.document.text();
    return std::make_shared<const CheckResult>(checkLispSources(std::span<const TextView>(&source, 1)));
}

std::string Server::State::displayName(const SourceFile& file) const
{
    if (!file.path)
        return file.uri;
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path relative = file.path->lexically_relative(folder);
        if (!relative.empty() && *relative.begin() != "..") {
            const std::u8string text = relative.generic_u8string();
            return std::string(reinterpret_cast<const char*>(text.data()), text.size());
        }
    }
    const std::u8string text = file.path->filename().u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

void Server::State::buildListItems()
{
    listItems.clear();
    constantItems.clear();
    std::unordered_set<Text> seen;
    for (const LineList* list : {&data->ncadtxtSL, &data->bcadtxtSL})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const TextView name = (*list)[i];
            Text upper = upperText(name);
            if (name.empty() || !seen.insert(upper).second)
                continue;
            const bool inNanoCad = nanoCad->contains(name);
            const bool inBricsCad = bricsCad->contains(name);
            const std::string label = toUtf8(lowerText(name));
            const bool deprecated = lacking(target, inNanoCad, inBricsCad);
            Json item = {{"label", label},
                         {"kind", 3},
                         {"detail", availability(inNanoCad, inBricsCad)},
                         {"sortText", (deprecated ? "1" : "0") + label}};
            if (deprecated)
                item["tags"] = Json::array({1});
            listItems.push_back(ListItem{std::move(upper), dumped(item)});
        }
    if (!mayHoldTypeBlocks(data->vantrelSL))
        return;
    const ConstantTable table(data->vantrelSL);
    for (std::size_t t = 0; t < table.typeNames().size(); ++t) {
        const TextView type = table.typeNames()[t];
        for (const std::uint32_t c : table.listing(type)) {
            const std::optional<std::int32_t> value = table.value(c);
            if (!value)
                continue;
            const std::string label = toUtf8(table.name(c));
            constantItems.push_back(dumped(Json{{"label", label},
                                                {"kind", 21},
                                                {"detail", toUtf8(type) + " = " + std::to_string(*value)},
                                                {"sortText", "0" + label}}));
        }
    }
}

Json Server::State::hover(const Json& params)
{
    const auto [file, offset] = placeOf(params);
    if (file == nullptr)
        return nullptr;
    const Context context = contextAt(file->document.text(), offset);
    if (context.symbolEnd == 0)
        return nullptr;
    const TextView name =
        TextView(file->document.text()).substr(context.symbolBegin, context.symbolEnd - context.symbolBegin);
    const Text upper = upperText(name);
    std::string text;
    if (definedCount.count(upper) != 0) {
        // The definition in this file first, then in the others by their names.
        for (SourceFile* holder : filesFrom(file)) {
            const auto found = std::find_if(holder->definitions.begin(), holder->definitions.end(),
                                            [&](const Definition& d) { return d.upper == upper; });
            if (found == holder->definitions.end())
                continue;
            const Outline& outline = outlineOf(*holder);
            const auto scope = std::find_if(outline.scopes.begin(), outline.scopes.end(), [&](const LispScope& s) {
                return !s.lambda && s.nameOffset == found->offset;
            });
            text = scope != outline.scopes.end() ? toUtf8(signatureText(*scope)) : toUtf8(found->name);
            text += "\n" + displayName(*holder) + ":" + std::to_string(holder->document.lineOf(found->offset) + 1);
            if (scope != outline.scopes.end())
                for (const Text& line : scope->comment)
                    text += "\n" + toUtf8(line);
            break;
        }
    } else if (data) {
        const bool inNanoCad = nanoCad->contains(name);
        const bool inBricsCad = bricsCad->contains(name);
        if (!inNanoCad && !inBricsCad)
            return nullptr;
        text = availability(inNanoCad, inBricsCad);
    }
    if (text.empty())
        return nullptr;
    return {{"contents", {{"kind", "plaintext"}, {"value", text}}},
            {"range", range(*file, context.symbolBegin, context.symbolEnd)}};
}

std::string Server::State::completion(const Json& params)
{
    const auto [file, offset] = placeOf(params);
    if (file == nullptr)
        return R"({"isIncomplete":false,"items":[]})";
    const Context context = contextAt(file->document.text(), offset);
    if (!context.inCode)
        return R"({"isIncomplete":false,"items":[]})";
    std::string items = R"({"isIncomplete":false,"items":[)";
    bool first = true;
    const auto add = [&](std::string_view item) {
        if (!first)
            items += ',';
        first = false;
        items += item;
    };
    std::unordered_set<Text> shown;
    // Parameters and locals of the forms around the place, innermost first.
    const Outline& outline = outlineOf(*file);
    for (auto scope = outline.scopes.rbegin(); scope != outline.scopes.rend(); ++scope) {
        if (scope->begin >= offset || offset >= scope->end)
            continue;
        const std::string owner = scope->lambda ? "lambda" : toUtf8(scope->name);
        for (int locals = 0; locals < 2; ++locals)
            for (const Text& name : locals ? scope->locals : scope->parameters) {
                if (!shown.insert(upperText(name)).second)
                    continue;
                const std::string label = toUtf8(name);
                add(dumped(Json{{"label", label},
                                {"kind", 6},
                                {"detail", (locals ? "local of " : "parameter of ") + owner},
                                {"sortText", "0" + label}}));
            }
    }
    for (auto& [key, holder] : files)
        for (const Definition& d : holder.definitions) {
            if (!shown.insert(d.upper).second)
                continue;
            const std::string label = toUtf8(d.name);
            add(dumped(Json{
                {"label", label},
                {"kind", 3},
                {"detail",
                 "own function, " + displayName(holder) + ":" + std::to_string(holder.document.lineOf(d.offset) + 1)},
                {"sortText", "0" + label}}));
        }
    for (const ListItem& item : listItems)
        if (shown.count(item.upper) == 0)
            add(item.json);
    for (const std::string& item : constantItems)
        add(item);
    items += "]}";
    return items;
}

std::vector<SourceFile*> Server::State::filesFrom(SourceFile* first)
{
    std::vector<SourceFile*> order{first};
    for (auto& [key, other] : files)
        if (&other != first)
            order.push_back(&other);
    return order;
}

std::optional<Text> Server::State::ownFunctionAt(const Json& params)
{
    const auto [file, offset] = placeOf(params);
    if (file == nullptr)
        return std::nullopt;
    const Context context = contextAt(file->document.text(), offset);
    if (context.symbolEnd == 0)
        return std::nullopt;
    Text upper =
        upperText(TextView(file->document.text()).substr(context.symbolBegin, context.symbolEnd - context.symbolBegin));
    if (definedCount.count(upper) == 0)
        return std::nullopt;
    return upper;
}

namespace {
// Where a file defines the function of that upper-case name, each name's begin and end.
std::vector<std::pair<std::uint32_t, std::uint32_t>> definitionSpans(const SourceFile& file, const Text& upper)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (const Definition& d : file.definitions)
        if (d.upper == upper)
            spans.emplace_back(d.offset, d.offset + static_cast<std::uint32_t>(d.name.size()));
    return spans;
}
}  // namespace

Json Server::State::definition(const Json& params)
{
    Json result = Json::array();
    const std::optional<Text> upper = ownFunctionAt(params);
    if (!upper)
        return result;
    for (auto& [key, holder] : files)
        for (const auto& [begin, end] : definitionSpans(holder, *upper))
            result.push_back(location(holder, begin, end));
    return result;
}

Json Server::State::references(const Json& params)
{
    Json result = Json::array();
    const std::optional<Text> found = ownFunctionAt(params);
    if (!found)
        return result;
    const Text& upper = *found;
    const bool declarations = params.value("context", Json::object()).value("includeDeclaration", false);
    for (auto& [key, holder] : files) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
        if (declarations)
            places = definitionSpans(holder, upper);
        // A file that does not hold the name in any case calls it nowhere.
        const TextView text = holder.document.text();
        if (std::search(text.begin(), text.end(), upper.begin(), upper.end(),
                        [](char16_t a, char16_t b) { return upperAscii(a) == b; }) != text.end()) {
            const std::shared_ptr<const CheckResult> check = checkOf(holder);
            for (const CallSite& call : check->calls)
                if (foldedNamesEqual(check->names[call.name].name, upper))
                    places.emplace_back(call.offset,
                                        call.offset + static_cast<std::uint32_t>(check->names[call.name].name.size()));
        }
        std::sort(places.begin(), places.end());
        for (const auto& [begin, end] : places)
            result.push_back(location(holder, begin, end));
    }
    return result;
}

Json Server::State::documentSymbol(const Json& params)
{
    SourceFile* file = fileOf(params.at("textDocument").at("uri").get<std::string>());
    Json result = Json::array();
    if (file == nullptr)
        return result;
    for (const LispScope& scope : outlineOf(*file).scopes) {
        if (scope.lambda)
            continue;
        const std::uint32_t nameEnd = scope.nameOffset + static_cast<std::uint32_t>(scope.name.size());
        result.push_back({{"name", toUtf8(scope.name)},
                          {"detail", toUtf8(signatureText(scope))},
                          {"kind", 12},
                          {"range", range(*file, scope.begin, std::max(scope.end, nameEnd))},
                          {"selectionRange", range(*file, scope.nameOffset, nameEnd)}});
    }
    return result;
}

Json Server::State::workspaceSymbol(const Json& params)
{
    const Text query = upperText(fromUtf8(params.at("query").get<std::string>()));
    Json result = Json::array();
    for (auto& [key, holder] : files)
        for (const Definition& d : holder.definitions)
            if (query.empty() || d.upper.find(query) != Text::npos)
                result.push_back(
                    {{"name", toUtf8(d.name)},
                     {"kind", 12},
                     {"location", location(holder, d.offset, d.offset + static_cast<std::uint32_t>(d.name.size()))}});
    return result;
}

Json Server::State::signatureHelp(const Json& params)
{
    const auto [file, offset] = placeOf(params);
    if (file == nullptr)
        return nullptr;
    const Context context = contextAt(file->document.text(), offset);
    if (!context.inCode || !context.inList || context.head.empty())
        return nullptr;
    const Text upper = upperText(context.head);
    if (definedCount.count(upper) == 0)
        return nullptr;
    for (SourceFile* holder : filesFrom(file))
        for (const LispScope& scope : outlineOf(*holder).scopes) {
            if (scope.lambda || upperText(scope.name) != upper)
                continue;
            std::string label = "(" + toUtf8(scope.name);
            Json parameters = Json::array();
            for (const Text& p : scope.parameters) {
                label += " " + toUtf8(p);
                parameters.push_back({{"label", toUtf8(p)}});
            }
            label += ")";
            Json signature = {{"label", label}, {"parameters", parameters}};
            return {{"signatures", Json::array({signature})},
                    {"activeSignature", 0},
                    {"activeParameter", context.argument}};
        }
    return nullptr;
}

}  // namespace vantrel::lsp
