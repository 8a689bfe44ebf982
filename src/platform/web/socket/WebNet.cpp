// The browser build's connections: the module's script (net.js, linked before it) keeps the
// sockets and their queues; here they are read into the game's memory.
#include <emscripten.h>

#include <map>
#include <string>

#include "platform/Net.h"

namespace {

// clang-format off
EM_JS(int, JsOpen, (const char* url), { return Module.zorbleNet.open(UTF8ToString(url)); });
EM_JS(int, JsState, (int socket), { return Module.zorbleNet.state(socket); });
// slice hands the script its own copy, so the caller may reuse its buffer as soon as the call
// returns.
EM_JS(int, JsSend, (int socket, const std::uint8_t* bytes, int size), {
    return Module.zorbleNet.send(socket, HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, JsPeek, (int socket), { return Module.zorbleNet.peek(socket); });
EM_JS(void, JsTake, (int socket, std::uint8_t* to), { HEAPU8.set(Module.zorbleNet.take(socket), to); });
EM_JS(void, JsError, (int socket, char* to, int room), { stringToUTF8(Module.zorbleNet.error(socket), to, room); });
EM_JS(void, JsClose, (int socket), { Module.zorbleNet.close(socket); });
EM_JS(void, JsWait, (int ms), { Module.zorbleNet.wait(ms); });
// clang-format on

constexpr int kMaxError = 256;

// Each closed connection's reason, kept for Error's pointer until the handle is closed.
std::map<int, std::string>& Errors() {
    // A map's entries stay where they are as others are added or erased, so one socket's pointer
    // outlives changes to the rest.
    static std::map<int, std::string> errors;
    return errors;
}

}  // namespace

namespace plat::net {

int Open(const char* url) { return JsOpen(url != nullptr ? url : ""); }

Status State(int socket) {
    switch (JsState(socket)) {
    case 0: return Status::Opening;
    case 1: return Status::Open;
    // Any state other than 0 or 1 reads as closed.
    default: return Status::Closed;
    }
}

bool Send(int socket, const std::uint8_t* bytes, std::size_t size) {
    // The size limit is checked before size is narrowed to int; an empty message may come with a
    // null pointer.
    if (size > kMaxMessage || (size > 0 && bytes == nullptr)) return false;
    return JsSend(socket, bytes, static_cast<int>(size)) != 0;
}

bool Receive(int socket, std::vector<std::uint8_t>& out, bool& text) {
    const int next = JsPeek(socket);
    if (next < 0) return false;
    // One number carries both size and kind, twice the size plus 1 for text: 11 is five bytes of
    // text, 10 five bytes of binary. Below zero, nothing is there to take.
    const auto size = static_cast<std::size_t>(next / 2);
    if (size > kMaxMessage) return false;
    // The buffer must have its full size before JsTake, which writes straight into the module's
    // memory and is given no length.
    out.resize(size);
    text = (next % 2) != 0;
    JsTake(socket, out.data());
    return true;
}

const char* Error(int socket) {
    if (State(socket) != Status::Closed) return "";
    std::string& error = Errors()[socket];
    // The script is asked only while no reason is held, so later calls return the same text.
    if (error.empty()) {
        char line[kMaxError];
        JsError(socket, line, kMaxError);
        error = line;
    }
    return error.c_str();
}

void Close(int socket) {
    JsClose(socket);
    // Ends the life of the pointer Error gave for this socket.
    Errors().erase(socket);
}

void Wait(int ms) {
    if (ms > 0) JsWait(ms);
}

}  // namespace plat::net
