// The connection a peer talks through: a room on a relay, the other player behind it. The relay
// forwards the peers' messages unread and tells each of them how the room stands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace online {

class Transport {
public:
    enum class Status {
        Opening,  // connecting to the relay
        Waiting,  // in the room, alone
        Paired,   // the other player is in the room: messages flow
        Left,     // the other player left the room
        Refused,  // the relay refused the room (Why() says why)
        Lost,     // the connection to the relay is gone
    };
    virtual ~Transport() = default;
    virtual Status Poll() = 0;
    virtual const char* Why() const = 0;  // the relay's reason for Refused, or the loss's
    // A message for the other player; false when it cannot be sent now.
    virtual bool Send(const std::uint8_t* bytes, std::size_t size) = 0;
    // The next message from the other player, if any.
    virtual bool Receive(std::vector<std::uint8_t>& message) = 0;
};

}  // namespace online
