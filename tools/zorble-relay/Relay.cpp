/*
 * Accepts connections, seats players in rooms by code and passes messages between the two seats
 * until one side leaves or a signal stops the relay. A connection starts as an HttpSession; a
 * player comes in by enter, talks through forward and goes by leave, which ends the room for both.
 * Rooms and the connection set hold plain pointers, so a player must call leave and remove before
 * it is destroyed. There are no locks: everything must run on the io_context's one thread. Once
 * shutdown sets stopping_, no one new gets in.
 */
#include "Relay.h"

#include <boost/asio/ip/address.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "HttpSession.h"
#include "Player.h"

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t maxCountedAddresses = 100000;

// An IPv4 address becomes ten zero bytes, two of 0xff and its own four, so that a client has the
// same key in JoinTries whether it came over an IPv4 or a dual-stack socket.
JoinTries::Address addressOf(const tcp::endpoint& endpoint) {
    net::ip::address address = endpoint.address();
    net::ip::address_v6 v6 = address.is_v4() ? net::ip::make_address_v6(net::ip::v4_mapped, address.to_v4())
                                            : address.to_v6();
    return v6.to_bytes();
}

std::string seconds(Lobby::Clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
    return text;
}

}  // namespace

Relay::Relay(net::io_context& io, const RelayOptions& options)
    : io_(io),
      options_(options),
      acceptor_(io),
      signals_(io, SIGINT, SIGTERM),
      pruneTimer_(io),
      stopTimer_(io),
      log_(Clock::now()),
      tries_(options.maxFailedJoins, maxCountedAddresses),
      salt_(std::random_device{}()) {
    // A draw fills 32 bits, so a second one makes up the low half. Room digests in the log are
    // taken with this salt, which is drawn anew at each start.
    salt_ = salt_ << 32 | std::random_device{}();
}

bool Relay::start(std::string& error) {
    if (!options_.web.empty() && !web_.open(options_.web)) {
        error = "cannot open the page's folder " + options_.web;
        return false;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(io_);
    auto found = resolver.resolve(options_.host, std::to_string(options_.port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) {
        error = "cannot use the address " + options_.host + ": " + ec.message();
        return false;
    }
    // Only the first address found is listened on, even if the host name has several.
    tcp::endpoint endpoint = found.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), ec);
    // Lets a restarted relay bind its port while old connections are still in TIME_WAIT. Each step
    // runs only if those before it worked, so ec keeps the first failure.
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + ec.message();
        return false;
    }
    // Asked from the socket, not taken from the options: with port 0 the system has chosen one,
    // and this line is where it is told. The flush gets it out at once even when stdout is a pipe.
    tcp::endpoint bound = acceptor_.local_endpoint(ec);
    std::string host = bound.address().to_string();
    if (bound.address().is_v6()) host = "[" + host + "]";
    std::printf("zorble-relay: listening on %s:%u\n", host.c_str(), static_cast<unsigned>(bound.port()));
    std::fflush(stdout);
    signals_.async_wait([this](const boost::system::error_code& e, int) {
        if (!e) shutdown();
    });
    accept();
    prune();
    return true;
}

void Relay::accept() {
    acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
        if (stopping_) return;
        if (ec) {
            // The acceptor was closed; trying again would be pointless.
            if (ec == net::error::operation_aborted) return;
            // Out of descriptors or the like: wait a little rather than spin.
            log_.refusal("accept failed: " + ec.message(), Clock::now());
            // The stop timer can serve here because shutdown sets its expiry anew, which cancels
            // this wait. A wait already over by then is caught by the test of stopping_.
            stopTimer_.expires_after(std::chrono::milliseconds(100));
            stopTimer_.async_wait([this](const boost::system::error_code& e) {
                if (!e && !stopping_) accept();
            });
            return;
        }
        if (connections_.size() >= options_.maxConnections) {
            log_.refusal("busy: connections at their cap", Clock::now());
            refuseBusy(socket);
        } else {
            // This fails when the peer is already gone; no session is made, and the socket closes
            // as the handler ends.
            boost::system::error_code e;
            tcp::endpoint remote = socket.remote_endpoint(e);
            if (!e) std::make_shared<HttpSession>(*this, std::move(socket), addressOf(remote))->start();
        }
        accept();
    });
}

