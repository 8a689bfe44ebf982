// The relay's rooms, words and page, with real clients over loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "RawSocket.h"
#include "RelayClient.h"
#include "RelayProcess.h"

namespace {

using namespace std::chrono_literals;

struct Pair {
    RelayClient one, two;
};

// Two players in room CODE, both told "paired".
std::unique_ptr<Pair> pair(std::uint16_t port, const std::string& code) {
    auto p = std::make_unique<Pair>();
    // The creator's "waiting" is read before the second client opens, so the room exists by the
    // time /join/ asks for it. A failed open or any other word gives nullptr, which the caller has
    // to check.
    if (!p->one.open(port, "/create/" + code) || p->one.word() != "waiting") return nullptr;
    if (!p->two.open(port, "/join/" + code) || p->two.word() != "paired" || p->one.word() != "paired") return nullptr;
    return p;
}

TEST(Relay, PairsTwoPlayersAndForwardsBothWaysUnread) {
    RelayProcess relay;
    ASSERT_TRUE(relay.started());
    RelayClient one, two;
    ASSERT_TRUE(one.open(relay.port(), "/zorble/create/QWERTY"));  // under a proxy's mount point
    EXPECT_EQ(one.word(), "waiting");
    ASSERT_TRUE(one.send("before the other came"));  // dropped
    // The room was made as QWERTY: a code matches in either case.
    ASSERT_TRUE(two.open(relay.port(), "/join/qwerty"));
    EXPECT_EQ(two.word(), "paired");
    EXPECT_EQ(one.word(), "paired");

    // The length is given because the second byte is zero; from the bare literal the string would
    // end after \x01. Four bytes and "hello" make 9.
    const std::string message("\x01\x00\xff\x7fhello", 9);
    for (int i = 0; i < 3; ++i) {
        // Each message ends in its own number and each large one has its own letter, so a lost,
        // repeated or reordered message shows below.
        ASSERT_TRUE(one.send(message + char('0' + i)));
        ASSERT_TRUE(two.send(std::string(4096, char('a' + i))));  // the largest a message may be
    }
    for (int i = 0; i < 3; ++i) {
        // The first message here has to end in '0'. Had the one sent before the pairing been kept,
        // it would arrive now in its place.
        auto got = two.next();
        ASSERT_TRUE(got);
        EXPECT_FALSE(got->text);
        EXPECT_EQ(got->data, message + char('0' + i));
        got = one.next();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->data, std::string(4096, char('a' + i)));
    }
    two.leave();
    EXPECT_EQ(one.word(), "left");
    EXPECT_TRUE(one.endsWithin(10s));
    // Three each way, so the dropped message is not counted either. The log must not hold the
    // room's code.
    EXPECT_NE(relay.log().find("messages 1->2: 3, 2->1: 3"), std::string::npos) << relay.log();
    EXPECT_EQ(relay.log().find("QWERTY"), std::string::npos);
}

