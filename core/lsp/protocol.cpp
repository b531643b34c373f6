/*
 * Turns protocol JSON into the server's own types and back. The reading functions check shape as
 * they go: a missing or mistyped member throws, and the caller turns that into an error answer.
 * Small messages are built as Json values and written by dumped, while results and diagnostics,
 * which can be large, are put together as text. Functions that take ready JSON text insert it
 * unchanged, so it must already be valid.
 */
#include "protocol.h"

#include <algorithm>
#include <cstdio>

namespace vantrel::lsp {

namespace {

// value as a JSON string, quotes included.
void appendString(std::string& out, std::string_view value)
{
    out += '"';
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendPosition(std::string& out, Position p)
{
    out += R"({"line":)";
    out += std::to_string(p.line);
    out += R"(,"character":)";
    out += std::to_string(p.character);
    out += '}';
}

}  // namespace

std::string dumped(const Json& value)
{
    // -1 writes all on one line, and false leaves non-ASCII characters unescaped. The library's
    // default handler would throw on invalid UTF-8 instead of replacing it.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json errorResponse(const Json& id, int code, const std::string& message)
{
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

std::string resultMessage(const Json& id, const std::string& result)
{
    // A completion's result is a megabyte or more: written once, into room made for it.
    const std::string shownId = dumped(id);
    std::string message;
    // The fixed pieces around the id and the result come to 33 characters, so 40 leaves room and
    // the text is not moved while it grows.
    message.reserve(result.size() + shownId.size() + 40);
    message += R"({"id":)";
    message += shownId;
    message += R"(,"jsonrpc":"2.0","result":)";
    message += result;
    message += '}';
    return message;
}

Json notificationMessage(const char* method, Json params)
{
    return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

Text textOf(const Json& value)
{
    return fromUtf8(value.get_ref<const std::string&>());
}

Position positionOf(const Json& position)
{
    const std::int64_t line = position.at("line").get<std::int64_t>();
    const std::int64_t character = position.at("character").get<std::int64_t>();
    // Checked before the clamp, whose conversion to unsigned would turn -1 into 4294967295.
    if (line < 0 || character < 0)
        throw RpcError{error_code::kInvalidParams, "invalid params: a negative position"};
    // A value past 32 bits becomes 4294967295 rather than wrapping, which would make 4294967296
    // into 0.
    const auto clamp = [](std::int64_t v) { return static_cast<std::uint32_t>(std::min<std::int64_t>(v, UINT32_MAX)); };
    return Position{clamp(line), clamp(character)};
}

const std::string& documentUri(const Json& params)
{
    // The reference points into params, which must outlive its use.
    return params.at("textDocument").at("uri").get_ref<const std::string&>();
}

std::vector<TextChange> textChangesOf(const Json& contentChanges)
{
    std::vector<TextChange> changes;
    for (const Json& change : contentChanges) {
        // A change without a range keeps nullopt there.
        TextChange c{std::nullopt, textOf(change.at("text"))};
        if (change.contains("range"))
            c.range.emplace(positionOf(change["range"].at("start")), positionOf(change["range"].at("end")));
        changes.push_back(std::move(c));
    }
    return changes;
}

std::optional<std::int64_t> versionOf(const Json& textDocument)
{
    const auto version = textDocument.find("version");
    // A null or fractional version counts as none, not as an error.
    if (version == textDocument.end() || !version->is_number_integer())
        return std::nullopt;
    return version->get<std::int64_t>();
}

Json Positions::position(std::uint32_t offset) const
{
    const Position p = document.positionAt(offset, encoding);
    return {{"line", p.line}, {"character", p.character}};
}

Json Positions::range(std::uint32_t begin, std::uint32_t end) const
{
    return {{"start", position(begin)}, {"end", position(end)}};
}

std::string diagnosticsJson(const Positions& positions, std::span<const FileDiagnostic> diagnostics)
{
    std::string out = "[";
    for (const FileDiagnostic& d : diagnostics) {
        // The opening bracket alone has size 1, so a comma goes before each item but the first.
        if (out.size() > 1)
            out += ',';
        out += R"({"range":{"start":)";
        appendPosition(out, positions.document.positionAt(d.offset, positions.encoding));
        out += R"(,"end":)";
        appendPosition(out, positions.document.positionAt(d.offset + d.length, positions.encoding));
        out += R"(},"severity":)";
        out += d.error ? '1' : '2';
        out += R"(,"source":"vantrel","code":")";
        // The code name goes in unescaped, unlike the message, so it must hold no quote or
        // backslash.
        out += diagnosticCodeName(d.code);
        out += R"(","message":)";
        appendString(out, d.message);
        out += '}';
    }
    out += ']';
    return out;
}

std::string publishMessage(const std::string& uri, const std::string& diagnostics, std::optional<std::int64_t> version)
{
    std::string out = R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
    out += dumped(Json(uri));
    out += R"(,"diagnostics":)";
    out += diagnostics;
    if (version) {
        out += R"(,"version":)";
        out += std::to_string(*version);
    }
    out += "}}";
    return out;
}

std::string completionItemJson(const std::string& label, int kind, const std::string& detail, bool deprecated)
{
    // The digit in front decides the order first: "0zoom" sorts before "1alert", though the labels
    // alone would sort the other way.
    Json item = {{"label", label}, {"kind", kind}, {"detail", detail}, {"sortText", (deprecated ? "1" : "0") + label}};
    if (deprecated)
        item["tags"] = Json::array({1});
    return dumped(item);
}

}  // namespace vantrel::lsp
