#pragma once
// The methods the server knows, each with its kind, and the protocol's rules checked once
// for them all before any handler runs, in this order:
//   a message that is no request or notification   -32600 "invalid request" (an answer to
//                                                  a request of ours, with a result or an
//                                                  error and no method, is passed over)
//   a request cancelled while it waited            -32800 "request cancelled"
//   exit                                           at any time: the phase becomes Exited
//   anything else before initialize                a request -32002 "server not initialized",
//                                                  a notification dropped
//   anything after shutdown                        a request -32600 "server is shut down",
//                                                  a notification dropped
//   initialize again                               -32600 "server already initialized"
//   an unknown request                             -32601 "unknown method 'x'" (an unknown
//                                                  notification is dropped)
// A handler that throws RpcError answers its error, one that meets params of the wrong shape
// -32602 "invalid params: " and the JSON library's text; a notification's error is dropped.
// A successful initialize makes the phase Running, shutdown ShutDown.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol.h"

namespace vantrel::lsp {

class MethodTable {
public:
    enum class Phase { Uninitialized, Running, ShutDown, Exited };
    // A request's handler gives its result as JSON text.
    using Request = std::function<std::string(const Json& params)>;
    using Notification = std::function<void(const Json& params)>;

    void request(std::string method, Request handler);
    void notification(std::string method, Notification handler);

    // Handles one message; the answers to send go to send.
    void handle(const Json& message, bool cancelled, const std::function<void(std::string)>& send);

    Phase phase() const noexcept { return phase_; }
    void exit() noexcept { phase_ = Phase::Exited; }
    bool wasShutDown() const noexcept { return shutDown_; }

private:
    struct Method {
        Request request;  // empty for a notification
        Notification notification;
    };
    std::unordered_map<std::string, Method> methods_;
    Phase phase_ = Phase::Uninitialized;
    bool shutDown_ = false;
};

}  // namespace vantrel::lsp
