#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the relay listens on, serves, and allows each connection.
struct RelayOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7777;
    std::string web;  // the page's folder; empty serves no page
    std::size_t maxRooms = 10000;
    std::size_t maxConnections = 20000;
    std::size_t maxMessage = 4096;       // bytes
    double maxRate = 240;                // messages a second
    double burst = 480;                  // messages at once
    unsigned idleSeconds = 30;           // without a frame
    unsigned pingSeconds = 10;
    unsigned handshakeSeconds = 5;       // from connecting to the upgrade, and for the closing
    unsigned maxFailedJoins = 20;        // a minute, per address
    std::size_t maxQueue = 256 * 1024;   // bytes waiting for a reader before it is dropped
};

enum class OptionsStatus { Run, Help, Bad };

// Reads the command line; on Bad, `error` says why.
OptionsStatus parseRelayOptions(const std::vector<std::string>& args, RelayOptions& options, std::string& error);

extern const char* const relayUsage;