// At the connection cap nothing is kept for a newcomer: what it has sent so far is read and
// dropped (closing on unread bytes would reset the connection and lose the answer), and a
// short 503 goes out in one write that cannot wait, as it fits a new socket's buffer. A browser
// then shows that the relay is busy rather than a broken connection.
void Relay::refuseBusy(tcp::socket& socket) {
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 30\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    char sink[4096];
    // The socket does not block, so a read with nothing to take returns 0 and ends the loop. Four
    // reads take at most 16384 bytes, so a peer that keeps sending cannot hold up the thread.
    for (int i = 0; i < 4; ++i)
        if (socket.read_some(net::buffer(sink), ignored) == 0) break;
    socket.write_some(net::buffer(kBusy, sizeof kBusy - 1), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// Sets itself again each minute. As that is also the length of a count in JoinTries, a count that
// is over stays for about a minute more at most.
void Relay::prune() {
    pruneTimer_.expires_after(std::chrono::minutes(1));
    pruneTimer_.async_wait([this](const boost::system::error_code& ec) {
        if (ec || stopping_) return;
        tries_.prune(Clock::now());
        prune();
    });
}

void Relay::add(Connection& connection) { connections_.insert(&connection); }

void Relay::remove(Connection& connection) {
    connections_.erase(&connection);
    // The cancelled wait does nothing in its handler, and the io_context then runs out of work and
    // returns by itself.
    if (stopping_ && connections_.empty()) stopTimer_.cancel();  // all gone: nothing to wait for
}

Entry Relay::enter(Player& player, Intent intent, std::optional<RoomCode> code, const JoinTries::Address& address) {
    auto now = Clock::now();
    if (stopping_) return Entry::Closing;
    // Tested before the code is looked at, so a blocked address learns nothing about which rooms
    // exist. With a limit of 20, the try after the 20th failure within the minute is the first to
    // end here.
    if (tries_.blocked(address, now)) return Entry::TooManyTries;
    if (!code) {
        tries_.failed(address, now);
        return Entry::BadCode;
    }
    auto it = rooms_.find(code->key());
    if (intent == Intent::Create) {
        if (it != rooms_.end()) {
            // Taken tells that a code is in use, as NoRoom tells that it is not, so both count as
            // failed joins. Busy and Full do not count.
            tries_.failed(address, now);
            return Entry::Taken;
        }
        if (rooms_.size() >= options_.maxRooms) return Entry::Busy;
        // This creates the room; the maker has side 0 and the one who joins side 1, and these
        // index both players and messages.
        Room& room = rooms_[code->key()];
        room.players[0] = &player;
        room.opened = now;
        room.digest = code->digest(salt_);
        player.seat(code->key(), 0);
        return Entry::Waiting;
    }
    if (it == rooms_.end()) {
        tries_.failed(address, now);
        return Entry::NoRoom;
    }
    Room& room = it->second;
    if (room.players[1] != nullptr) return Entry::Full;
    room.players[1] = &player;
    room.paired = now;
    player.seat(code->key(), 1);
    // The maker is there for sure, since its leaving would have erased the room. It gets its word
    // here, the newcomer from the returned Entry.
    room.players[0]->sendWord("paired");
    return Entry::Paired;
}

// A player can lose its seat and still be reading, for instance after the other left and before
// its own close is done; its messages are then dropped. The other side is 1 minus the sender's: 0
// gives 1, and 1 gives 0.
void Relay::forward(Player& from, const std::uint8_t* data, std::size_t size) {
    if (!from.seated()) return;
    auto it = rooms_.find(from.room());
    if (it == rooms_.end()) return;
    Player* other = it->second.players[1 - from.side()];
    if (other == nullptr) return;  // not paired yet: dropped
    // Counted before sending, as sendMessage can come back through leave and erase the room that
    // `it` points to.
    ++it->second.messages[from.side()];
    other->sendMessage(data, size);  // last: a slow reader dropped here ends the room
}

void Relay::leave(Player& player, std::string_view how) {
    if (!player.seated()) return;
    auto it = rooms_.find(player.room());
    // Without its seat, a second leave for the same player does nothing, so the first reason given
    // is the one logged. room() and side() keep their values.
    player.unseat();
    if (it == rooms_.end()) return;
    int side = player.side();
    Player* other = it->second.players[1 - side];
    logRoom(it->second, how, side, Clock::now());
    rooms_.erase(it);
    // The other loses its seat before it is closed, so its own end does not look for the erased
    // room. "left" has to be queued before closeSoon.
    if (other != nullptr) {
        other->unseat();
        other->sendWord("left");
        other->closeSoon();
    }
}

// Sides are written from 1, so messages[0], sent by the maker, appear as 1->2. `paired` holds a
// time only once there is a second player, hence the test.
void Relay::logRoom(const Room& room, std::string_view how, int side, Clock::time_point now) {
    std::string text = "room " + room.digest + " ended after " + seconds(now - room.opened);
    if (room.players[1] != nullptr) {
        text += " (" + seconds(now - room.paired) + " paired), messages 1->2: " + std::to_string(room.messages[0]) +
                ", 2->1: " + std::to_string(room.messages[1]);
    } else {
        text += ", never paired";
    }
    text += ", side " + std::to_string(side + 1) + ": " + std::string(how);
    log_.room(text, now);
}

void Relay::shutdown() {
    if (stopping_) return;
    stopping_ = true;
    log_.line("stopping: " + std::to_string(rooms_.size()) + " rooms, " + std::to_string(connections_.size()) +
              " connections");
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    pruneTimer_.cancel();
    auto now = Clock::now();
    // Rooms are logged and emptied before any connection is stopped. Otherwise the first player to
    // go would end its room, and the other would be told "left" instead of "error closing".
    for (auto& [key, room] : rooms_) {
        logRoom(room, "relay stopping", 0, now);
        for (Player* player : room.players) {
            if (player != nullptr) player->unseat();
        }
    }
    rooms_.clear();
    // Each is told "closing" and closed politely; whoever has not gone in a moment is cut off.
    std::vector<Connection*> all(connections_.begin(), connections_.end());
    // A copy is walked because stop can call remove and change the set. The count test skips a
    // connection that went while another was being stopped.
    for (Connection* connection : all) {
        if (connections_.count(connection)) connection->stop();
    }
    stopTimer_.expires_after(std::chrono::milliseconds(1200));
    // If all went during the loop, remove cancelled the timer before any wait was set on it, so
    // none must be started now.
    if (connections_.empty()) return;
    stopTimer_.async_wait([this](const boost::system::error_code& ec) {
        if (ec) return;
        std::vector<Connection*> left(connections_.begin(), connections_.end());
        for (Connection* connection : left) {
            if (connections_.count(connection)) connection->kill();
        }
        // Killed connections get half a second for their handlers to run; then the io_context is
        // stopped whatever is left, about 1.7 seconds after the signal.
        stopTimer_.expires_after(std::chrono::milliseconds(500));
        stopTimer_.async_wait([this](const boost::system::error_code&) { io_.stop(); });
    });
}
