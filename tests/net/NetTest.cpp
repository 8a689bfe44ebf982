// The desktop's WebSocket client against a server started inside the test.
#include <gtest/gtest.h>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <functional>
#include <mutex>

#include "TinyServer.h"
#include "platform/Net.h"

namespace asio = boost::asio;
namespace net = plat::net;
using asio::awaitable;
using asio::use_awaitable;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Generous: the machine may be busy with other work.
bool Within(int seconds, const std::function<bool()>& done) {
    // The condition is asked before the clock is read, so one that already holds passes at once,
    // and after the last wait it gets one more chance before the time counts against it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        net::Wait(50);
    }
    return true;
}

// Says hello, then sends each message back as it came.
awaitable<void> Echo(TinyServer::Ws& ws) {
    co_await TinyServer::Say(ws, "hello");
    co_await TinyServer::Echo(ws);
}

struct Received {
    Bytes bytes;
    bool text = false;
};

// Receive both asks and takes: the poll that returns true has already filled out, so nothing is
// fetched after the wait. On a timeout the caller must not use what is in out.
bool Next(int socket, Received& out) {
    return Within(20, [&] { return net::Receive(socket, out.bytes, out.text); });
}

}  // namespace

TEST(Net, EchoesBinaryMessagesInOrderAndReadsText) {
    TinyServer server(Echo);
    const int socket = net::Open((server.Url() + "create/ABCDEF").c_str());
    // Waits for the end of Opening rather than for Open, so that a failed connection stops the
    // wait at once and the next assertion prints its reason.
    ASSERT_TRUE(Within(20, [&] { return net::State(socket) != net::Status::Opening; })) << net::Error(socket);
    ASSERT_EQ(net::State(socket), net::Status::Open) << net::Error(socket);
    // The server stores the path before it accepts the handshake, so an open client can rely on
    // finding it here.
    EXPECT_EQ(server.Target(), "/create/ABCDEF");

    Received got;
    ASSERT_TRUE(Next(socket, got));
    EXPECT_TRUE(got.text);
    EXPECT_EQ(std::string(got.bytes.begin(), got.bytes.end()), "hello");

    // One byte, a patterned thousand, the largest size allowed and an empty message, which must
    // come back as a message of its own and not vanish.
    std::vector<Bytes> sent = {Bytes{1}, Bytes(1000, 7), Bytes(net::kMaxMessage, 9), Bytes{}};
    // The step of 31 wraps in a byte (i = 9 gives 279, stored as 23) and runs through all 256
    // values before repeating, so shifted or missing bytes show up.
    for (std::size_t i = 0; i < sent[1].size(); ++i) sent[1][i] = static_cast<std::uint8_t>(i * 31);
    // All four are queued before the first echo is read, which is what puts their order to the
    // test.
    for (const Bytes& message : sent) ASSERT_TRUE(net::Send(socket, message.data(), message.size()));
    // The refusal must leave the connection usable: the four echoes are still read after it.
    EXPECT_FALSE(net::Send(socket, sent[2].data(), net::kMaxMessage + 1)) << "over the largest message";
    for (const Bytes& message : sent) {
        ASSERT_TRUE(Next(socket, got));
        EXPECT_FALSE(got.text);
        EXPECT_EQ(got.bytes, message);
    }
    net::Close(socket);
    EXPECT_EQ(net::State(socket), net::Status::Closed) << "a closed handle is forgotten";
    EXPECT_FALSE(net::Send(socket, sent[0].data(), 1));
}

TEST(Net, WhatWasQueuedGoesOutBeforeTheClose) {
    // The server counts what comes until the close frame (a goodbye sent as the game shuts the
    // connection must reach the relay).
    std::mutex mutex;
    // The handler writes these two on the server's thread while the test reads them on its own, so
    // both are touched only under the mutex. They are declared before the server because its
    // destructor joins that thread, and they must outlive it.
    std::vector<Bytes> heard;
    bool closedPolitely = false;
    TinyServer server([&](TinyServer::Ws& ws) -> awaitable<void> {
        for (;;) {
            boost::beast::flat_buffer buffer;
            boost::system::error_code ec;
            // redirect_error puts the failure into ec instead of throwing, so the handler can
            // record how the connection ended. The buffer is new on each pass and holds just one
            // message.
            const std::size_t size = co_await ws.async_read(buffer, asio::redirect_error(use_awaitable, ec));
            // Locked only after the co_await, so the mutex is never held while the coroutine is
            // suspended.
            std::lock_guard<std::mutex> lock(mutex);
            if (ec) {
                // Beast reports closed only after a close frame; a connection that is merely cut
                // gives another error and leaves this false.
                closedPolitely = ec == boost::beast::websocket::error::closed;
                co_return;
            }
            const auto* first = static_cast<const std::uint8_t*>(buffer.cdata().data());
            heard.emplace_back(first, first + size);
        }
    });
    const int socket = net::Open((server.Url() + "create/ABCDEF").c_str());
    ASSERT_TRUE(Within(20, [&] { return net::State(socket) != net::Status::Opening; })) << net::Error(socket);
    ASSERT_EQ(net::State(socket), net::Status::Open) << net::Error(socket);
    // Enough that most is still queued when the handle is closed.
    std::vector<Bytes> sent;
    // Each message has its own length and its own fill (number 3 is kMaxMessage - 3 bytes of value
    // 3), so one lost, repeated or out of order cannot pass the comparison.
    for (std::uint8_t i = 0; i < 15; ++i) sent.push_back(Bytes(net::kMaxMessage - i, i));
    // The single byte at the very end stands for the goodbye: it waits behind everything else when
    // the handle is closed.
    sent.push_back(Bytes{0xB7});
    for (const Bytes& message : sent) ASSERT_TRUE(net::Send(socket, message.data(), message.size()));
    net::Close(socket);
    // Two waits, each with its own 20 seconds: the first ends when the messages are all in or the
    // connection has closed, the second gives the close frame time to follow them.
    ASSERT_TRUE(Within(20, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return closedPolitely || heard.size() == sent.size();
    }));
    ASSERT_TRUE(Within(20, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return closedPolitely;
    })) << "no close frame after the messages";
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(heard.size(), sent.size());
    EXPECT_TRUE(heard == sent);
}

