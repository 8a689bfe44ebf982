#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A player's end of the relay for tests: every wait is bounded.
class RelayClient {
public:
    struct Frame {
        bool text;
        std::string data;
    };
    static constexpr std::chrono::seconds patience{20};

    RelayClient();

    // Connects and upgrades to ws://127.0.0.1:PORT/PATH; false if either fails.
    bool open(std::uint16_t port, const std::string& path);
    // The next frame; nothing when the wait runs out or the connection ends (then closed()).
    std::optional<Frame> next(std::chrono::milliseconds wait = patience);
    // The next frame's text, or "" when there is no text frame.
    std::string word(std::chrono::milliseconds wait = patience);
    bool closed() const { return closed_; }
    // True when the relay ends the connection within the wait (what was still coming is read).
    bool endsWithin(std::chrono::milliseconds wait);
    bool send(const std::string& data, bool text = false);
    // Closes as a leaving player does.
    void leave();
    // The underlying socket stops being read by the client's kernel only when its buffers fill.
    void setReceiveBuffer(int bytes);

private:
    bool pump(const bool& done, std::chrono::steady_clock::time_point deadline);

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    bool reading_ = false;
    bool readDone_ = false;
    bool readText_ = false;
    boost::beast::error_code readError_;
    bool closed_ = false;
};
