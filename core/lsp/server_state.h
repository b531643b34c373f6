#pragma once
// What the server keeps between messages, shared by the protocol (server.cpp) and the
// requests on documents (features.cpp).

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vantrel/files/reference_data.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/lsp/diagnostics.h"
#include "vantrel/lsp/document.h"
#include "vantrel/lsp/outline.h"
#include "vantrel/lsp/server.h"
#include "vantrel/text/folded_names.h"

namespace vantrel::lsp {

using Json = nlohmann::json;

struct RpcError {
    int code;
    std::string message;
};

namespace error_code {
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;
}  // namespace error_code

struct Definition {
    Text name;  // as written
    Text upper;
    std::uint32_t offset = 0;
};

struct SourceFile {
    std::string uri;
    std::optional<std::filesystem::path> path;
    Document document;
    std::optional<std::int64_t> version;
    bool open = false;
    bool onDisk = false;  // read from a workspace folder
    std::vector<Definition> definitions;
    std::shared_ptr<const CheckResult> check;  // of the current text, kept while open
    std::shared_ptr<const Outline> outline;    // made when first needed
};

struct ListItem {
    Text upper;
    std::string json;  // the completion item, serialised once per settings
};

struct Server::State {
    ServerOptions options;

    std::mutex mutex;
    std::condition_variable ready;
    struct Queued {
        Json message;
        std::string fault;  // a parse error or framing fault when not empty
        bool cancelled = false;
    };
    std::deque<Queued> queue;
    bool ended = false;

    enum class Phase { Uninitialized, Running, ShutDown, Exited };
    Phase phase = Phase::Uninitialized;
    bool shutdown = false;
    int exitStatus = 1;
    PositionEncoding encoding = PositionEncoding::Utf16;
    bool watchRegistration = false;

    Target target = Target::Both;
    std::filesystem::path referenceFolder;
    std::string fileEncoding;  // empty: the system's
    std::unique_ptr<ReferenceData> data;
    std::unique_ptr<FoldedNameSet> nanoCad;
    std::unique_ptr<FoldedNameSet> bricsCad;
    std::vector<ListItem> listItems;
    std::vector<std::string> constantItems;

    std::vector<std::filesystem::path> folders;
    std::map<std::string, SourceFile> files;               // by fileKey
    std::unordered_map<Text, std::uint32_t> definedCount;  // upper name -> definitions in all files

    std::vector<std::string>* out = nullptr;

    // protocol (server.cpp)
    void handle(Queued& queued);
    void send(const Json& message);
    void notify(const char* method, Json params);
    void applySettings(const Json& settings);
    void loadLists(std::vector<std::string>& problems);
    void indexFolders();
    void setText(SourceFile& file, Text text);
    // Checks the file's text again and publishes what that changes.
    void refresh(SourceFile& file);
    void publish(SourceFile& file);
    void publishAll();
    SourceFile& openFile(const std::string& uri);
    SourceFile* fileOf(const std::string& uri);
    std::string encodingName() const;

    // features (features.cpp)
    Json position(const SourceFile& file, std::uint32_t offset) const;
    Json range(const SourceFile& file, std::uint32_t begin, std::uint32_t end) const;
    Json location(const SourceFile& file, std::uint32_t begin, std::uint32_t end) const;
    std::uint32_t offsetOf(const SourceFile& file, const Json& position) const;
    // The document and offset of a request's textDocument and position (null when not open).
    std::pair<SourceFile*, std::uint32_t> placeOf(const Json& params);
    // The upper-case name at a request's position when the program defines a function of it.
    std::optional<Text> ownFunctionAt(const Json& params);
    // That file first, then every other open or indexed file: where a definition is looked for.
    std::vector<SourceFile*> filesFrom(SourceFile* first);
    const Outline& outlineOf(SourceFile& file);
    std::shared_ptr<const CheckResult> checkOf(const SourceFile& file) const;
    std::string displayName(const SourceFile& file) const;
    void buildListItems();
    Json hover(const Json& params);
    std::string completion(const Json& params);
    Json definition(const Json& params);
    Json references(const Json& params);
    Json documentSymbol(const Json& params);
    Json workspaceSymbol(const Json& params);
    Json signatureHelp(const Json& params);
};

std::string fileKey(const std::string& uri);
// A request's position; RpcError for a negative one, json exceptions for a wrong shape.
Position positionOf(const Json& position);

}  // namespace vantrel::lsp
