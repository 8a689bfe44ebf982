/*
 * Runs a WebSocket server on one background thread for as long as the object lives. An accept loop
 * starts a coroutine for each connection, which reads the upgrade request, stores its path,
 * finishes the handshake and hands the stream to the handler. The coroutines share that single
 * thread, so only the path, which the test's thread also reads, needs the mutex.
 */
#include "TinyServer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

TinyServer::TinyServer(Handler handler)
    : handler_(std::move(handler)), acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    // Queued before the thread starts, because run() returns at once when it has no work.
    asio::co_spawn(io_, Listen(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

TinyServer::~TinyServer() {
    // Stops the loop with coroutines still suspended; the join must come before the members they
    // use are destroyed.
    io_.stop();
    thread_.join();
}

std::string TinyServer::Url() const {
    return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/";
}

std::string TinyServer::Target() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return target_;
}

asio::awaitable<void> TinyServer::Listen() {
    for (;;) {
        tcp::socket socket = co_await acceptor_.async_accept(asio::use_awaitable);
        // Detached, so an exception such as a client's disconnect ends this connection alone and
        // the accept loop goes on.
        asio::co_spawn(io_, Serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> TinyServer::Serve(tcp::socket socket) {
    if (!handler_) {
        char sink[256];
        for (;;) co_await socket.async_read_some(asio::buffer(sink), asio::use_awaitable);
    }
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    co_await http::async_read(socket, buffer, request, asio::use_awaitable);
    {
        // Stored before the handshake is answered, so a client that is open finds its path here.
        // The block releases the lock before the next co_await.
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = std::string(request.target());
    }
    Ws ws(std::move(socket));
    ws.read_message_max(1 << 20);
    co_await ws.async_accept(request, asio::use_awaitable);
    co_await handler_(ws);
}

asio::awaitable<void> TinyServer::Say(Ws& ws, const std::string& text) {
    ws.text(true);
    co_await ws.async_write(asio::buffer(text), asio::use_awaitable);
}

asio::awaitable<void> TinyServer::Echo(Ws& ws) {
    boost::beast::flat_buffer buffer;
    for (;;) {
        co_await ws.async_read(buffer, asio::use_awaitable);
        // The reply's type is set for each message; left alone, a binary message after a text one
        // would go back as text.
        ws.text(ws.got_text());
        co_await ws.async_write(buffer.data(), asio::use_awaitable);
        // Reads append to the buffer, so without this the next echo would repeat this message in
        // front of its own.
        buffer.consume(buffer.size());
    }
}
