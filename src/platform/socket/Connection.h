// One WebSocket to the relay. The game's thread queues and takes messages under a lock; the
// I/O thread does the rest (finding the host, connecting, the handshake, reading, writing), so
// the game never waits on the network.
#pragma once
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Net.h"
#include "platform/socket/Doorbell.h"
#include "platform/socket/WsUrl.h"

namespace plat::net {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(boost::asio::io_context& io, Doorbell& bell);
    ~Connection();

    // The game's side, from any thread.
    Status State() const;
    bool Queue(const std::uint8_t* bytes, std::size_t size);
    bool Take(std::vector<std::uint8_t>& out, bool& text);
    const char* Error() const;
    // Closed with this reason (the first reason stays); the I/O thread then drops the socket.
    void Fail(const std::string& why);
    // Closes politely if open, once what was queued has gone out; the handle is gone.
    void Shut();

    // The I/O thread's side.
    void Start(const WsUrl& url);

private:
    struct Io;
    void Resolved();
    void Connected();
    void Handshaken();
    void Read();
    void Pump();
    void SayGoodbye();
    void Teardown();

    boost::asio::io_context& context_;
    Doorbell& bell_;
    std::unique_ptr<Io> io_;  // touched only on the I/O thread

    struct Message {
        std::vector<std::uint8_t> bytes;
        bool text;
    };
    mutable std::mutex mutex_;
    Status status_ = Status::Opening;
    std::string error_;
    std::deque<Message> in_;
    std::size_t inBytes_ = 0;
    std::deque<std::vector<std::uint8_t>> out_;
    std::size_t outBytes_ = 0;
};

}  // namespace plat::net
