#include "vantrel/lsp/server.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "server_state.h"
#include "vantrel/files/decoding.h"
#include "vantrel/lsp/workspace.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel::lsp {

namespace {

std::string dumped(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json errorResponse(const Json& id, int code, const std::string& message)
{
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

Text textOf(const Json& value)
{
    return fromUtf8(value.get_ref<const std::string&>());
}

}  // namespace

Position positionOf(const Json& position)
{
    const std::int64_t line = position.at("line").get<std::int64_t>();
    const std::int64_t character = position.at("character").get<std::int64_t>();
    if (line < 0 || character < 0)
        throw RpcError{error_code::kInvalidParams, "invalid params: a negative position"};
    const auto clamp = [](std::int64_t v) { return static_cast<std::uint32_t>(std::min<std::int64_t>(v, UINT32_MAX)); };
    return Position{clamp(line), clamp(character)};
}

namespace {

}  // namespace

std::string fileKey(const std::string& uri)
{
    const std::optional<std::filesystem::path> path = pathFromUri(uri);
    return path ? "file:" + pathKey(*path) : "uri:" + uri;
}

Server::Server(ServerOptions options) : state_(std::make_unique<State>())
{
    state_->options = std::move(options);
    state_->referenceFolder = state_->options.defaultReferenceFolder;
}

Server::~Server() = default;

void Server::receive(std::string body)
{
    State::Queued queued;
    queued.message = Json::parse(body, nullptr, false);
    if (queued.message.is_discarded()) {
        queued.message = Json();
        queued.fault = "parse error: the message is not JSON";
    }
    std::lock_guard lock(state_->mutex);
    const Json& message = queued.message;
    if (message.is_object() && !message.contains("id") && message.value("method", Json()) == "$/cancelRequest") {
        const auto params = message.find("params");
        if (params != message.end() && params->is_object() && params->contains("id")) {
            const Json& id = (*params)["id"];
            for (State::Queued& waiting : state_->queue)
                if (waiting.message.is_object() && waiting.message.contains("method") &&
                    waiting.message.value("id", Json()) == id && !id.is_null())
                    waiting.cancelled = true;
        }
        return;
    }
    state_->queue.push_back(std::move(queued));
    state_->ready.notify_one();
}

void Server::receiveFault(std::string message)
{
    State::Queued queued;
    queued.fault = "parse error: " + message;
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(std::move(queued));
    state_->ready.notify_one();
}

void Server::receiveEnd()
{
    std::lock_guard lock(state_->mutex);
    state_->ended = true;
    state_->ready.notify_one();
}

bool Server::step(std::vector<std::string>& out, bool wait)
{
    if (state_->phase == State::Phase::Exited)
        return false;
    State::Queued queued;
    {
        std::unique_lock lock(state_->mutex);
        if (wait)
            state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->ended; });
        if (state_->queue.empty()) {
            if (state_->ended) {
                state_->phase = State::Phase::Exited;
                state_->exitStatus = state_->shutdown ? 0 : 1;
            }
            return false;
        }
        queued = std::move(state_->queue.front());
        state_->queue.pop_front();
    }
    state_->out = &out;
    state_->handle(queued);
    state_->out = nullptr;
    return true;
}

bool Server::exited() const noexcept
{
    return state_->phase == State::Phase::Exited;
}

int Server::exitStatus() const noexcept
{
    return state_->exitStatus;
}

const Document* Server::document(std::string_view uri) const
{
    const auto found = state_->files.find(fileKey(std::string(uri)));
    return found != state_->files.end() && found->second.open ? &found->second.document : nullptr;
}

void Server::State::send(const Json& message)
{
    out->push_back(dumped(message));
}

