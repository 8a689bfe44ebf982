/*
 * Serves web files over one kept-alive HTTP connection, and hands the connection to a Player when
 * a WebSocket upgrade names a relay path. Control runs in a loop: read starts an asynchronous
 * read, onRead sorts the outcome, serve or status builds an answer, and reply sends it and goes
 * back to read or to end. Pending operations hold a shared pointer to the session, which keeps it
 * alive between the steps. ended_ marks a session that has closed or given its socket away.
 */
#include "HttpSession.h"

#include <boost/beast/core/file.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <unistd.h>

#include "Player.h"
#include "WebRoot.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

constexpr std::size_t maxRequest = 8192;    // bytes of a request's head
constexpr unsigned maxRequests = 100;       // on one kept-alive connection
constexpr auto sendTime = std::chrono::seconds(120);

struct RelayPath {
    bool relay = false;
    std::optional<Intent> intent;
    std::optional<RoomCode> code;
};

// ".../create/CODE" or ".../join/CODE": whatever comes before is the proxy's mount point.
RelayPath relayPath(beast::string_view target) {
    RelayPath path;
    // For "/x/join/CODE?y=1" the query is cut off, last is the slash before "CODE" and word is
    // "join". A slash at 0 is turned away because last - 1 would wrap.
    target = target.substr(0, target.find('?'));
    auto last = target.rfind('/');
    if (last == beast::string_view::npos || last == 0) return path;
    auto before = target.rfind('/', last - 1);
    if (before == beast::string_view::npos) return path;
    beast::string_view word = target.substr(before + 1, last - before - 1);
    if (word != "create" && word != "join") return path;
    path.relay = true;
    path.intent = word == "create" ? Intent::Create : Intent::Join;
    beast::string_view code = target.substr(last + 1);
    path.code = RoomCode::parse(std::string_view(code.data(), code.size()));
    return path;
}

}  // namespace

HttpSession::HttpSession(Lobby& lobby, net::ip::tcp::socket&& socket, const JoinTries::Address& address)
    : lobby_(lobby), stream_(std::move(socket)), address_(address), buffer_(maxRequest) {}

// Kept out of the constructor, as shared_from_this works only once a shared pointer owns the
// session.
void HttpSession::start() {
    lobby_.add(*this);
    read();
}

void HttpSession::read() {
    // A Beast parser handles one message, so each request gets a new one. buffer_ stays, since it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(maxRequest);
    parser_->body_limit(0);
    stream_.expires_after(std::chrono::seconds(lobby_.options().handshakeSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void HttpSession::onRead(beast::error_code ec) {
    // The session may have been killed while this completion was waiting to run.
    if (ended_) return;
    if (ec) {
        if (ec == beast::error::timeout) lobby_.log().refusal("slow handshake", Lobby::Clock::now());
        // Any code of Beast's HTTP category serves to get that category. Errors from it mean the
        // client sent something malformed and can be told so; a closed connection, a cut-off
        // message or a socket error leaves nobody to answer.
        bool spoken = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                      ec != http::error::end_of_stream && ec != http::error::partial_message;
        if (spoken) {
            lobby_.log().refusal("bad request", Lobby::Clock::now());
            status(400, true);
        } else {
            end();
        }
        return;
    }
    if (beast::websocket::is_upgrade(parser_->get())) upgrade();
    else serve();
}

void HttpSession::upgrade() {
    RelayPath path = relayPath(parser_->get().target());
    if (!path.relay) {
        status(404, true);
        return;
    }
    // The connection becomes a player's: its buffered bytes, if any, are the client's mistake.
    auto player = std::make_shared<Player>(lobby_, std::move(stream_), address_);
    // Set by hand, because end() would close a socket that now belongs to the player. A later
    // kill() then does nothing.
    ended_ = true;
    lobby_.remove(*this);
    player->start(parser_->release(), path.intent, path.code);
}

void HttpSession::serve() {
    const auto& request = parser_->get();
    ++served_;
    // The hundredth request is still answered, but its answer closes the connection.
    bool close = !request.keep_alive() || served_ >= maxRequests;
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        auto response = std::make_shared<http::response<http::empty_body>>(http::status::method_not_allowed, request.version());
        response->set(http::field::allow, "GET, HEAD");
        response->content_length(0);
        response->keep_alive(!close);
        reply(response);
        return;
    }
    WebRoot::File file = lobby_.web().find(std::string_view(request.target().data(), request.target().size()));
    if (file.status != 200) {
        status(file.status, close);
        return;
    }
    beast::file body;
    // body owns the descriptor from here, so the early return for HEAD closes it too.
    body.native_handle(file.fd);
    if (request.method() == http::verb::head) {
        auto response = std::make_shared<http::response<http::empty_body>>(http::status::ok, request.version());
        response->set(http::field::content_type, file.type);
        response->set(http::field::cache_control, "no-store");
        // The size a GET would send, although this answer has no body.
        response->content_length(file.size);
        response->keep_alive(!close);
        reply(response);
        return;
    }
    auto response = std::make_shared<http::response<http::file_body>>(http::status::ok, request.version());
    beast::error_code ec;
    response->body().reset(std::move(body), ec);
    if (ec) {
        status(404, close);
        return;
    }
    response->set(http::field::content_type, file.type);
    response->set(http::field::cache_control, "no-store");
    response->content_length(file.size);
    response->keep_alive(!close);
    reply(response);
}

void HttpSession::status(unsigned code, bool close) {
    // 11 is HTTP/1.1 in Beast. It is fixed because the request may not have parsed, leaving no
    // version to copy.
    auto response = std::make_shared<http::response<http::empty_body>>(static_cast<http::status>(code), 11);
    response->content_length(0);
    response->keep_alive(!close);
    reply(response);
}

template <typename Response>
void HttpSession::reply(std::shared_ptr<Response> response) {
    // Replaces the shorter deadline of the read. It covers the whole answer, so a file must be
    // sent within 120 seconds.
    stream_.expires_after(sendTime);
    // async_write only refers to the response, so the handler holds it until the write is over.
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
        if (ec || !response->keep_alive()) {
            self->end();
            return;
        }
        self->read();
    });
}

void HttpSession::kill() { end(); }

void HttpSession::end() {
    // Lets kill() and a failed read or write both arrive here, while the socket is closed and the
    // lobby told just once.
    if (ended_) return;
    ended_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
    lobby_.remove(*this);
}
