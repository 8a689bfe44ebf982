#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Lobby.h"
#include "WebRoot.h"

// The relay: one port, one thread. Rooms by code, two players at most, their messages forwarded
// unread; the page's files beside them; a clean stop on SIGTERM or SIGINT.
class Relay final : public Lobby {
public:
    Relay(boost::asio::io_context& io, const RelayOptions& options);

    // Listens and says where; false with `error` when it cannot.
    bool start(std::string& error);

    const RelayOptions& options() const override { return options_; }
    const WebRoot& web() const override { return web_; }
    LogGate& log() override { return log_; }
    void add(Connection& connection) override;
    void remove(Connection& connection) override;
    Entry enter(Player& player, Intent intent, std::optional<RoomCode> code,
                const JoinTries::Address& address) override;
    void forward(Player& from, const std::uint8_t* data, std::size_t size) override;
    void leave(Player& player, std::string_view how) override;

private:
    struct Room {
        Player* players[2] = {nullptr, nullptr};
        Clock::time_point opened;
        Clock::time_point paired;
        std::uint64_t messages[2] = {0, 0};
        std::string digest;
    };

    void accept();
    static void refuseBusy(boost::asio::ip::tcp::socket& socket);
    void shutdown();
    void prune();
    void logRoom(const Room& room, std::string_view how, int side, Clock::time_point now);

    boost::asio::io_context& io_;
    RelayOptions options_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::signal_set signals_;
    boost::asio::steady_timer pruneTimer_;
    boost::asio::steady_timer stopTimer_;
    WebRoot web_;
    LogGate log_;
    JoinTries tries_;
    std::unordered_map<std::uint32_t, Room> rooms_;
    std::unordered_set<Connection*> connections_;
    std::uint64_t salt_;
    bool stopping_ = false;
};