void Server::State::notify(const char* method, Json params)
{
    send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

std::string Server::State::encodingName() const
{
    return encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16";
}

void Server::State::handle(Queued& queued)
{
    if (!queued.fault.empty()) {
        send(errorResponse(nullptr, error_code::kParseError, queued.fault));
        return;
    }
    const Json& message = queued.message;
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // An answer to a request of ours carries an id and no method: nothing to do.
        if (message.is_object() && message.contains("id") && (message.contains("result") || message.contains("error")))
            return;
        const Json id = message.is_object() ? message.value("id", Json()) : Json();
        send(errorResponse(id.is_number() || id.is_string() ? id : Json(), error_code::kInvalidRequest,
                           "invalid request"));
        return;
    }
    const std::string& method = message["method"].get_ref<const std::string&>();
    const auto idAt = message.find("id");
    const bool request = idAt != message.end();
    const Json id = request ? *idAt : Json();
    const Json params = message.value("params", Json::object());
    if (request && !id.is_number() && !id.is_string()) {
        send(errorResponse(nullptr, error_code::kInvalidRequest, "invalid request"));
        return;
    }
    if (request && queued.cancelled) {
        send(errorResponse(id, error_code::kRequestCancelled, "request cancelled"));
        return;
    }
    if (method == "exit") {
        phase = Phase::Exited;
        exitStatus = shutdown ? 0 : 1;
        return;
    }
    if (phase == Phase::Uninitialized && method != "initialize") {
        if (request)
            send(errorResponse(id, error_code::kServerNotInitialized, "server not initialized"));
        return;
    }
    if (phase == Phase::ShutDown) {
        if (request)
            send(errorResponse(id, error_code::kInvalidRequest, "server is shut down"));
        return;
    }
    std::vector<std::string> warnings;
    try {
        if (!request) {
            if (method == "initialized") {
                if (watchRegistration) {
                    Json watchers = Json::array({{{"globPattern", "**/*.lsp"}}, {{"globPattern", "**/*.LSP"}}});
                    send(Json{{"jsonrpc", "2.0"},
                              {"id", "vantrel-watch"},
                              {"method", "client/registerCapability"},
                              {"params",
                               {{"registrations",
                                 Json::array({{{"id", "vantrel-lisp-files"},
                                               {"method", "workspace/didChangeWatchedFiles"},
                                               {"registerOptions", {{"watchers", watchers}}}}})}}}});
                }
            } else if (method == "textDocument/didOpen") {
                // Everything is read before anything changes, so that wrong params change nothing.
                const Json& document = params.at("textDocument");
                const std::string& uri = document.at("uri").get_ref<const std::string&>();
                Text text = textOf(document.at("text"));
                const Json version = document.value("version", Json());
                SourceFile& file = openFile(uri);
                file.open = true;
                file.version = version.is_number_integer() ? std::optional<std::int64_t>(version.get<std::int64_t>())
                                                           : std::nullopt;
                setText(file, std::move(text));
            } else if (method == "textDocument/didChange") {
                const Json& document = params.at("textDocument");
                SourceFile* file = fileOf(document.at("uri").get<std::string>());
                if (file == nullptr || !file->open)
                    return;
                struct Change {
                    std::optional<std::pair<Position, Position>> range;
                    Text text;
                };
                std::vector<Change> changes;
                for (const Json& change : params.at("contentChanges")) {
                    Change c{std::nullopt, textOf(change.at("text"))};
                    if (change.contains("range"))
                        c.range.emplace(positionOf(change["range"].at("start")), positionOf(change["range"].at("end")));
                    changes.push_back(std::move(c));
                }
                Document& text = file->document;
                for (Change& change : changes) {
                    if (change.range) {
                        const std::uint32_t begin = text.offsetAt(change.range->first, encoding);
                        const std::uint32_t end = text.offsetAt(change.range->second, encoding);
                        text.replace(std::min(begin, end), std::max(begin, end), change.text);
                    } else {
                        text = Document(std::move(change.text));
                    }
                }
                const Json version = document.value("version", Json());
                if (version.is_number_integer())
                    file->version = version.get<std::int64_t>();
                refresh(*file);
            } else if (method == "textDocument/didClose") {
                const std::string uri = params.at("textDocument").at("uri").get<std::string>();
                SourceFile* file = fileOf(uri);
                if (file == nullptr)
                    return;
                file->open = false;
                file->check.reset();
                notify("textDocument/publishDiagnostics", {{"uri", file->uri}, {"diagnostics", Json::array()}});
                Text text;
                bool onDisk = false;
                if (file->onDisk && file->path && options.readFiles) {
                    try {
                        text = decodeText(platform::readFileDenyWriters(*file->path),
                                          fileEncoding.empty() ? systemLoadSettings().ansiCodePage : fileEncoding);
                        onDisk = true;
                    } catch (const std::exception&) {
                    }
                }
                if (onDisk) {
                    setText(*file, std::move(text));
                } else {
                    setText(*file, Text());
                    files.erase(fileKey(uri));
                }
            } else if (method == "workspace/didChangeConfiguration") {
                const Json& settings = params.at("settings");
                applySettings(settings.is_object() && settings.contains("vantrel") ? settings["vantrel"] : settings);
                loadLists(warnings);
                publishAll();
            } else if (method == "workspace/didChangeWatchedFiles" && options.readFiles) {
                bool changed = false;
                for (const Json& change : params.at("changes")) {
                    const std::string uri = change.at("uri").get<std::string>();
                    const int type = change.at("type").get<int>();
                    const std::string key = fileKey(uri);
                    const std::optional<std::filesystem::path> path = pathFromUri(uri);
                    if (!path)
                        continue;
                    auto found = files.find(key);
                    if (type == 3) {
                        if (found != files.end() && !found->second.open) {
                            setText(found->second, Text());
                            files.erase(found);
                            changed = true;
                        } else if (found != files.end()) {
                            found->second.onDisk = false;
                        }
                        continue;
                    }
                    if (found != files.end() && found->second.open) {
                        found->second.onDisk = true;
                        continue;
                    }
                    try {
                        Text text = decodeText(platform::readFileDenyWriters(*path),
                                               fileEncoding.empty() ? systemLoadSettings().ansiCodePage : fileEncoding);
                        SourceFile& file = openFile(uri);
                        file.onDisk = true;
                        setText(file, std::move(text));
                        changed = true;
                    } catch (const std::exception&) {
                    }
                }
                if (changed)
                    publishAll();
            }
            // Other notifications ($/setTrace, didSave, ...) need nothing.
        } else if (method == "initialize") {
            if (phase != Phase::Uninitialized) {
                send(errorResponse(id, error_code::kInvalidRequest, "server already initialized"));
                return;
            }
            const Json capabilities = params.value("capabilities", Json::object());
            const Json general = capabilities.value("general", Json::object());
            const Json offered = general.value("positionEncodings", Json::array());
            if (offered.is_array() && std::find(offered.begin(), offered.end(), Json("utf-8")) != offered.end())
                encoding = PositionEncoding::Utf8;
            const Json workspace = capabilities.value("workspace", Json::object());
            watchRegistration =
                workspace.value("didChangeWatchedFiles", Json::object()).value("dynamicRegistration", false);
            const Json initial = params.value("initializationOptions", Json());
            if (initial.is_object())
                applySettings(initial);
            const Json workspaceFolders = params.value("workspaceFolders", Json());
            if (workspaceFolders.is_array()) {
                for (const Json& folder : workspaceFolders)
                    if (const auto path = pathFromUri(folder.at("uri").get<std::string>()))
                        folders.push_back(*path);
            } else if (params.value("rootUri", Json()).is_string()) {
                if (const auto path = pathFromUri(params["rootUri"].get<std::string>()))
                    folders.push_back(*path);
            }
            loadLists(warnings);
            if (options.readFiles)
                indexFolders();
            phase = Phase::Running;
            Json result = {{"capabilities",
                            {{"positionEncoding", encodingName()},
                             {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
                             {"hoverProvider", true},
                             {"completionProvider", {{"triggerCharacters", Json::array({"("})}}},
                             {"signatureHelpProvider", {{"triggerCharacters", Json::array({" ", "("})}}},
                             {"definitionProvider", true},
                             {"referencesProvider", true},
                             {"documentSymbolProvider", true},
                             {"workspaceSymbolProvider", true},
                             {"codeActionProvider", true}}},
                           {"serverInfo", {{"name", "vantrel-lsp"}}}};
            if (!options.version.empty())
                result["serverInfo"]["version"] = options.version;
            send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
        } else if (method == "shutdown") {
            phase = Phase::ShutDown;
            shutdown = true;
            send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", nullptr}});
        } else if (method == "textDocument/completion") {
            const std::string result = completion(params);
            out->push_back(R"({"id":)" + dumped(id) + R"(,"jsonrpc":"2.0","result":)" + result + "}");
        } else {
            Json result;
            if (method == "textDocument/hover")
                result = hover(params);
            else if (method == "textDocument/definition")
                result = definition(params);
            else if (method == "textDocument/references")
                result = references(params);
            else if (method == "textDocument/documentSymbol")
                result = documentSymbol(params);
            else if (method == "workspace/symbol")
                result = workspaceSymbol(params);
            else if (method == "textDocument/signatureHelp")
                result = signatureHelp(params);
            else if (method == "textDocument/codeAction")
                result = Json::array();
            else {
                send(errorResponse(id, error_code::kMethodNotFound, "unknown method '" + method + "'"));
                return;
            }
            send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
        }
    } catch (const RpcError& e) {
        if (request)
            send(errorResponse(id, e.code, e.message));
    } catch (const Json::exception& e) {
        if (request)
            send(errorResponse(id, error_code::kInvalidParams, std::string("invalid params: ") + e.what()));
    }
    if (!warnings.empty()) {
        std::string text;
        for (const std::string& w : warnings)
            text += (text.empty() ? "" : "; ") + w;
        notify("window/showMessage", {{"type", 2}, {"message", text}});
    }
}

void Server::State::applySettings(const Json& settings)
{
    if (!settings.is_object())
        return;
    if (settings.contains("target") && settings["target"].is_string()) {
        const std::string& value = settings["target"].get_ref<const std::string&>();
        if (value == "nanocad")
            target = Target::NanoCad;
        else if (value == "bricscad")
            target = Target::BricsCad;
        else if (value == "both")
            target = Target::Both;
    }
    if (settings.contains("referenceFolder") && settings["referenceFolder"].is_string()) {
        const std::string& value = settings["referenceFolder"].get_ref<const std::string&>();
        referenceFolder = value.empty()
            ? options.defaultReferenceFolder
            : std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(value.data()), value.size()));
    }
    if (settings.contains("encoding") && settings["encoding"].is_string())
        fileEncoding = settings["encoding"].get<std::string>();
}

