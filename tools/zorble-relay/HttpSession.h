#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <memory>
#include <optional>

#include "Connection.h"
#include "Lobby.h"

// A connection before it is a player: its HTTP request, read within the handshake time and
// bounded in size, either upgrades to a player's WebSocket or asks for one of the page's files.
class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Lobby& lobby, boost::asio::ip::tcp::socket&& socket, const JoinTries::Address& address);

    void start();
    void stop() override { kill(); }
    void kill() override;

private:
    void read();
    void onRead(boost::beast::error_code ec);
    void upgrade();
    void serve();
    template <typename Response>
    void reply(std::shared_ptr<Response> response);
    void status(unsigned code, bool close);
    void end();

    Lobby& lobby_;
    boost::beast::tcp_stream stream_;
    JoinTries::Address address_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    unsigned served_ = 0;
    bool ended_ = false;
};
