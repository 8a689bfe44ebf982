/*
 * Runs one WebSocket from its upgrade to its close. Once accepted, a read loop hands whole binary
 * messages to the lobby, while words and messages going out wait in a queue that one write at a
 * time empties. fail and closeSoon close politely, after the queue is written; end cuts the socket
 * and leaves the lobby. The handlers of pending operations hold a shared_ptr to the player, which
 * keeps it alive, as the lobby is only given a reference.
 */
#include "Player.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// Gives nullptr for Waiting and Paired, which are no refusals; accepted tests for both before it
// asks here, so fail gets a word.
const char* refusal(Entry entry) {
    switch (entry) {
    case Entry::BadCode: return "bad-code";
    case Entry::Taken: return "taken";
    case Entry::NoRoom: return "no-room";
    case Entry::Full: return "full";
    case Entry::Busy: return "busy";
    case Entry::TooManyTries: return "too-many-tries";
    case Entry::Closing: return "closing";
    case Entry::Waiting:
    case Entry::Paired: break;
    }
    return nullptr;
}

}  // namespace

Player::Player(Lobby& lobby, beast::tcp_stream&& stream, const JoinTries::Address& address)
    : lobby_(lobby),
      ws_(std::move(stream)),
      address_(address),
      tick_(ws_.get_executor()),
      rate_(lobby.options().maxRate, lobby.options().burst, Lobby::Clock::now()) {}

void Player::start(Request request, std::optional<Intent> intent, std::optional<RoomCode> code) {
    const RelayOptions& options = lobby_.options();
    // Added before the handshake is over, so that a stop of the relay also reaches a player still
    // upgrading.
    lobby_.add(*this);
    // The WebSocket layer has timeouts of its own; a deadline left on the TCP stream would cut the
    // connection in the middle of play.
    beast::get_lowest_layer(ws_).expires_never();
    // The relay's own clock says when a player is idle; Beast's only bounds the closing.
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = std::chrono::seconds(options.handshakeSeconds);
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    // Bigger than a message may be, so that the relay says "too-big" itself; far bigger frames
    // are cut off by Beast at their header.
    ws_.read_message_max(options.maxMessage * 2 + 1024);
    ws_.auto_fragment(false);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(beast::http::field::server, "zorble-relay"); }));
    // Beast calls this from inside a read, whose handler keeps the player alive, so `this` is
    // enough. A ping costs a token as a message does; a pong only refreshes lastFrame_. The
    // failure is posted so that it runs after the read's own work, not within it.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
        auto now = Lobby::Clock::now();
        lastFrame_ = now;
        if (kind == websocket::frame_type::ping && state_ == PlayerState::Open && !rate_.take(now)) {
            net::post(ws_.get_executor(), [self = shared_from_this()] { self->fail("too-fast"); });
        }
    });
    ws_.async_accept(request, [self = shared_from_this(), intent, code](beast::error_code ec) {
        if (ec) {
            self->end("upgrade failed");
            return;
        }
        self->accepted(intent, code);
    });
}

void Player::accepted(std::optional<Intent> intent, std::optional<RoomCode> code) {
    // Open comes first, because sendWord and fail do nothing in another state. The read started
    // below cannot complete before this function returns, so the player is seated or refused
    // before its first message is looked at.
    state_ = PlayerState::Open;
    lastFrame_ = lastPing_ = Lobby::Clock::now();
    in_.resize(lobby_.options().maxMessage);
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true), ignored);
    schedule();
    read();
    Entry entry = intent ? lobby_.enter(*this, *intent, code, address_) : Entry::BadCode;
    if (entry == Entry::Waiting) sendWord("waiting");
    else if (entry == Entry::Paired) sendWord("paired");
    else fail(refusal(entry));
}

// Reads into the free end of in_, behind the inUsed_ bytes of the message so far. onRead sets
// inUsed_ back to 0 when the buffer is full, so there is room again for the next read.
void Player::read() {
    ws_.async_read_some(net::buffer(in_.data() + inUsed_, in_.size() - inUsed_),
                        [self = shared_from_this()](beast::error_code ec, std::size_t size) { self->onRead(ec, size); });
}

void Player::onRead(beast::error_code ec, std::size_t size) {
    if (ec) {
        end(ec == websocket::error::closed ? "left"
            : ec == websocket::error::message_too_big ? "too-big"
            : "lost");
        return;
    }
    auto now = Lobby::Clock::now();
    lastFrame_ = now;
    // Reading goes on while closing, so that the peer's close frame or a lost connection is still
    // noticed.
    if (state_ != PlayerState::Open) {  // closing: what still comes is dropped
        inUsed_ = 0;
        read();
        return;
    }
    inUsed_ += size;
    if (ws_.got_text()) {
        inUsed_ = 0;
        fail("bad-frame");
    } else if (ws_.is_message_done()) {
        // The buffer is free for the next message at once, as the other player's queue copies the
        // bytes before the next read starts.
        std::size_t length = inUsed_;
        inUsed_ = 0;
        if (!rate_.take(now)) fail("too-fast");
        else lobby_.forward(*this, in_.data(), length);
    } else if (inUsed_ == in_.size()) {
        inUsed_ = 0;
        fail("too-big");
    }
    read();
}