void Server::State::loadLists(std::vector<std::string>& problems)
{
    LoadSettings settings = systemLoadSettings();
    if (!fileEncoding.empty())
        settings.ansiCodePage = fileEncoding;
    nanoCad.reset();
    bricsCad.reset();
    data = std::make_unique<ReferenceData>(loadReferenceData(referenceFolder, settings));
    for (const Text& message : data->errors)
        problems.push_back(toUtf8(message));
    if (target != Target::BricsCad && data->ncadtxtSL.empty())
        problems.push_back("no nanoCAD function list: " +
                           toUtf8(platform::pathText(referenceFolder / "NcadFuncList.txt")) + " is missing or empty");
    if (target != Target::NanoCad && data->bcadtxtSL.empty())
        problems.push_back(
            "no BricsCAD function list: " + toUtf8(platform::pathText(referenceFolder / "BcadAtomsFamily.txt")) +
            " is missing or empty");
    nanoCad = std::make_unique<FoldedNameSet>(data->ncadtxtSL);
    bricsCad = std::make_unique<FoldedNameSet>(data->bcadtxtSL);
    buildListItems();
}

void Server::State::indexFolders()
{
    const std::string codePage = fileEncoding.empty() ? systemLoadSettings().ansiCodePage : fileEncoding;
    for (const std::filesystem::path& folder : folders)
        for (const std::filesystem::path& path : lispFilesUnder(folder)) {
            const std::string uri = uriFromPath(path);
            if (files.count(fileKey(uri)) != 0)
                continue;
            try {
                Text text = decodeText(platform::readFileDenyWriters(path), codePage);
                SourceFile& file = openFile(uri);
                file.onDisk = true;
                setText(file, std::move(text));
            } catch (const std::exception&) {
                // A file that cannot be read or decoded is left out, as if it were not there.
            }
        }
}

