/*
 * Keeps the server's handlers by method name and takes each incoming message through one gate
 * before a handler runs. The presence of an id makes a message a request; handle then looks at
 * cancellation, the phase and the method's kind before it calls the handler. The phase decides
 * which messages pass, and a handler that returns normally may move it on. Answers leave through
 * send, and a notification gets none, whatever happens to it.
 */
#include "method_table.h"

namespace vantrel::lsp {

void MethodTable::request(std::string method, Request handler)
{
    // Registering a name again replaces its earlier entry, whichever kind that was.
    methods_[std::move(method)] = Method{std::move(handler), {}};
}

void MethodTable::notification(std::string method, Notification handler)
{
    methods_[std::move(method)] = Method{{}, std::move(handler)};
}

void MethodTable::handle(const Json& message, bool cancelled, const std::function<void(std::string)>& send)
{
    const auto fail = [&send](const Json& id, int code, const std::string& text) {
        send(dumped(errorResponse(id, code, text)));
    };
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        if (message.is_object() && message.contains("id") && (message.contains("result") || message.contains("error")))
            return;
        // An id that is neither a number nor a string is answered as null.
        const Json id = message.is_object() ? message.value("id", Json()) : Json();
        fail(id.is_number() || id.is_string() ? id : Json(), error_code::kInvalidRequest, "invalid request");
        return;
    }
    const std::string& name = message["method"].get_ref<const std::string&>();
    const auto idAt = message.find("id");
    const bool isRequest = idAt != message.end();
    const Json id = isRequest ? *idAt : Json();
    if (isRequest && !id.is_number() && !id.is_string()) {
        fail(nullptr, error_code::kInvalidRequest, "invalid request");
        return;
    }
    if (isRequest && cancelled) {
        fail(id, error_code::kRequestCancelled, "request cancelled");
        return;
    }
    if (name == "exit") {
        phase_ = Phase::Exited;
        return;
    }
    if (phase_ == Phase::Uninitialized && name != "initialize") {
        if (isRequest)
            fail(id, error_code::kServerNotInitialized, "server not initialized");
        return;
    }
    if (phase_ == Phase::ShutDown || phase_ == Phase::Exited) {
        if (isRequest)
            fail(id, error_code::kInvalidRequest, "server is shut down");
        return;
    }
    if (name == "initialize" && isRequest && phase_ != Phase::Uninitialized) {
        fail(id, error_code::kInvalidRequest, "server already initialized");
        return;
    }
    const auto found = methods_.find(name);
    // A name counts only for the kind it was registered as: "initialize" without an id passes the
    // phase check above and is dropped here.
    const bool known =
        found != methods_.end() && (isRequest ? bool(found->second.request) : bool(found->second.notification));
    if (!known) {
        if (isRequest)
            fail(id, error_code::kMethodNotFound, "unknown method '" + name + "'");
        return;
    }
    const Json params = message.value("params", Json::object());
    try {
        if (!isRequest) {
            found->second.notification(params);
            return;
        }
        std::string result = found->second.request(params);
        // The phase moves only once the handler has returned, so an initialize that throws leaves
        // the server Uninitialized and can be sent again.
        if (name == "initialize")
            phase_ = Phase::Running;
        else if (name == "shutdown") {
            phase_ = Phase::ShutDown;
            // Stays true when the phase later becomes Exited, so wasShutDown can still tell
            // whether shutdown came first.
            shutDown_ = true;
        }
        send(resultMessage(id, result));
    } catch (const RpcError& e) {
        if (isRequest)
            fail(id, e.code, e.message);
    } catch (const Json::exception& e) {
        if (isRequest)
            fail(id, error_code::kInvalidParams, std::string("invalid params: ") + e.what());
    }
}

}  // namespace vantrel::lsp
