/*
 * Cuts a byte stream into message bodies and faults, and puts the header on outgoing bodies. Bytes
 * collect in one buffer behind a read offset, and next takes at most one frame from it per call,
 * so callers repeat it after each feed until it gives nothing. A header's length is remembered
 * between calls while its body arrives. Bytes of an oversized body are dropped on the way in.
 */
#include "vantrel/lsp/framing.h"

#include <algorithm>
#include <charconv>

namespace vantrel::lsp {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test must come first: this std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

void MessageReader::feed(std::string_view bytes)
{
    // skipping_ is non-zero only when next has used up the whole buffer, so the new bytes directly
    // continue the refused body.
    if (skipping_ != 0) {
        const std::size_t passed = std::min(skipping_, bytes.size());
        skipping_ -= passed;
        bytes.remove_prefix(passed);
    }
    if (at_ != 0 && at_ == buffer_.size()) {
        buffer_.clear();
        at_ = 0;
    } else if (at_ > 4096 && at_ * 2 > buffer_.size()) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<Frame> MessageReader::next()
{
    while (true) {
        if (skipping_ != 0)
            return std::nullopt;
        const std::string_view rest = std::string_view(buffer_).substr(at_);
        if (body_) {
            // A length of 0 passes at once and gives an empty message.
            if (rest.size() < *body_)
                return std::nullopt;
            Frame frame{Frame::Kind::Message, std::string(rest.substr(0, *body_))};
            at_ += *body_;
            body_.reset();
            return frame;
        }
        const std::size_t end = rest.find("\r\n\r\n");
        if (end == std::string_view::npos) {
            if (rest.size() <= kMaxHeaderLength)
                return std::nullopt;
            // Keep the last bytes: they may be the start of the empty line.
            at_ = buffer_.size() - 3;
            return Frame{Frame::Kind::Fault, "header longer than " + std::to_string(kMaxHeaderLength) + " bytes"};
        }
        std::string_view header = rest.substr(0, end);
        // Moves past the header before it is parsed, so after a fault the next call starts behind
        // it. The header view stays valid because buffer_ itself is unchanged.
        at_ += end + 4;
        std::optional<std::size_t> length;
        std::string fault;
        while (fault.empty()) {
            const std::size_t lineEnd = header.find("\r\n");
            const std::string_view line = header.substr(0, lineEnd);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                fault = "header line without ':'";
                break;
            }
            if (equalsIgnoringCase(trimmed(line.substr(0, colon)), "Content-Length")) {
                const std::string_view value = trimmed(line.substr(colon + 1));
                std::size_t n = 0;
                const auto [end2, error] = std::from_chars(value.data(), value.data() + value.size(), n);
                // A number too large for size_t sets error; trailing characters, as in "12x",
                // leave end2 short of the end.
                if (value.empty() || error != std::errc() || end2 != value.data() + value.size()) {
                    fault = "bad Content-Length '" + std::string(value) + "'";
                    break;
                }
                // When the field is repeated, the last value stands.
                length = n;
            }
            if (lineEnd == std::string_view::npos)
                break;
            header.remove_prefix(lineEnd + 2);
        }
        if (fault.empty() && !length)
            fault = "header without Content-Length";
        if (!fault.empty())
            return Frame{Frame::Kind::Fault, fault};
        if (*length > kMaxContentLength) {
            // Whatever of the body is here already goes now, so that feed passes over the rest.
            const std::size_t here = std::min(*length, buffer_.size() - at_);
            at_ += here;
            skipping_ = *length - here;
            return Frame{Frame::Kind::Fault,
                         "Content-Length " + std::to_string(*length) + " is beyond the limit of " +
                             std::to_string(kMaxContentLength) + " bytes"};
        }
        // The loop then runs again, as the body may already be in the buffer.
        body_ = *length;
    }
}

std::string frameMessage(std::string_view body)
{
    // The length counts bytes, not characters: "é" in UTF-8 adds 2.
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    return out;
}

}  // namespace vantrel::lsp