TEST(Relay, RefusesWithItsWordAndCloses) {
    struct Case {
        const char* name;
        // Clients opened here go into held, which keeps their rooms occupied until the case is
        // over.
        std::function<void(std::uint16_t port, std::vector<std::unique_ptr<RelayClient>>& held)> before;
        std::string path;
        bool textFrame;
        const char* word;
    };
    auto room = [](const std::string& code, int players) {
        // The code and the count are captured by copy, since room() has returned by the time this
        // runs. A failed ASSERT leaves just this lambda, not the test.
        return [code, players](std::uint16_t port, std::vector<std::unique_ptr<RelayClient>>& held) {
            for (int i = 0; i < players; ++i) {
                held.push_back(std::make_unique<RelayClient>());
                ASSERT_TRUE(held.back()->open(port, (i == 0 ? "/create/" : "/join/") + code));
                ASSERT_FALSE(held.back()->word().empty());
            }
        };
    };
    auto nothing = [](std::uint16_t, std::vector<std::unique_ptr<RelayClient>>&) {};
    const Case cases[] = {
        {"too short", nothing, "/create/ABCDE", false, "error bad-code"},
        {"not letters", nothing, "/join/ABC1EF", false, "error bad-code"},
        {"taken", room("TAKENR", 1), "/create/takenr", false, "error taken"},
        {"no such room", nothing, "/join/NOROOM", false, "error no-room"},
        {"full", room("FULLRM", 2), "/join/FULLRM", false, "error full"},
        {"rooms at their cap", room("FIRSTR", 1), "/create/SECOND", false, "error busy"},
        {"a text frame", room("TEXTFR", 1), "/join/TEXTFR", true, "error bad-frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh relay for each case, with space for one room. FIRSTR alone therefore fills it
        // and SECOND is told "busy". TAKENR fills it as well, yet a second create of that code
        // must hear "taken", so the code in use counts before the cap.
        RelayProcess relay({"--max-rooms", "1"});
        ASSERT_TRUE(relay.started());
        std::vector<std::unique_ptr<RelayClient>> held;
        c.before(relay.port(), held);
        RelayClient client;
        ASSERT_TRUE(client.open(relay.port(), c.path));
        if (c.textFrame) {
            // The text frame comes from a client already paired, so its word has to be read first
            // or it would be taken for the answer to the frame.
            EXPECT_EQ(client.word(), "paired");
            ASSERT_TRUE(client.send("hello", true));
        }
        EXPECT_EQ(client.word(), c.word);
        EXPECT_TRUE(client.endsWithin(10s));
        // A refusal ends the one connection, not the relay.
        EXPECT_TRUE(relay.alive());
    }
}

// At its connection cap the relay keeps nothing for a newcomer, and tells it it is busy.
TEST(Relay, AtItsConnectionCapAnswersBusy) {
    RelayProcess relay({"--max-connections", "2"});
    ASSERT_TRUE(relay.started());
    RawSocket first(relay.port()), second(relay.port());
    ASSERT_TRUE(first.connected() && second.connected());
    std::this_thread::sleep_for(200ms);  // both taken in before the third comes
    // The empty string stands for a newcomer that sends nothing: the 503 has to come without
    // waiting for a request. The other has its request already on the way when it is turned down.
    for (const char* sent : {"", "GET / HTTP/1.1\r\nHost: relay\r\n\r\n"}) {
        SCOPED_TRACE(sent);
        RawSocket third(relay.port());
        ASSERT_TRUE(third.connected());
        if (*sent) ASSERT_TRUE(third.send(sent));
        std::string answer;
        EXPECT_TRUE(third.readToEnd(5s, &answer));
        EXPECT_EQ(answer.rfind("HTTP/1.1 503 ", 0), 0u) << answer;
    }
    EXPECT_TRUE(relay.alive());
}

TEST(Relay, UnusableArgumentsExitTwo) {
    struct Case {
        const char* args;
        int status;  // 2: unusable arguments, 1: usable ones that cannot be served
    };
    // 65536 is one more than the largest port, and 1e3 must be refused whole rather than read as
    // 1. The last case has well-formed arguments but a folder that does not exist, hence status 1.
    const Case cases[] = {{"--listen 127.0.0.1", 2}, {"--listen :80", 2},     {"--listen 127.0.0.1:65536", 2},
                          {"--max-rooms 0", 2},      {"--max-message -1", 2}, {"--max-rate 1e3", 2},
                          {"--idle-seconds", 2},     {"--web", 2},            {"--bogus 1", 2},
                          {"stray", 2},              {"--web /nonexistent/folder --listen 127.0.0.1:0", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A relay that took them would still be running when the time is up.
        int status = std::system(("timeout 20 " + std::string(ZORBLE_RELAY_PATH) + " " + c.args + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
    EXPECT_EQ(std::system((std::string(ZORBLE_RELAY_PATH) + " --help >/dev/null").c_str()), 0);
}

TEST(Relay, StopsOnSigtermTellingEveryoneClosing) {
    RelayProcess relay;
    ASSERT_TRUE(relay.started());
    auto room = pair(relay.port(), "STOPME");
    ASSERT_TRUE(room);
    RelayClient alone;
    ASSERT_TRUE(alone.open(relay.port(), "/create/ALONEX"));
    EXPECT_EQ(alone.word(), "waiting");
    // The blank line that ends a request is left out, so the relay is still waiting for the rest
    // of this header when the signal comes.
    RawSocket halfway(relay.port());
    ASSERT_TRUE(halfway.send("GET /create/HALFWY HTTP/1.1\r\n"));

    // An exit status of 0 means the relay handled SIGTERM itself. It is gone before the clients
    // read: their words were sent before it exited and wait in the sockets.
    EXPECT_EQ(relay.terminate(10s), 0);
    for (RelayClient* client : {&room->one, &room->two, &alone}) {
        EXPECT_EQ(client->word(), "error closing");
        EXPECT_TRUE(client->endsWithin(5s));
    }
    // This connection never became a client of a room, so it just has to be closed.
    EXPECT_TRUE(halfway.readToEnd(5s));
}

TEST(Relay, ServesThePageFolderAndNothingOutsideIt) {
    char dirName[] = "/tmp/zorble-relay-web-XXXXXX";
    ASSERT_NE(mkdtemp(dirName), nullptr);
    const std::string dir = dirName, page = dir + "/page";
    mkdir(page.c_str(), 0755);
    mkdir((page + "/sub").c_str(), 0755);
    std::ofstream(page + "/index.html") << "<p>zorble</p>";
    // The literal starts with a zero byte and would give an empty file without its length. The
    // HEAD case below expects these 4 bytes as its Content-Length.
    std::ofstream(page + "/sub/zorble.wasm") << std::string("\0asm", 4);
    std::ofstream(page + "/.hidden") << "hidden";
    // The secret lies beside the page folder, not in it. link.txt leads to the file itself and up
    // to the folder holding it, so a path with no ".." in it can still end outside the page.
    std::ofstream(dir + "/secret.txt") << "secret";
    ASSERT_EQ(symlink((dir + "/secret.txt").c_str(), (page + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(dir.c_str(), (page + "/up").c_str()), 0);

    RelayProcess relay({"--web", page});
    ASSERT_TRUE(relay.started());
    struct Case {
        std::string request;
        std::vector<std::string> expect;  // found in the response
    };
    // Content-Length 13 is the size of <p>zorble</p>. %2e%2e is ".." once decoded, so the check
    // has to hold for the decoded path. /sub is a real folder but has no index page, and %00 would
    // put a zero byte in a file name.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n",
         {"200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: 13\r\n",
          "\r\n\r\n<p>zorble</p>"}},
        {"GET /sub/zorble.wasm?v=1 HTTP/1.1\r\n\r\n", {"200 OK\r\nContent-Type: application/wasm"}},
        {"HEAD /sub/zorble.wasm HTTP/1.1\r\n\r\n", {"application/wasm", "Content-Length: 4\r\n"}},
        {"GET /../secret.txt HTTP/1.1\r\n\r\n", {"404"}},
        {"GET /sub/%2e%2e/%2e%2e/secret.txt HTTP/1.1\r\n\r\n", {"404"}},
        {"GET /link.txt HTTP/1.1\r\n\r\n", {"404"}},
        {"GET /up/secret.txt HTTP/1.1\r\n\r\n", {"404"}},
        {"GET /.hidden HTTP/1.1\r\n\r\n", {"404"}},
        {"GET /sub HTTP/1.1\r\n\r\n", {"404"}},
        {"GET /a%00b HTTP/1.1\r\n\r\n", {"400"}},
        {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", {"405 Method Not Allowed\r\nAllow: GET, HEAD"}},
        {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n", {"400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 60));
        RawSocket socket(relay.port());
        // The last two characters, the blank line's own \r\n, are cut off, one more header is
        // added and the blank line is put back. HTTP/1.1 keeps a connection open by default, and
        // readToEnd needs it closed.
        ASSERT_TRUE(socket.send(c.request.substr(0, c.request.size() - 2) + "Connection: close\r\n\r\n"));
        std::string response;
        EXPECT_TRUE(socket.readToEnd(10s, &response));
        for (const std::string& part : c.expect) EXPECT_NE(response.find(part), std::string::npos) << response.substr(0, 300);
        if (c.request.rfind("HEAD", 0) == 0) {
            EXPECT_EQ(response.substr(response.size() - 4), "\r\n\r\n");  // no body
        }
        // Neither the file's text nor its name may come back, not even in the body of a 404.
        EXPECT_EQ(response.find("secret"), std::string::npos);
    }
    EXPECT_TRUE(relay.alive());
    // rm removes the symbolic links themselves and does not follow up back into the folder.
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