SourceFile& Server::State::openFile(const std::string& uri)
{
    const std::string key = fileKey(uri);
    auto found = files.find(key);
    if (found == files.end()) {
        found = files.emplace(key, SourceFile()).first;
        found->second.uri = uri;
        found->second.path = pathFromUri(uri);
    }
    return found->second;
}

SourceFile* Server::State::fileOf(const std::string& uri)
{
    const auto found = files.find(fileKey(uri));
    return found == files.end() ? nullptr : &found->second;
}

void Server::State::setText(SourceFile& file, Text text)
{
    file.document = Document(std::move(text));
    refresh(file);
}

void Server::State::refresh(SourceFile& file)
{
    const TextView source = file.document.text();
    auto check = std::make_shared<const CheckResult>(checkLispSources(std::span<const TextView>(&source, 1)));
    std::vector<Definition> definitions;
    definitions.reserve(check->definitions.size());
    LispPositionCursor cursor(source);
    for (const LispDefinition& d : check->definitions)
        definitions.push_back(Definition{d.name, upperText(d.name), cursor.offsetOf(d.location.position)});
    const auto namesOf = [](const std::vector<Definition>& list) {
        std::vector<Text> names;
        for (const Definition& d : list)
            names.push_back(d.upper);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    };
    const std::vector<Text> before = namesOf(file.definitions);
    const std::vector<Text> after = namesOf(definitions);
    for (const Text& name : before)
        if (--definedCount[name] == 0)
            definedCount.erase(name);
    for (const Text& name : after)
        ++definedCount[name];
    file.definitions = std::move(definitions);
    file.outline.reset();
    file.check = file.open ? std::move(check) : nullptr;
    if (!file.open)
        return;
    if (before != after && phase == Phase::Running)
        publishAll();
    else
        publish(file);
}

void Server::State::publishAll()
{
    for (auto& [key, file] : files)
        if (file.open)
            publish(file);
}

void Server::State::publish(SourceFile& file)
{
    if (!file.check || !data)
        return;
    const TextView source = file.document.text();
    std::vector<CalledName> names = file.check->names;
    for (CalledName& name : names)
        if (!name.defined && definedCount.count(upperText(name.name)) != 0)
            name.defined = true;
    const std::vector<NameGroup> groups = groupCalledNames(names, data->ncadtxtSL, data->bcadtxtSL);
    const std::vector<LispDiagnostic> found =
        lispDiagnostics(std::span<const TextView>(&source, 1), *file.check, groups, target);
    Json diagnostics = Json::array();
    for (const LispDiagnostic& d : found)
        diagnostics.push_back({{"range", range(file, d.offset, d.offset + d.length)},
                               {"severity", d.error ? 1 : 2},
                               {"source", "vantrel"},
                               {"code", d.code},
                               {"message", d.message}});
    Json params = {{"uri", file.uri}, {"diagnostics", std::move(diagnostics)}};
    if (file.version)
        params["version"] = *file.version;
    notify("textDocument/publishDiagnostics", std::move(params));
}

}  // namespace vantrel::lsp
