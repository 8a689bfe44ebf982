#pragma once
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Connection.h"
#include "Lobby.h"
#include "TokenBucket.h"

enum class PlayerState { Upgrading, Open, Closing, Closed };

// A player's WebSocket: the words from the relay in text frames, the game's messages in binary
// ones, each bounded in size and rate; what waits for a slow reader is bounded too.
class Player : public Connection, public std::enable_shared_from_this<Player> {
public:
    using Request = boost::beast::http::request<boost::beast::http::empty_body>;

    Player(Lobby& lobby, boost::beast::tcp_stream&& stream, const JoinTries::Address& address);

    void start(Request request, std::optional<Intent> intent, std::optional<RoomCode> code);

    void stop() override;
    void kill() override;

    // The room the relay put this player in, and its side (0 made the room, 1 joined it).
    void seat(std::uint32_t room, int side) { room_ = room, side_ = side, seated_ = true; }
    void unseat() { seated_ = false; }
    bool seated() const { return seated_; }
    std::uint32_t room() const { return room_; }
    int side() const { return side_; }

    void sendWord(const std::string& word);
    void sendMessage(const std::uint8_t* data, std::size_t size);
    // Closes once what is queued is written.
    void closeSoon();

private:
    struct Out {
        std::vector<std::uint8_t> bytes;
        bool text;
    };

    void accepted(std::optional<Intent> intent, std::optional<RoomCode> code);
    void read();
    void onRead(boost::beast::error_code ec, std::size_t size);
    void queue(bool text, const std::uint8_t* data, std::size_t size, bool bounded);
    void writeNext();
    void closeNow();
    void fail(const char* reason);
    void end(std::string_view how);
    void schedule();
    void onTick();

    Lobby& lobby_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    JoinTries::Address address_;
    boost::asio::steady_timer tick_;
    TokenBucket rate_;
    std::vector<std::uint8_t> in_;
    std::size_t inUsed_ = 0;
    std::deque<Out> out_;
    std::size_t queued_ = 0;
    bool writing_ = false;
    bool pinging_ = false;
    bool closeStarted_ = false;
    PlayerState state_ = PlayerState::Upgrading;
    Lobby::Clock::time_point lastFrame_;
    Lobby::Clock::time_point lastPing_;
    Lobby::Clock::time_point closingSince_;
    std::uint32_t room_ = 0;
    int side_ = 0;
    bool seated_ = false;
};
