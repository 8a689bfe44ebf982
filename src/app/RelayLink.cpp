/*
 * Joins one room on the relay over a WebSocket and turns what arrives into a status and a queue of
 * messages. The constructor checks the code and address before opening anything. After that, Poll
 * does all the reading: text goes to Hear, which moves the status, and binary messages wait for
 * Receive. Failures and goodbyes go through End, which closes the socket and fixes the status for
 * good.
 */
#include "app/RelayLink.h"

#include "online/RoomCode.h"
#include "platform/Net.h"

namespace {

constexpr std::size_t kMaxWords = 64;   // the relay's longest line is far shorter
constexpr std::size_t kMaxReason = 32;

bool IsEnded(online::Transport::Status status) {
    using Status = online::Transport::Status;
    return status == Status::Left || status == Status::Refused || status == Status::Lost;
}

bool IsReason(const std::string& reason) {
    if (reason.empty() || reason.size() > kMaxReason) return false;
    for (char c : reason)
        if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
    return true;
}

}  // namespace

RelayLink::RelayLink(const std::string& url, const std::string& code, Role role) {
    const std::string room = online::RoomCode(code);
    if (room.empty()) {
        End(Status::Refused, "bad-code");
        return;
    }
    // wss:// is the page's on an https:// site; a back end that cannot do it says so.
    if ((url.compare(0, 5, "ws://") != 0 && url.compare(0, 6, "wss://") != 0) || url.back() != '/') {
        End(Status::Lost, "the relay's address must look like ws://HOST:PORT/");
        return;
    }
    socket_ = plat::net::Open((url + (role == Role::Create ? "create/" : "join/") + room).c_str());
}

RelayLink::~RelayLink() {
    if (socket_ != 0) plat::net::Close(socket_);
}

online::Transport::Status RelayLink::Poll() {
    // End sets socket_ to 0, so from then on Poll just repeats the final status.
    if (socket_ == 0) return status_;
    // Nothing comes in after a close: whatever came before it is read first.
    const bool closed = plat::net::State(socket_) == plat::net::Status::Closed;
    std::vector<std::uint8_t> message;
    bool text = false;
    // socket_ is tested again each time round because Hear may have called End on the message
    // before.
    while (socket_ != 0 && plat::net::Receive(socket_, message, text)) {
        if (text) {
            Hear(message);
        } else if (status_ == Status::Paired) {
            // Written as a subtraction so that the sum cannot overflow. queued_ never passes
            // kMaxQueued, so the difference does not wrap either. A binary message that comes
            // before the pairing is dropped.
            if (message.size() > plat::net::kMaxQueued - queued_) {
                End(Status::Lost, "too many unread messages from the other player");
                break;
            }
            queued_ += message.size();
            messages_.push_back(std::move(message));
        }
    }
    // End copies the socket's error text before it closes the socket.
    if (closed && socket_ != 0) End(Status::Lost, plat::net::Error(socket_));
    return status_;
}

void RelayLink::Hear(const std::vector<std::uint8_t>& text) {
    std::string line;
    for (std::uint8_t c : text) {
        // Only printable ASCII is taken, and a 65th character ends the link.
        if (c < ' ' || c > '~' || line.size() == kMaxWords) return End(Status::Lost, "the relay said something unknown");
        line.push_back(static_cast<char>(c));
    }
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string detail = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "waiting" && detail.empty()) {
        // A "waiting" that comes after "paired" must not undo the pairing.
        if (status_ == Status::Opening) status_ = Status::Waiting;
    } else if (word == "paired" && detail.empty()) {
        status_ = Status::Paired;
    } else if (word == "left" && detail.empty()) {
        End(Status::Left, "the other player left");
    } else if (word == "error") {
        End(Status::Refused, IsReason(detail) ? detail : "unknown");
    } else {
        End(Status::Lost, "the relay said something unknown");
    }
}

void RelayLink::End(Status status, const std::string& why) {
    // The first ending wins: a later one changes neither the status nor the reason.
    if (IsEnded(status_)) return;
    status_ = status;
    why_ = why;
    if (socket_ != 0) plat::net::Close(socket_);
    socket_ = 0;
}

const char* RelayLink::Why() const { return why_.c_str(); }

bool RelayLink::Send(const std::uint8_t* bytes, std::size_t size) {
    return status_ == Status::Paired && socket_ != 0 && plat::net::Send(socket_, bytes, size);
}

// Does not look at the status, so messages queued before the link ended can still be read.
bool RelayLink::Receive(std::vector<std::uint8_t>& message) {
    if (messages_.empty()) return false;
    message = std::move(messages_.front());
    messages_.pop_front();
    queued_ -= message.size();
    return true;
}
