#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "JoinTries.h"
#include "LogGate.h"
#include "RelayOptions.h"
#include "RoomCode.h"

class Connection;
class Player;
class WebRoot;

enum class Intent { Create, Join };

// How a player's arrival went: in a room, or the word it is refused with.
enum class Entry { Waiting, Paired, BadCode, Taken, NoRoom, Full, Busy, TooManyTries, Closing };

// What the connections see of the relay: its limits, its rooms, its page, its log.
class Lobby {
public:
    using Clock = std::chrono::steady_clock;

    virtual const RelayOptions& options() const = 0;
    virtual const WebRoot& web() const = 0;
    virtual LogGate& log() = 0;

    virtual void add(Connection& connection) = 0;
    virtual void remove(Connection& connection) = 0;

    virtual Entry enter(Player& player, Intent intent, std::optional<RoomCode> code,
                        const JoinTries::Address& address) = 0;
    // A message from a player to the other one of its room, if it has one yet.
    virtual void forward(Player& from, const std::uint8_t* data, std::size_t size) = 0;
    // The player is gone from its room, saying how; the other is told "left" and closed.
    virtual void leave(Player& player, std::string_view how) = 0;

protected:
    ~Lobby() = default;
};
