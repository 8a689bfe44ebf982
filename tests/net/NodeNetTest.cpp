// The browser build's connection under node, through net-probe.js (as zorble-sim.js connects),
// against a server started inside the test. Run by plain `node`: one without a WebSocket of its
// own runs again with the flag that gives it one.
#include <gtest/gtest.h>

#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <cstdio>
#include <cstdlib>

#include "TinyServer.h"

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;

namespace {

// Runs the probe to its end and returns all it printed, with its exit code in status. When the
// environment is not set up, the message comes back as the output and status keeps the caller's
// value, so the comparison fails and shows why.
std::string RunProbe(const std::string& url, int want, int& status) {
    const char* node = std::getenv("NODE");
    const char* probe = std::getenv("ZORBLE_NET_PROBE");
    if (node == nullptr || probe == nullptr) return "NODE and ZORBLE_NET_PROBE are not set";
    // The error stream is joined to the output, so a complaint from node itself appears in the
    // failed comparison.
    const std::string command =
        std::string(node) + " " + probe + " --online " + url + " " + std::to_string(want) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[512];
    // Reads to the end of the pipe before pclose, which waits for the child: a child blocked on a
    // full pipe would never finish.
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    status = WEXITSTATUS(pclose(pipe));
    return out;
}

// want is the number of messages after which the probe stops by itself. The rows that end in
// "closed" with messages still to come ask for more than the server sends, so the probe has to
// notice the end.
struct ProbeRun {
    const char* name;
    TinyServer::Handler handler;
    int want;
    const char* printed;
    int status;
};

}  // namespace

class NodeNet : public testing::TestWithParam<ProbeRun> {};

TEST_P(NodeNet, Connects) {
    const ProbeRun& run = GetParam();
    TinyServer server(run.handler);
    int status = -1;
    // Blocks this thread until the probe exits; the server answers meanwhile on its own.
    const std::string printed = RunProbe(server.Url() + "create/ABCDEF", run.want, status);
    EXPECT_EQ(printed, run.printed);
    EXPECT_EQ(status, run.status);
}

// In the Echo row the greeting is message one and the probe's own 01 02 03 coming back is message
// two, so it prints "done" and exits with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeNet,
    testing::Values(
        ProbeRun{"Echo",
            [](TinyServer::Ws& ws) -> awaitable<void> {
                co_await TinyServer::Say(ws, "waiting");
                co_await TinyServer::Echo(ws);
            },
            2, "text waiting\nbinary 010203\ndone\n", 0},
        ProbeRun{"ServerCloses",
            [](TinyServer::Ws& ws) -> awaitable<void> {
                co_await TinyServer::Say(ws, "error taken");
                co_await ws.async_close(boost::beast::websocket::close_code::normal, use_awaitable);
            },
            5, "text error taken\nclosed the relay closed the connection\n", 1},
        ProbeRun{"OversizedMessage",
            [](TinyServer::Ws& ws) -> awaitable<void> {
                const std::vector<std::uint8_t> big(64 * 1024 + 1, 1);
                ws.binary(true);
                co_await ws.async_write(asio::buffer(big), use_awaitable);
                boost::beast::flat_buffer buffer;
                // Keeps the connection up so that the client is the one to end it, over the size.
                co_await ws.async_read(buffer, use_awaitable);
            },
            5, "closed a message from the relay was too big\n", 1},
        ProbeRun{"HandshakeNeverAnswered", nullptr, 1, "closed the relay did not answer within 5 s\n", 1}),
    [](const testing::TestParamInfo<ProbeRun>& info) { return std::string(info.param.name); });
