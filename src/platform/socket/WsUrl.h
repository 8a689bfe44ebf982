// A relay's ws:// address taken apart for connecting: the host, its port and the request's path.
#pragma once
#include <string>

namespace plat::net {

struct WsUrl {
    std::string host;    // a name or an address; an IPv6 address without its brackets
    std::string port;    // 80 when not given
    std::string target;  // the path (and query) asked for, at least "/"
    std::string hostField;  // the Host header's value: the host as written, with its port if given
};

// False with a one-line reason for anything but ws://HOST[:PORT][/PATH] of sensible length and
// printable characters.
bool ParseWsUrl(const char* text, WsUrl& out, std::string& error);

}  // namespace plat::net
