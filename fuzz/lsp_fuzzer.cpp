// The language server over a fuzzed byte stream: framing, dispatch and documents.
//
// Input: the bytes of stdin as a client would send them, fed to the framing in pieces whose
// sizes the first byte chooses; the queue is stepped after every few messages, so that
// cancellations meet queued requests. The server's reference folder does not exist.
// The server reads no files (ServerOptions::readFiles off).
// Oracles: each handled request (an object with a number or string id and a string method,
// or malformed but for its id) gets exactly one answer, when it is handled, and a
// notification none; every open
// document's text is what a plain replay of the same didOpen and didChange messages gives,
// positions counted naively over the text's lines.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "vantrel/lsp/framing.h"
#include "vantrel/lsp/server.h"
#include "vantrel/lsp/workspace.h"

namespace {

using Json = nlohmann::json;
using vantrel::Text;
using vantrel::fuzz::check;

// The offset of (line, character) in text, counted the plain way: lines split at CR LF, CR
// or LF, a character clamped to its line, UTF-16 units or UTF-8 bytes, never inside a pair.
std::size_t plainOffset(const Text& text, std::int64_t line, std::int64_t character, bool utf8)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            starts.push_back(i + 1);
    if (line >= static_cast<std::int64_t>(starts.size()))
        return text.size();
    std::size_t at = starts[static_cast<std::size_t>(line)];
    std::size_t end =
        static_cast<std::size_t>(line) + 1 < starts.size() ? starts[static_cast<std::size_t>(line) + 1] : text.size();
    while (end > at && (text[end - 1] == u'\n' || text[end - 1] == u'\r') &&
           static_cast<std::size_t>(line) + 1 < starts.size())
        --end;
    std::int64_t counted = 0;
    while (at < end) {
        const char16_t c = text[at];
        const bool pair =
            c >= 0xD800 && c <= 0xDBFF && at + 1 < end && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        const std::int64_t width = !utf8 ? (pair ? 2 : 1) : pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (counted + width > character)
            break;
        counted += width;
        at += pair ? 2 : 1;
    }
    return at;
}

struct Replay {
    bool running = false;
    bool exited = false;
    bool utf8 = false;
    std::map<std::string, std::pair<std::string, Text>> documents;  // by the server's key: URI, text

    static std::string key(const std::string& uri)
    {
        const auto path = vantrel::lsp::pathFromUri(uri);
        return path ? "file:" + vantrel::lsp::pathKey(*path) : "uri:" + uri;
    }

    // Applies what the server would of one message, after the server has handled it and
    // answered `answer` (null for a notification).
    void apply(const Json& message, const Json* answer)
    {
        if (!message.is_object() || !message.contains("method") || !message["method"].is_string())
            return;
        const std::string method = message["method"];
        if (method == "exit")
            exited = true;
        if (method == "initialize" && answer && answer->contains("result") && !running) {
            running = true;
            utf8 = (*answer)["result"]["capabilities"]["positionEncoding"] == "utf-8";
        }
        if (method == "shutdown" && answer && answer->contains("result"))
            running = false;
        if (!running || message.contains("id"))
            return;
        const Json params = message.value("params", Json::object());
        try {
            if (method == "textDocument/didOpen") {
                const Json& d = params.at("textDocument");
                const std::string uri = d.at("uri").get<std::string>();
                Text text = vantrel::fromUtf8(d.at("text").get<std::string>());
                documents[key(uri)] = {uri, std::move(text)};
            } else if (method == "textDocument/didChange") {
                const std::string uri = params.at("textDocument").at("uri").get<std::string>();
                const auto found = documents.find(key(uri));
                if (found == documents.end())
                    return;
                Text text = found->second.second;
                for (const Json& change : params.at("contentChanges")) {
                    const Text replacement = vantrel::fromUtf8(change.at("text").get<std::string>());
                    if (!change.contains("range")) {
                        text = replacement;
                        continue;
                    }
                    const Json& s = change["range"].at("start");
                    const Json& e = change["range"].at("end");
                    const std::int64_t v[] = {s.at("line").get<std::int64_t>(), s.at("character").get<std::int64_t>(),
                                              e.at("line").get<std::int64_t>(), e.at("character").get<std::int64_t>()};
                    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0)
                        return;
                    std::size_t a = plainOffset(text, v[0], v[1], utf8);
                    std::size_t b = plainOffset(text, v[2], v[3], utf8);
                    if (a > b)
                        std::swap(a, b);
                    text.replace(a, b - a, replacement);
                }
                found->second.second = std::move(text);
            } else if (method == "textDocument/didClose") {
                documents.erase(key(params.at("textDocument").at("uri").get<std::string>()));
            }
        } catch (const Json::exception&) {
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::size_t batch = 1 + (data[0] >> 6);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    vantrel::lsp::Server server({"/nonexistent-vantrel-reference", false});
    vantrel::lsp::MessageReader reader;
    Replay replay;
    std::vector<Json> pending;  // received, not yet handled, in order
    std::vector<std::string> out;

    const auto stepAll = [&] {
        for (const Json& message : pending) {
            // Cancellations were taken at receive; the rest were queued in this order.
            if (message.is_object() && !message.contains("id") && message.value("method", Json()) == "$/cancelRequest")
                continue;
            out.clear();
            check(server.step(out), "a queued message was not there to handle");
            // A request, or a malformed one that still names its id (answered "invalid request");
            // an answer from the client (an id, no method, a result or error) is not answered.
            const bool named = message.is_object() && message.contains("id") &&
                (message["id"].is_number() || message["id"].is_string());
            const bool hasMethod = named && message.contains("method") && message["method"].is_string();
            const bool request = named && (hasMethod || (!message.contains("result") && !message.contains("error")));
            int answers = 0;
            Json answer;
            for (const std::string& body : out) {
                Json m = Json::parse(body);
                if (m.contains("id") && !m.contains("method") && !m["id"].is_null()) {
                    check(request && m["id"] == message["id"], "an answer to another message", body);
                    ++answers;
                    answer = std::move(m);
                }
            }
            check(answers == (request ? 1 : 0), "not one answer to a request, or one to a notification",
                  message.dump(-1, ' ', false, Json::error_handler_t::replace));
            replay.apply(message, answers == 1 ? &answer : nullptr);
            if (replay.exited)
                break;
        }
        pending.clear();
        for (const auto& [key, document] : replay.documents) {
            const vantrel::lsp::Document* open = server.document(document.first);
            check(open != nullptr, "a document the replay holds is not open", document.first);
            check(open->text() == document.second, "the document differs from the replay", document.first);
        }
    };

    std::size_t received = 0;
    for (std::size_t at = 0; at < bytes.size() && !replay.exited; at += piece) {
        reader.feed(std::string_view(bytes).substr(at, piece));
        while (std::optional<vantrel::lsp::Frame> frame = reader.next()) {
            Json message;
            if (frame->kind == vantrel::lsp::Frame::Kind::Message) {
                message = Json::parse(frame->text, nullptr, false);
                if (message.is_discarded())
                    message = Json();
                server.receive(frame->text);
            } else {
                server.receiveFault(frame->text);
            }
            pending.push_back(std::move(message));
            if (++received % batch == 0)
                stepAll();
            if (replay.exited)
                break;
        }
    }
    if (!replay.exited)
        stepAll();
    return 0;
}
