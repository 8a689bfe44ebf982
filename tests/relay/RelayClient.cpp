/*
 * Gives tests blocking calls over Beast's asynchronous WebSocket stream. Each call starts an
 * operation whose handler sets a flag, and pump runs the io_context on the caller's thread until
 * that flag is set or the deadline passes. Nothing is handled between calls, pings included. A
 * read may outlast the call that began it, so its state lives in members.
 */
#include "RelayClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>

namespace beast = boost::beast;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

RelayClient::RelayClient() : ws_(io_) { ws_.read_message_max(64 << 20); }

// done is taken by reference because a handler run from inside the loop changes it.
bool RelayClient::pump(const bool& done, Clock::time_point deadline) {
    while (!done) {
        if (Clock::now() >= deadline) return false;
        // An io_context that has run out of work stays stopped, and without a restart
        // run_one_until would return at once without running anything.
        io_.restart();
        io_.run_one_until(deadline);
    }
    return true;
}

bool RelayClient::open(std::uint16_t port, const std::string& path) {
    auto deadline = Clock::now() + patience;
    bool done = false;
    beast::error_code result;
    net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    beast::get_lowest_layer(ws_).async_connect(endpoint, [&](beast::error_code ec) {
        result = ec;
        done = true;
    });
    if (!pump(done, deadline) || result) return false;
    done = false;
    ws_.async_handshake("127.0.0.1:" + std::to_string(port), path, [&](beast::error_code ec) {
        result = ec;
        done = true;
    });
    return pump(done, deadline) && !result;
}

std::optional<RelayClient::Frame> RelayClient::next(std::chrono::milliseconds wait) {
    if (closed_) return std::nullopt;
    // A stream allows one read at a time. After a timeout the old read is still pending, so the
    // next call waits for it instead of starting another, and no frame is lost.
    if (!reading_) {
        reading_ = true;
        readDone_ = false;
        buffer_.clear();
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            readError_ = ec;
            readText_ = ws_.got_text();
            readDone_ = true;
        });
    }
    if (!pump(readDone_, Clock::now() + wait)) return std::nullopt;
    reading_ = false;
    if (readError_) {
        closed_ = true;
        return std::nullopt;
    }
    return Frame{readText_, beast::buffers_to_string(buffer_.data())};
}

std::string RelayClient::word(std::chrono::milliseconds wait) {
    auto frame = next(wait);
    // A binary frame, a timeout and an ended connection all give "", and a binary frame read here
    // is gone.
    return frame && frame->text ? frame->data : "";
}

bool RelayClient::endsWithin(std::chrono::milliseconds wait) {
    auto deadline = Clock::now() + wait;
    // Frames still arriving are read and dropped, all against one deadline; only a failed read
    // sets closed_ and ends the loop early.
    while (!closed_ && Clock::now() < deadline) {
        next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    }
    return closed_;
}

bool RelayClient::send(const std::string& data, bool text) {
    bool done = false;
    beast::error_code result;
    ws_.text(text);
    ws_.async_write(net::buffer(data), [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    return pump(done, Clock::now() + patience) && !result;
}

void RelayClient::setReceiveBuffer(int bytes) {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(net::socket_base::receive_buffer_size(bytes), ignored);
}

void RelayClient::leave() {
    bool done = false;
    ws_.async_close(boost::beast::websocket::close_code::normal, [&](beast::error_code) { done = true; });
    pump(done, Clock::now() + patience);
    // Set even when the closing handshake failed or ran out of time, so next starts no further
    // read.
    closed_ = true;
}
