// The relay's words as the room's status, against a server that speaks them.
#include <gtest/gtest.h>

#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <memory>

#include "TinyServer.h"
#include "app/RelayLink.h"
#include "platform/Net.h"

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;
using Status = online::Transport::Status;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The states a link does not leave again, so a wait for another one can stop here.
bool Ended(Status status) { return status == Status::Left || status == Status::Refused || status == Status::Lost; }

// Polls until the link reaches want or ends; generous for a busy machine.
Status PollFor(RelayLink& link, Status want) {
    // Returns the last status seen rather than a yes or no, so that a failed comparison shows
    // where the link got stuck. A link that has ended does not use up the 20 seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Status now = link.Poll();
    while (now != want && !Ended(now) && std::chrono::steady_clock::now() < end) {
        plat::net::Wait(50);
        now = link.Poll();
    }
    return now;
}

// Says its words as text frames, then closes or echoes the binary messages.
TinyServer::Handler Speaker(std::vector<std::string> words, bool close) {
    // The words are captured by value because the handler runs after Speaker has returned. The
    // captures live in the lambda, not in the coroutine's frame, so the Handler object must
    // outlive the coroutine it starts; TinyServer keeps its own for that.
    return [words, close](TinyServer::Ws& ws) -> awaitable<void> {
        for (const std::string& word : words) co_await TinyServer::Say(ws, word);
        if (close) {
            co_await ws.async_close(boost::beast::websocket::close_code::normal, use_awaitable);
            co_return;
        }
        co_await TinyServer::Echo(ws);
    };
}

// One conversation: what the server says, whether it then closes, and where the link must settle.
// With close false the connection stays up, so the status can only come from the words.
struct Words {
    std::vector<std::string> said;
    bool close;
    Status status;
    const char* why;  // nullptr: not checked
};

}  // namespace

class RelayWords : public testing::TestWithParam<Words> {};

TEST_P(RelayWords, TellHowTheRoomStands) {
    const Words& row = GetParam();
    TinyServer server(Speaker(row.said, row.close));
    RelayLink link(server.Url(), "abcdef", RelayLink::Role::Join);
    EXPECT_EQ(PollFor(link, row.status), row.status) << link.Why();
    // The code was given in small letters; the link must ask for it in capitals.
    EXPECT_EQ(server.Target(), "/join/ABCDEF");
    if (row.why != nullptr) {
        EXPECT_STREQ(link.Why(), row.why);
    }
    // The pause lets a close that follows the last word arrive, which must not turn Refused or
    // Left into Lost.
    if (Ended(row.status)) {
        plat::net::Wait(200);
        EXPECT_EQ(link.Poll(), row.status) << "an ended room stays so";
    }
}

// An error word refuses the room even while the connection stays open, and a reason that is
// missing or malformed becomes "unknown". A close with no such word before it is Lost. Words must
// match exactly: "waiting" with a newline or "paired now" counts as neither and ends the link.
INSTANTIATE_TEST_SUITE_P(
    Table, RelayWords,
    testing::Values(Words{{"waiting"}, false, Status::Waiting, ""}, Words{{"waiting", "paired"}, false, Status::Paired, ""},
                    Words{{"paired"}, false, Status::Paired, ""},
                    Words{{"waiting", "paired", "left"}, true, Status::Left, nullptr},
                    Words{{"error taken"}, true, Status::Refused, "taken"},
                    Words{{"waiting", "error too-many-tries"}, true, Status::Refused, "too-many-tries"},
                    Words{{"error idle"}, false, Status::Refused, "idle"},
                    Words{{"error Bad Reason!"}, true, Status::Refused, "unknown"},
                    Words{{"error"}, true, Status::Refused, "unknown"},
                    Words{{"waiting"}, true, Status::Lost, nullptr}, Words{{}, true, Status::Lost, nullptr},
                    Words{{"hello"}, false, Status::Lost, nullptr}, Words{{"paired now"}, false, Status::Lost, nullptr},
                    Words{{"waiting\n"}, false, Status::Lost, nullptr}));

TEST(RelayLink, OnlyThePairedRoomCarriesTheOtherPlayersMessages) {
    TinyServer server([](TinyServer::Ws& ws) -> awaitable<void> {
        // Sent between "waiting" and "paired", when the link must not yet pass on anything binary.
        const Bytes early{1, 2, 3};
        const std::string waiting = "waiting";
        ws.text(true);
        co_await ws.async_write(asio::buffer(waiting), use_awaitable);
        ws.binary(true);
        co_await ws.async_write(asio::buffer(early), use_awaitable);
        // Held in a local so that the captured word lasts as long as the coroutine that reads it.
        const TinyServer::Handler then = Speaker(std::vector<std::string>{"paired"}, false);
        co_await then(ws);
    });
    RelayLink link(server.Url() + "zorble/", "QWERTY", RelayLink::Role::Create);
    const Bytes message{7, 8, 9};
    EXPECT_FALSE(link.Send(message.data(), message.size())) << "nobody to send to yet";
    ASSERT_EQ(PollFor(link, Status::Paired), Status::Paired) << link.Why();
    // The path in the server's address is kept in front of what the link adds, and the role
    // chooses "create".
    EXPECT_EQ(server.Target(), "/zorble/create/QWERTY");
    ASSERT_TRUE(link.Send(message.data(), message.size()));
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Takes the first message the link gives. Had 1 2 3 been kept from before the pairing, it
    // would come out ahead of the echo and the comparison would fail.
    while (!link.Receive(got) && std::chrono::steady_clock::now() < end) {
        plat::net::Wait(50);
        link.Poll();
    }
    EXPECT_EQ(got, message) << "the message before the pairing is dropped, the echo comes through";
}

TEST(RelayLink, UnusableCodesAndAddressesEndAtOnce) {
    struct Case {
        const char* url;
        const char* code;
        Status status;
    };
    // Codes of five and seven letters, one with a digit and an empty one. The code with the two
    // escaped bytes is six bytes long, so its length alone would let it through. Its literal is
    // split because B, C, D and E are hex digits and would be read as part of the escape.
    const Case cases[] = {
        {"ws://127.0.0.1:1/", "ABCDE", Status::Refused},  {"ws://127.0.0.1:1/", "ABCDEFG", Status::Refused},
        {"ws://127.0.0.1:1/", "ABC1EF", Status::Refused}, {"ws://127.0.0.1:1/", "", Status::Refused},
        {"ws://127.0.0.1:1/", "\xC3\x84" "BCDE", Status::Refused}, {"http://127.0.0.1:1/", "ABCDEF", Status::Lost},
        {"ws://127.0.0.1:1", "ABCDEF", Status::Lost},     {"", "ABCDEF", Status::Lost},
    };
    for (const Case& c : cases) {
        RelayLink link(c.url, c.code, RelayLink::Role::Create);
        // A single poll with no wait: the link must have ended already.
        EXPECT_EQ(link.Poll(), c.status) << c.url << " " << c.code;
        if (c.status == Status::Refused) {
            EXPECT_STREQ(link.Why(), "bad-code");
        }
        // The Lost rows have no fixed wording, but some reason must be there to show.
        EXPECT_NE(std::string(link.Why()), "");
    }
}
