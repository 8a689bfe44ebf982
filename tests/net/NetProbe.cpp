// A client for the tests under node: zorble-sim.js's connection without the game. Run as
// `node net-probe.js --online URL N`: sends one binary message (01 02 03) once open, prints each
// message that comes in ("text WORDS", "binary HEX") and "done" after N of them, or "closed
// REASON" when the connection ends first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Net.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "--online") != 0) return 2;
    namespace net = plat::net;
    const int socket = net::Open(argv[2]);
    const int want = std::atoi(argv[3]);
    int got = 0;
    bool sent = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (!sent && net::State(socket) == net::Status::Open) {
            const std::uint8_t hello[] = {1, 2, 3};
            sent = net::Send(socket, hello, sizeof hello);
        }
        std::vector<std::uint8_t> message;
        bool text = false;
        while (net::Receive(socket, message, text)) {
            std::printf("%s ", text ? "text" : "binary");
            for (std::uint8_t c : message) std::printf(text ? "%c" : "%02x", c);
            std::printf("\n");
            if (++got == want) {
                std::printf("done\n");
                net::Close(socket);
                return 0;
            }
        }
        if (net::State(socket) == net::Status::Closed) {
            std::printf("closed %s\n", net::Error(socket));
            return 1;
        }
        net::Wait(100);
    }
    std::printf("still waiting\n");
    return 1;
}
