/*
 * Turns the command line into RelayOptions or an error text. Arguments are taken as pairs of name
 * and value; each value is checked against its range and written straight into the options. The
 * first bad one ends the parse, with those before it already written. An option given twice keeps
 * its last value, and one not given keeps what the caller put there.
 */
#include "RelayOptions.h"

#include <charconv>

// The defaults and units here are plain text, so a changed default must be changed here too.
const char* const relayUsage =
    "usage: zorble-relay [--listen HOST:PORT] [--web DIR] [limits]\n"
    "Pairs two players by room code and forwards their messages; with --web it also serves\n"
    "the browser build from DIR on the same port. PORT 0 picks a free port.\n"
    "  --listen HOST:PORT          default 127.0.0.1:7777 ([::1]:PORT for IPv6)\n"
    "  --web DIR                   serve the page's files from DIR\n"
    "  --max-rooms N               rooms at once (10000)\n"
    "  --max-connections N         connections at once (20000)\n"
    "  --max-message BYTES         largest message (4096)\n"
    "  --max-rate N                messages a second per connection (240)\n"
    "  --burst N                   messages at once per connection (480)\n"
    "  --idle-seconds N            a connection without a frame is closed (30)\n"
    "  --ping-seconds N            the relay pings every N seconds (10)\n"
    "  --handshake-seconds N       time to finish connecting (5)\n"
    "  --max-failed-joins N        failed joins a minute per address (20)\n"
    "  --max-queue BYTES           bytes waiting for a slow reader before it is dropped (262144)\n";

namespace {

// Reads a whole decimal number between low and high, for the double options too, so "1.5" is
// refused. On failure `out` keeps its value.
template <typename T>
bool number(const std::string& text, T low, T high, T& out) {
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no spaces and takes no sign here, and it stops at the first character that
    // is no digit: "12x" leaves `end` before the x and is refused. A number too big for the type
    // comes back as an error.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    // Compared before the cast, which would wrap: 65536 as a port would become 0, a valid value.
    if (value < static_cast<unsigned long long>(low) || value > static_cast<unsigned long long>(high)) return false;
    out = static_cast<T>(value);
    return true;
}

bool listen(const std::string& text, RelayOptions& options) {
    // The last colon splits host from port, as an IPv6 host has colons itself: "[::1]:7777" gives
    // "[::1]" and "7777", and the brackets are then cut off for the resolver.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return false;
    if (!number<std::uint16_t>(text.substr(colon + 1), 0, 65535, options.port)) return false;
    // Written only after the port was accepted, so a bad value changes neither.
    options.host = host;
    return true;
}

}  // namespace

OptionsStatus parseRelayOptions(const std::vector<std::string>& args, RelayOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Tested before a value is asked for, since help takes none.
        if (name == "--help" || name == "-h") return OptionsStatus::Help;
        // The last argument has no value behind it, so the text depends on whether it looks like
        // an option.
        if (i + 1 >= args.size()) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
            return OptionsStatus::Bad;
        }
        // Moves past the value, so the loop's own step lands on the next name. A value is taken as
        // it is, even if it starts with dashes.
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--listen") ok = listen(value, options);
        else if (name == "--web") {
            options.web = value;
            ok = !value.empty();
        }
        else if (name == "--max-rooms") ok = number<std::size_t>(value, 1, 10'000'000, options.maxRooms);
        else if (name == "--max-connections") ok = number<std::size_t>(value, 2, 10'000'000, options.maxConnections);
        else if (name == "--max-message") ok = number<std::size_t>(value, 1, 1 << 24, options.maxMessage);
        else if (name == "--max-rate") ok = number<double>(value, 1, 1'000'000, options.maxRate);
        else if (name == "--burst") ok = number<double>(value, 1, 1'000'000, options.burst);
        else if (name == "--idle-seconds") ok = number<unsigned>(value, 1, 86400, options.idleSeconds);
        else if (name == "--ping-seconds") ok = number<unsigned>(value, 1, 86400, options.pingSeconds);
        else if (name == "--handshake-seconds") ok = number<unsigned>(value, 1, 3600, options.handshakeSeconds);
        else if (name == "--max-failed-joins") ok = number<unsigned>(value, 1, 1'000'000, options.maxFailedJoins);
        else if (name == "--max-queue") ok = number<std::size_t>(value, 1024, std::size_t{1} << 30, options.maxQueue);
        else {
            error = "unknown option " + name;
            return OptionsStatus::Bad;
        }
        if (!ok) {
            error = "unusable value for " + name + ": " + value;
            return OptionsStatus::Bad;
        }
    }
    return OptionsStatus::Run;
}
