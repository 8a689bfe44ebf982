/*
 * Runs one WebSocket client connection on an asio context while the game sends and receives
 * through two queues. Opening goes Start, Resolved, Connected, Handshaken, each step begun from
 * the completion handler of the one before; Read then starts itself again after each message it
 * stores. The game's calls meet that chain in the queues, their byte counts, the status and the
 * error text, which mutex_ guards. The socket state in Io has no lock and is left to Start and to
 * work run by the context. Once the status is Closed, nothing here opens it again.
 */
#include "platform/socket/Connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

namespace plat::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

struct Connection::Io {
    explicit Io(asio::io_context& context) : resolver(context), stream(context), timer(context) {}
    tcp::resolver resolver;
    tcp::resolver::results_type endpoints;
    websocket::stream<beast::tcp_stream> stream;
    asio::steady_timer timer;  // the opening's time limit, then the polite close's
    beast::flat_buffer buffer;
    WsUrl url;
    // The message being written: asio does not copy it, so it must stay untouched until the
    // write's handler has run.
    std::vector<std::uint8_t> sending;
    bool writing = false;
    bool closing = false;  // shut by the game: the queue goes out, then the close frame
    bool over = false;     // nothing more is started on the socket
};

Connection::Connection(asio::io_context& io, Doorbell& bell)
    : context_(io), bell_(bell), io_(std::make_unique<Io>(io)) {}

// Defined here, where Io is a complete type, because destroying io_ needs its full definition.
Connection::~Connection() = default;

Status Connection::State() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

// True means accepted, not sent. An empty message may come with a null pointer. One that would
// overfill the queue is not merely refused: it closes the connection.
bool Connection::Queue(const std::uint8_t* bytes, std::size_t size) {
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_ != Status::Open || size > kMaxMessage || (size > 0 && bytes == nullptr)) return false;
        // Subtracting keeps the sum from overflowing, and outBytes_ never exceeds the limit: with
        // a limit of 100 and 70 queued, 30 more bytes fit and 31 do not.
        full = size > kMaxQueued - outBytes_;
        if (!full) {
            out_.emplace_back(bytes, bytes + size);
            outBytes_ += size;
        }
    }
    if (full) {
        Fail("more to send than the connection carries");
        return false;
    }
    asio::post(context_, [self = shared_from_this()] { self->Pump(); });
    return true;
}

// Closing leaves in_ alone, so messages that arrived before it can still be taken afterwards.
bool Connection::Take(std::vector<std::uint8_t>& out, bool& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (in_.empty()) return false;
    out = std::move(in_.front().bytes);
    text = in_.front().text;
    inBytes_ -= out.size();
    in_.pop_front();
    return true;
}

const char* Connection::Error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set once, when the connection closed, and never changed after.
    return status_ == Status::Closed ? error_.c_str() : "";
}

// Callable from the game's thread or a handler: the status changes at once, while the socket is
// closed by posted work on the context. Only the first reason is kept, so errors that follow from
// the closing do not replace it.
void Connection::Fail(const std::string& why) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_ != Status::Closed) {
            status_ = Status::Closed;
            error_ = why;
            out_.clear();
            outBytes_ = 0;
        }
    }
    bell_.Ring();
    asio::post(context_, [self = shared_from_this()] { self->Teardown(); });
}

// The status turns Closed at once, so Queue accepts nothing more and the remaining messages can
// only run down. A second call finds the connection no longer open, empties the queue and tears
// down without waiting for the goodbye.
void Connection::Shut() {
    bool open = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open = status_ == Status::Open;
        if (!open) {
            out_.clear();
            outBytes_ = 0;
        }
        if (status_ != Status::Closed) {
            status_ = Status::Closed;
            error_ = "closed";
        }
    }
    bell_.Ring();
    asio::post(context_, [self = shared_from_this(), open] {
        Io& io = *self->io_;
        if (io.over) return;
        if (!open) return self->Teardown();
        // What was queued (a goodbye, the last inputs) goes out before the close frame, all
        // within a second; then the socket is dropped whatever the relay did.
        io.closing = true;
        io.timer.expires_after(std::chrono::seconds(1));
        io.timer.async_wait([self](error_code) { beast::get_lowest_layer(self->io_->stream).close(); });
        self->Pump();
    });
}

// The queue has gone out: the close frame follows it.
void Connection::SayGoodbye() {
    Io& io = *io_;
    // Set before the close starts, so a pending read that now ends is not reported as a failure.
    // Teardown does nothing from here on; this handler or the one-second timer closes the socket.
    io.over = true;
    io.stream.async_close(websocket::close_code::normal, [self = shared_from_this()](error_code) {
        self->io_->timer.cancel();
        beast::get_lowest_layer(self->io_->stream).close();
    });
}

