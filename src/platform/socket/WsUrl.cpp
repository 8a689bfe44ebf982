#include "platform/socket/WsUrl.h"

#include <cstring>

namespace plat::net {
namespace {

constexpr std::size_t kMaxUrl = 2048;

bool HostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool PathChar(char c) { return c > ' ' && c < 0x7F; }

}  // namespace

bool ParseWsUrl(const char* text, WsUrl& out, std::string& error) {
    error = "the relay's address must look like ws://HOST:PORT/";
    if (text == nullptr) return false;
    // Reads at most one character past the limit, enough to tell that a text is too long without
    // running through all of it.
    const std::size_t length = strnlen(text, kMaxUrl + 1);
    if (length > kMaxUrl) {
        error = "the relay's address is too long";
        return false;
    }
    const std::string url(text, length);
    if (url.size() < 5 || url.compare(0, 5, "ws://") != 0) return false;
    const std::size_t start = 5;
    std::size_t slash = url.find('/', start);
    if (slash == std::string::npos) slash = url.size();
    const std::string authority = url.substr(start, slash - start);

    std::size_t portAt = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        // A closing bracket at index 1 means "[]", an address with nothing in it.
        if (close == std::string::npos || close < 2) return false;
        out.host = authority.substr(1, close - 1);
        for (char c : out.host)
            if (!(HostChar(c) || c == ':')) return false;
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            portAt = close + 2;
        }
    } else {
        const std::size_t colon = authority.find(':');
        // Without a colon the count is npos and the whole authority is the host.
        out.host = authority.substr(0, colon);
        for (char c : out.host)
            if (!HostChar(c)) return false;
        if (colon != std::string::npos) portAt = colon + 1;
    }
    if (out.host.empty()) return false;

    out.port = "80";
    if (portAt != std::string::npos) {
        const std::string port = authority.substr(portAt);
        // Five digits at most keep the value under 100000, so the sum cannot overflow.
        if (port.empty() || port.size() > 5) return false;
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return false;
        // Written back from the number, so "00080" becomes "80".
        out.port = std::to_string(value);
    }
    // Keeps the brackets and port as typed: "[::1]:9000" here, while host is "::1".
    out.hostField = authority;

    out.target = slash < url.size() ? url.substr(slash) : "/";
    for (char c : out.target)
        if (!PathChar(c) || c == '#') return false;
    error.clear();
    return true;
}

}  // namespace plat::net
