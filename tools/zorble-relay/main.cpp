// zorble-relay: pairs two players by room code and forwards their messages; serves the page.
#include <sys/resource.h>

#include <boost/asio/io_context.hpp>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Relay.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RelayOptions options;
    std::string error;
    switch (parseRelayOptions(args, options, error)) {
    case OptionsStatus::Help: std::fputs(relayUsage, stdout); return 0;
    case OptionsStatus::Bad:
        std::fprintf(stderr, "zorble-relay: %s\n%s", error.c_str(), relayUsage);
        return 2;
    case OptionsStatus::Run: break;
    }
    // Every connection is a descriptor: take all the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    std::signal(SIGPIPE, SIG_IGN);
    boost::asio::io_context io(1);
    Relay relay(io, options);
    if (!relay.start(error)) {
        std::fprintf(stderr, "zorble-relay: %s\n", error.c_str());
        return 1;
    }
    io.run();
    relay.log().flush();
    std::fprintf(stderr, "zorble-relay: stopped\n");
    return 0;
}