// What the server does after the handshake, and how the client sees the connection end.
struct Ending {
    const char* name;
    TinyServer::Handler handler;
    const char* error;     // found in Error()
    std::size_t kept;      // messages that came before the close, still readable after it
    const char* firstWord; // the first of them when it is text
};

class NetEnding : public testing::TestWithParam<Ending> {};

TEST_P(NetEnding, ClosesWithAReason) {
    const Ending& ending = GetParam();
    TinyServer server(ending.handler);
    const int socket = net::Open((server.Url() + "join/ABCDEF").c_str());
    // Nothing is received during this wait, so messages stay unread and pile up. The 30 seconds
    // leave room for the row that takes 5 to fail.
    ASSERT_TRUE(Within(30, [&] { return net::State(socket) == net::Status::Closed; }))
        << "still " << static_cast<int>(net::State(socket));
    EXPECT_NE(std::string(net::Error(socket)).find(ending.error), std::string::npos) << net::Error(socket);
    std::vector<Received> kept;
    // A closed connection still hands over what came before its end; the first false means that
    // nothing is left.
    for (Received got; net::Receive(socket, got.bytes, got.text);) kept.push_back(got);
    ASSERT_EQ(kept.size(), ending.kept);
    // A row with a first word also expects one kept message, so kept[0] exists once the count
    // above has held.
    if (ending.firstWord != nullptr) {
        EXPECT_TRUE(kept[0].text);
        EXPECT_EQ(std::string(kept[0].bytes.begin(), kept[0].bytes.end()), ending.firstWord);
    }
    EXPECT_FALSE(net::Send(socket, nullptr, 0));
    net::Close(socket);
}

// The null handler in the last row makes the server accept the connection and stay silent, so the
// client's own time limit has to end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetEnding,
    testing::Values(
        Ending{"ServerCloses",
               [](TinyServer::Ws& ws) -> awaitable<void> {
                   co_await TinyServer::Say(ws, "error taken");
                   co_await ws.async_close(boost::beast::websocket::close_code::normal, use_awaitable);
               },
               "closed", 1, "error taken"},
        Ending{"ServerDrops",
               [](TinyServer::Ws& ws) -> awaitable<void> {
                   co_await TinyServer::Say(ws, "waiting");
                   // Closes the TCP socket beneath the WebSocket, so no close frame goes out and
                   // the client must report a loss, not a close.
                   ws.next_layer().close();
               },
               "lost", 1, "waiting"},
        Ending{"OversizedMessage",
               [](TinyServer::Ws& ws) -> awaitable<void> {
                   const Bytes big(net::kMaxMessage + 1, 1);
                   ws.binary(true);
                   co_await ws.async_write(asio::buffer(big), use_awaitable);
                   boost::beast::flat_buffer buffer;
                   // Waits for the client to end the connection. If the handler returned instead,
                   // the stream would be destroyed and the client might see a drop before it
                   // judged the message.
                   co_await ws.async_read(buffer, use_awaitable);
               },
               "too big", 0, nullptr},
        Ending{"FloodOfUnreadMessages",
               [](TinyServer::Ws& ws) -> awaitable<void> {
                   const Bytes message(net::kMaxMessage, 2);
                   ws.binary(true);
                   // sent is tested before it grows, so one message more than fits goes out: with
                   // room for ten, the loop writes eleven, and the client keeps ten.
                   for (std::size_t sent = 0; sent <= net::kMaxQueued; sent += message.size())
                       co_await ws.async_write(asio::buffer(message), use_awaitable);
                   boost::beast::flat_buffer buffer;
                   co_await ws.async_read(buffer, use_awaitable);
               },
               "unread", net::kMaxQueued / net::kMaxMessage, nullptr},
        Ending{"HandshakeNeverAnswered", nullptr, "did not answer within 5 s", 0, nullptr}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(Net, AddressesItCannotUseAreClosedAtOnce) {
    // Each address must fail on its text alone, since the state is read straight after Open with
    // no wait between. Ports 0 and 65536 lie just outside the valid range.
    for (const char* url : {"http://127.0.0.1:1/", "ws://", "ws://:80/", "ws://127.0.0.1:0/", "ws://127.0.0.1:65536/",
                            "ws://127.0.0.1:8x/", "ws://a b/", "ws://[::1/", "ws://host/a\x01", "wss://host/"}) {
        const int socket = net::Open(url);
        // Even a failed Open gives a handle, because the reason is asked through it; it is closed
        // like any other.
        EXPECT_NE(socket, 0);
        EXPECT_EQ(net::State(socket), net::Status::Closed) << url;
        EXPECT_NE(std::string(net::Error(socket)), "") << url;
        net::Close(socket);
    }
}

TEST(Net, NoServerOnThePortIsAnError) {
    std::string url;
    {
        // Takes a free port and gives it up again at the end of the block, which leaves an address
        // where this test has no listener. The address must be read while the acceptor still
        // exists.
        TinyServer gone(Echo);
        url = gone.Url();
    }
    const int socket = net::Open(url.c_str());
    ASSERT_TRUE(Within(30, [&] { return net::State(socket) == net::Status::Closed; }));
    EXPECT_NE(std::string(net::Error(socket)).find("cannot connect"), std::string::npos) << net::Error(socket);
    net::Close(socket);
}
