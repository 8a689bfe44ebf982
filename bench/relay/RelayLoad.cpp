// zorble_relay_load: how many messages a second zorble-relay forwards on one core, and what a
// room costs it in memory. Run by hand, not by ctest:
//   build/bench/relay/zorble_relay_load [ROOMS [SECONDS [IN_FLIGHT [BYTES]]]]
// It starts the relay pinned to the first core (limits raised out of the way) and plays every
// room from the second: side one sends IN_FLIGHT messages, and every message received is
// answered by one, so each room keeps that many on the way.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace beast = boost::beast;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

// Binary messages that reached either side of any room. It needs no lock, as the handlers run on
// the one thread that runs io, and main takes the difference of two readings to count just the
// timed window.
std::uint64_t received = 0;
// Counts sides, not rooms: both sides of a room add one when they hear "paired", hence the 2 *
// rooms awaited in main and the ready / 2 it prints.
int ready = 0;

// Resident memory as the kernel reports it, or -1 when the process has no status to read. atol
// skips the padding and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
long residentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// The CPU time a process has had, user and system.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name, field 2, stands in parentheses and may itself hold spaces or a ')', so
    // counting starts after the last one. Skipping ") " makes the first word read field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        // Fields 14 and 15 are user and system time in clock ticks: at 100 ticks a second, 250 and
        // 50 come to 3.0 s.
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    }
    return ticks / sysconf(_SC_CLK_TCK);
}

// Pid 0 means the caller. The mask survives exec, so a child that pins itself before execl hands
// its core to the program it becomes.
void pin(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// One side of a room: says its word, then answers every message with one.
struct Side : std::enable_shared_from_this<Side> {
    beast::websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::string message;
    int owed = 0;  // answers not yet sent
    // Beast allows one async_write at a time on a stream; this holds back the next until the last
    // has completed.
    bool writing = false;
    bool paired = false;
    std::function<void()> onWaiting;  // the creator's partner joins once the room is made

    Side(net::io_context& io, std::size_t bytes) : ws(io), message(bytes, 'z') {}

    // Connects, shakes hands, then starts the read loop, each step from the handler of the one
    // before. The handlers hold self, which keeps the side alive while an operation is pending. An
    // error ends the chain quietly, and a side that never pairs is missing from ready.
    void start(std::uint16_t port, const std::string& path, int first) {
        owed = first;
        net::ip::tcp::endpoint at(net::ip::make_address("127.0.0.1"), port);
        beast::get_lowest_layer(ws).async_connect(at, [self = shared_from_this(), path, port](beast::error_code ec) {
            if (ec) return;
            // Without this, Nagle's algorithm could hold a small message back until earlier data
            // is acknowledged, and the delay would be measured too.
            beast::get_lowest_layer(self->ws).socket().set_option(net::ip::tcp::no_delay(true));
            self->ws.binary(true);
            self->ws.async_handshake("127.0.0.1:" + std::to_string(port), path,
                                     [self](beast::error_code e) { if (!e) self->read(); });
        });
    }
    void read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // Text frames carry the relay's own words and binary ones the load, so only the latter
            // are counted and answered.
            if (self->ws.got_text()) {
                std::string word = beast::buffers_to_string(self->buffer.data());
                if (word == "paired") {
                    self->paired = true;
                    ++ready;
                } else if (word == "waiting" && self->onWaiting) {
                    self->onWaiting();
                }
            } else {
                ++received;
                ++self->owed;
            }
            // A read appends to the buffer. Left uncleared, "waiting" followed by "paired" would
            // read as "waitingpaired" and match neither word.
            self->buffer.clear();
            self->write();
            self->read();
        });
    }
    // Sends one owed message, if the side is paired and idle; the completion handler calls it
    // again until owed is 0. With 8 owed, the first call leaves 7 and the handler works through
    // those. The payload is a member because its bytes must outlive the asynchronous write.
    void write() {
        if (writing || owed == 0 || !paired) return;
        writing = true;
        --owed;
        ws.async_write(net::buffer(message), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->writing = false;
            if (!ec) self->write();
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    int rooms = argc > 1 ? std::atoi(argv[1]) : 1000;
    int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    int inFlight = argc > 3 ? std::atoi(argv[3]) : 8;
    std::size_t bytes = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 64;
    int out[2];
    if (pipe(out) != 0) return 1;
    pid_t relay = fork();
    if (relay == 0) {
        pin(0);
        dup2(out[1], 1);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        // Port 0 lets the system choose a free port, which the parent learns from the line the
        // relay prints into the pipe.
        execl(ZORBLE_RELAY_PATH, ZORBLE_RELAY_PATH, "--listen", "127.0.0.1:0", "--max-rate", "1000000", "--burst",
              "1000000", "--max-failed-joins", "1000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Done after the fork, so that the load runs on the second core and does not take CPU time
    // from the relay on the first.
    pin(1);
    // With the parent's copy of the write end closed, a relay that dies before printing gives end
    // of file below instead of a read that blocks for good.
    close(out[1]);
    char line[128] = {};
    if (read(out[0], line, sizeof line - 1) <= 0) return 1;
    std::string text = line;
    std::uint16_t port = static_cast<std::uint16_t>(std::atoi(text.substr(text.rfind(':') + 1).c_str()));
    usleep(200000);
    long baseKiB = residentKiB(relay);

    net::io_context io(1);
    std::vector<std::shared_ptr<Side>> sides;
    for (int r = 0; r < rooms; ++r) {
        std::string code;
        // Writes r in base 26 as six letters, lowest digit first, so each room has its own code: 0
        // is "AAAAAA" and 27 is "BBAAAA".
        for (int k = 0, n = r; k < 6; ++k, n /= 26) code += static_cast<char>('A' + n % 26);
        auto one = std::make_shared<Side>(io, bytes), two = std::make_shared<Side>(io, bytes);
        one->onWaiting = [two, port, code] { two->start(port, "/join/" + code, 0); };
        one->start(port, "/create/" + code, inFlight);
        sides.push_back(one);
        sides.push_back(two);
    }
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (ready < 2 * rooms && Clock::now() < deadline) io.run_for(std::chrono::milliseconds(50));
    long roomsKiB = residentKiB(relay);
    for (auto& side : sides) side->write();  // side one starts its messages

    io.run_for(std::chrono::seconds(1));  // warm up
    std::uint64_t before = received;
    auto start = Clock::now();
    double cpuBefore = cpuSeconds(relay);
    io.run_for(std::chrono::seconds(seconds));
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = cpuSeconds(relay) - cpuBefore;
    std::uint64_t count = received - before;
    long busyKiB = residentKiB(relay);

    std::printf("rooms paired: %d of %d, %d messages of %zu bytes on the way in each\n", ready / 2, rooms, inFlight,
                bytes);
    // Messages per CPU second divides by the relay's own CPU time, not the wall time: 2000000
    // messages for 4 CPU seconds print 500000. The time comes in whole ticks and can be 0 in a
    // short run, hence the guard.
    std::printf("forwarded: %.0f messages/s over %.1f s; the relay used %.2f CPU s: %.0f messages per CPU second\n",
                count / elapsed, elapsed, cpu, cpu > 0 ? count / cpu : 0.0);
    std::printf("relay resident: %ld KiB alone, %ld KiB with the rooms (%.1f KiB a room), %ld KiB busy\n", baseKiB,
                roomsKiB, (roomsKiB - baseKiB) / double(rooms), busyKiB);
    kill(relay, SIGTERM);
    waitpid(relay, nullptr, 0);
    return 0;
}
