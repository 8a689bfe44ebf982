// WebSocket connections to the relay that pairs online players, on plain handles. Nothing here
// ever waits on the network: messages go out and come in through bounded queues that the
// back end fills and empties on its own (a worker thread on the desktop, the page's or node's
// event loop in the browser build). The desktop takes ws:// addresses only (a secure relay sits
// behind a proxy); the page also wss:// ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::net {

// A message coming in larger than this, or more than kMaxQueued bytes waiting in either
// direction, closes the connection with an error.
constexpr std::size_t kMaxMessage = 64 * 1024;
constexpr std::size_t kMaxQueued = 1024 * 1024;
// Finding the host, connecting and the WebSocket handshake together take at most this long.
constexpr int kOpenTimeLimitMs = 5000;

enum class Status { Opening, Open, Closed };

// Starts connecting to url (ws://HOST[:PORT]/PATH) and returns its handle, never 0. An address
// it cannot use gives a handle that is already Closed with an Error.
int Open(const char* url);
// Closed for a handle Open never gave or Close forgot.
Status State(int socket);
// Queues one binary message; false (nothing sent) when the connection is not Open or the
// message is larger than kMaxMessage.
bool Send(int socket, const std::uint8_t* bytes, std::size_t size);
// The next message that came in, text or binary, if any. Messages that arrived before a close
// can still be read after it.
bool Receive(int socket, std::vector<std::uint8_t>& out, bool& text);
// Why the connection closed, one line in English; "" while it has not.
const char* Error(int socket);
// Ends the connection (politely when it is open) and forgets the handle.
void Close(int socket);
// Gives the network up to ms milliseconds, returning early once something came in or closed:
// what a program does between passes when it has nothing else to do. The page returns at once
// (its event loop runs between frames).
void Wait(int ms);

}  // namespace plat::net
