// The messages the two sides exchange through the relay: little-endian, type byte first. Every
// field is checked on reading; a message that does not read whole and exactly is refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/Rollback.h"

namespace online {

constexpr std::uint16_t kProtocolVersion = 1;
constexpr int kMostInputsPerMessage = 64;
constexpr std::size_t kMostVersionLength = 64;

enum class MessageType : std::uint8_t { Hello = 1, Inputs = 2, Checksum = 3, Ping = 4, Pong = 5, Bye = 6 };
enum class ByeReason : std::uint8_t { Finished = 0, Left = 1, Desync = 2, VersionsDiffer = 3 };

struct HelloMessage {
    // Another protocol reads no further than its number: the rest may be laid out otherwise.
    std::uint16_t protocol = kProtocolVersion;
    Side side = Side::One;
    std::string gameVersion;  // at most kMostVersionLength bytes
    std::uint32_t dataChecksum = 0;
    std::uint32_t seed = 0;   // side One's only
    std::uint8_t delay = 0;   // side One's only, at most kMostDelay
};

struct InputsMessage {
    std::uint32_t ack = 0;    // the other side's inputs the sender holds with no gap, through this pass
    std::uint32_t first = 1;  // the pass of inputs[0]
    int count = 0;            // 0 .. kMostInputsPerMessage
    Input inputs[kMostInputsPerMessage] = {};
};

struct ChecksumMessage {
    std::uint32_t pass = 0;
    std::uint32_t sum = 0;
};

// A ping carries the sender's clock, and its pong the same clock back; both carry the pass the
// sender last played.
struct PingMessage {
    std::uint32_t timeMs = 0;
    std::uint32_t pass = 0;
};

struct ByeMessage {
    ByeReason reason = ByeReason::Finished;
    std::uint32_t pass = 0;
};

struct Message {
    MessageType type = MessageType::Bye;
    HelloMessage hello;
    InputsMessage inputs;
    ChecksumMessage checksum;
    PingMessage ping;  // Ping and Pong
    ByeMessage bye;
};

// Replaces out with the message's bytes.
void EncodeMessage(const Message& message, std::vector<std::uint8_t>& out);
// false for anything but one whole, well-formed message.
bool DecodeMessage(const std::uint8_t* bytes, std::size_t size, Message& message);

}  // namespace online
