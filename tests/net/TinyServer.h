// A WebSocket server inside a test, on 127.0.0.1 and a free port, on a thread of its own: each
// connection is handed to the test's coroutine after the handshake, or held silent without one.
#pragma once
#include <utility>  // before Asio's coroutines, which use std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TinyServer {
public:
    using Ws = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;
    using Handler = std::function<boost::asio::awaitable<void>(Ws&)>;

    // Without a handler the server takes connections and never answers their handshake.
    explicit TinyServer(Handler handler);
    ~TinyServer();

    std::string Url() const;     // ws://127.0.0.1:PORT/
    std::string Target() const;  // the path the last handshake asked for

    // What handlers do: say a text message; send each message back as it came, text or binary.
    static boost::asio::awaitable<void> Say(Ws& ws, const std::string& text);
    static boost::asio::awaitable<void> Echo(Ws& ws);

private:
    boost::asio::awaitable<void> Listen();
    boost::asio::awaitable<void> Serve(boost::asio::ip::tcp::socket socket);

    Handler handler_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    mutable std::mutex mutex_;
    std::string target_;
    std::thread thread_;
};
