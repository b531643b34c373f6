#pragma once
// Code: core/lsp/framing.cpp.
// The framing of JSON-RPC messages on a byte stream: a header of "Name: value" lines ended
// by CR LF, an empty line, then Content-Length bytes of body.
//
//   MessageReader r;
//   r.feed("Content-Length: 2\r\n\r\n{}Content-Len");
//   r.next() == {Message, "{}"};  r.next() == nothing (the rest waits for more bytes)
//   r.feed("gth: 1\r\n\r\n5");   r.next() == {Message, "5"}
//
// Faults, each given once and then reading goes on with the next header:
//   "header without Content-Length"                 a header of other fields only
//   "bad Content-Length 'x'"                        not a decimal number
//   "header line without ':'"                       a line that is no field
//   "header longer than 65536 bytes"                no empty line within that many bytes:
//                                                   the bytes so far are dropped
//   "Content-Length 70000000 is beyond the limit of 67108864 bytes"
//                                                   the body is passed over as it arrives,
//                                                   never held
// Header field names compare ignoring ASCII case; fields other than Content-Length (such
// as Content-Type) are passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::lsp {

struct Frame {
    enum class Kind { Message, Fault };
    Kind kind = Kind::Message;
    std::string text;  // the body of a Message, the message of a Fault
};

class MessageReader {
public:
    static constexpr std::size_t kMaxContentLength = std::size_t{64} << 20;
    static constexpr std::size_t kMaxHeaderLength = 65536;

    void feed(std::string_view bytes);
    // The next whole message or fault, or nothing while more bytes are needed.
    std::optional<Frame> next();

private:
    std::string buffer_;
    std::size_t at_ = 0;               // where unread bytes start in buffer_
    std::size_t skipping_ = 0;         // bytes of a refused body still to pass over
    std::optional<std::size_t> body_;  // the length of the body being waited for
};

// "Content-Length: 2\r\n\r\n{}" for "{}".
std::string frameMessage(std::string_view body);

}  // namespace vantrel::lsp