void Connection::Teardown() {
    Io& io = *io_;
    if (io.over) return;
    io.over = true;
    io.resolver.cancel();
    io.timer.cancel();
    beast::get_lowest_layer(io.stream).close();
}

void Connection::Start(const WsUrl& url) {
    Io& io = *io_;
    io.url = url;
    io.timer.expires_after(std::chrono::milliseconds(kOpenTimeLimitMs));
    io.timer.async_wait([self = shared_from_this()](error_code ec) {
        // Cancelling the timer cannot recall a handler that is already due, so the status is
        // checked as well.
        if (!ec && self->State() == Status::Opening)
            self->Fail("the relay did not answer within " + std::to_string(kOpenTimeLimitMs / 1000) + " s");
    });
    io.resolver.async_resolve(url.host, url.port,
                              [self = shared_from_this()](error_code ec, tcp::resolver::results_type found) {
                                  // The same holds for each opening step: a result already on its
                                  // way when Teardown ran must not start the next one.
                                  if (self->io_->over) return;
                                  if (ec) return self->Fail("cannot find " + self->io_->url.host + ": " + ec.message());
                                  self->io_->endpoints = std::move(found);
                                  self->Resolved();
                              });
}

void Connection::Resolved() {
    beast::get_lowest_layer(io_->stream)
        .async_connect(io_->endpoints, [self = shared_from_this()](error_code ec, const tcp::endpoint&) {
            if (self->io_->over) return;
            if (ec) return self->Fail("cannot connect to " + self->io_->url.hostField + ": " + ec.message());
            self->Connected();
        });
}

void Connection::Connected() {
    Io& io = *io_;
    // A longer message ends the read with message_too_big, which Read turns into its own error
    // text.
    io.stream.read_message_max(kMaxMessage);
    io.stream.auto_fragment(false);
    io.stream.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, "zorble");
    }));
    io.stream.async_handshake(io.url.hostField, io.url.target, [self = shared_from_this()](error_code ec) {
        if (self->io_->over) return;
        if (ec) return self->Fail("no WebSocket at " + self->io_->url.hostField + self->io_->url.target + ": " + ec.message());
        self->Handshaken();
    });
}

void Connection::Handshaken() {
    io_->timer.cancel();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Shut or Fail may have closed the connection while its Teardown is still waiting to run;
        // it must not become Open again.
        if (status_ != Status::Opening) return;
        status_ = Status::Open;
    }
    bell_.Ring();
    Read();
}

void Connection::Read() {
    io_->stream.async_read(io_->buffer, [self = shared_from_this()](error_code ec, std::size_t) {
        Io& io = *self->io_;
        if (io.over) return;
        if (ec == websocket::error::closed) {
            const std::string reason(io.stream.reason().reason.c_str());
            return self->Fail(reason.empty() ? "the relay closed the connection"
                                             : "the relay closed the connection: " + reason);
        }
        if (ec == websocket::error::message_too_big) return self->Fail("a message from the relay was too big");
        if (ec) return self->Fail("connection lost: " + ec.message());
        const auto data = io.buffer.cdata();
        const auto* first = static_cast<const std::uint8_t*>(data.data());
        const std::size_t size = data.size();
        bool full = false;
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            // Closed meanwhile: the message is dropped and no further read is started.
            if (self->status_ != Status::Open) return;
            full = size > kMaxQueued - self->inBytes_;
            if (!full) {
                self->in_.push_back(Message{std::vector<std::uint8_t>(first, first + size), io.stream.got_text()});
                self->inBytes_ += size;
            }
        }
        if (full) return self->Fail("too many unread messages from the relay");
        // The buffer is emptied only after the copy into in_; otherwise the next message would be
        // appended to this one.
        io.buffer.consume(size);
        self->bell_.Ring();
        self->Read();
    });
}

// Keeps one write in flight at a time, as the stream requires. Each Queue posts a call, and those
// arriving during a write return at once because its handler pumps again. With three messages
// queued, the first call sends one and the handlers send the other two.
void Connection::Pump() {
    Io& io = *io_;
    if (io.over || io.writing) return;
    bool drained = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (out_.empty()) {
            drained = true;
        } else {
            io.sending = std::move(out_.front());
            out_.pop_front();
            outBytes_ -= io.sending.size();
        }
    }
    // Reached only with no write in flight, so the close frame cannot overtake a queued message.
    if (drained) {
        if (io.closing) SayGoodbye();
        return;
    }
    io.writing = true;
    io.stream.binary(true);
    io.stream.async_write(asio::buffer(io.sending), [self = shared_from_this()](error_code ec, std::size_t) {
        self->io_->writing = false;
        if (self->io_->over) return;
        if (ec) return self->Fail("connection lost: " + ec.message());
        self->Pump();
    });
}

}  // namespace plat::net