// Words are not bounded by maxQueue, so a reason for closing can still be queued behind a full
// load of messages.
void Player::sendWord(const std::string& word) {
    queue(true, reinterpret_cast<const std::uint8_t*>(word.data()), word.size(), false);
}

void Player::sendMessage(const std::uint8_t* data, std::size_t size) { queue(false, data, size, true); }

// Copies the data, since the caller reuses its buffer. The bound is on waiting bytes: with
// maxQueue 262144 and 262000 queued, 144 are left, so a message of 200 ends the player. Unbounded
// words can push queued_ past maxQueue; the min then makes the room left 0 instead of letting the
// unsigned subtraction wrap.
void Player::queue(bool text, const std::uint8_t* data, std::size_t size, bool bounded) {
    if (state_ != PlayerState::Open) return;
    if (bounded && size > lobby_.options().maxQueue - std::min(queued_, lobby_.options().maxQueue)) {
        // A reader this far behind holds up its room: it goes, and the other is told "left".
        lobby_.log().refusal("slow reader", Lobby::Clock::now());
        end("slow reader");
        return;
    }
    out_.push_back(Out{std::vector<std::uint8_t>(data, data + size), text});
    queued_ += size;
    if (!writing_) writeNext();
}

void Player::writeNext() {
    if (state_ == PlayerState::Closed) return;
    if (out_.empty()) {
        writing_ = false;
        // The last queued word is written, so the close that closeSoon put off can start.
        if (state_ == PlayerState::Closing) closeNow();
        return;
    }
    writing_ = true;
    ws_.text(out_.front().text);
    // The entry is popped in the handler and not before, as the write reads from its bytes;
    // push_back on a deque does not move it. Beast allows one write at a time, which writing_
    // ensures.
    ws_.async_write(net::buffer(out_.front().bytes), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            self->end("lost");
            return;
        }
        self->queued_ -= self->out_.front().bytes.size();
        self->out_.pop_front();
        self->writeNext();
    });
}

void Player::closeSoon() {
    if (state_ != PlayerState::Open) return;
    state_ = PlayerState::Closing;
    closingSince_ = Lobby::Clock::now();
    if (!writing_) closeNow();
}

void Player::closeNow() {
    if (closeStarted_) return;
    closeStarted_ = true;
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->end("closed"); });
}

// The order matters: leave records the reason as the room's end, and the leave in end then finds
// no seat. The word must be queued before closeSoon, after which queue takes nothing more.
void Player::fail(const char* reason) {
    if (state_ != PlayerState::Open) return;
    lobby_.log().refusal(reason, Lobby::Clock::now());
    lobby_.leave(*this, reason);
    sendWord(std::string("error ") + reason);
    closeSoon();
}

void Player::stop() {
    // Before the upgrade is done there is no WebSocket to send a word or a close frame on.
    if (state_ == PlayerState::Upgrading) {
        kill();
        return;
    }
    sendWord("error closing");
    closeSoon();
}

void Player::kill() { end("closed"); }

void Player::end(std::string_view how) {
    if (state_ == PlayerState::Closed) return;
    // Set first: closing the socket aborts the pending read and write, and their handlers come
    // back here with an error and must find nothing left to do.
    state_ = PlayerState::Closed;
    lobby_.leave(*this, how);
    beast::get_lowest_layer(ws_).close();
    tick_.cancel();
    out_.clear();
    queued_ = 0;
    lobby_.remove(*this);
}

void Player::schedule() {
    const RelayOptions& options = lobby_.options();
    // With a ping every 10 seconds and an idle limit of 30, it ticks every 10, so a silent player
    // is found 30 to 40 seconds after its last frame.
    tick_.expires_after(std::chrono::seconds(std::min(options.pingSeconds, options.idleSeconds)));
    tick_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec && self->state_ != PlayerState::Closed) self->onTick();
    });
}

void Player::onTick() {
    const RelayOptions& options = lobby_.options();
    auto now = Lobby::Clock::now();
    // A second net under Beast's own closing timeout: with 5 handshake seconds, the first tick
    // more than 6 seconds into the closing cuts the connection.
    if (state_ == PlayerState::Closing && now - closingSince_ > std::chrono::seconds(options.handshakeSeconds + 1)) {
        end("closed");
        return;
    }
    if (state_ == PlayerState::Open && now - lastFrame_ >= std::chrono::seconds(options.idleSeconds)) {
        // The tick is set again even after this, since the check above needs it to end a close
        // that hangs.
        fail("idle");
    } else if (state_ == PlayerState::Open && !pinging_ && now - lastPing_ >= std::chrono::seconds(options.pingSeconds)) {
        // Beast allows one ping at a time, so no other starts until this one is written. The pong
        // refreshes lastFrame_, which keeps a quiet but living player from counting as idle.
        pinging_ = true;
        lastPing_ = now;
        ws_.async_ping({}, [self = shared_from_this()](beast::error_code) { self->pinging_ = false; });
    }
    schedule();
}
