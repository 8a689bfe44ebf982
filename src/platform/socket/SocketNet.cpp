// The desktop's connections: Boost.Beast on one I/O thread that runs for the program's life
// once the first connection opens.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <climits>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Net.h"
#include "platform/socket/Connection.h"
#include "platform/socket/Doorbell.h"
#include "platform/socket/WsUrl.h"

namespace plat::net {
namespace {

// The I/O context, its thread and the table from handles to connections; sockets and next are
// touched only with mutex held.
struct Worker {
    // The guard keeps run() from returning while no connection has work. The thread uses io and
    // done, so both are declared before it and already built when it starts.
    Worker() : guard(io.get_executor()), thread([this] {
        io.run();
        done.set_value();
    }) {}
    // Shuts every connection first, then lets the guard go, so that run() returns by itself once
    // their remaining work is done.
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto& [socket, connection] : sockets) connection->Shut();
            sockets.clear();
        }
        // The connections still open say goodbye to the relay as the program ends, for a
        // moment at most.
        guard.reset();
        // stop() makes run() return with work still pending; without it join() could wait on a
        // slow relay for as long as that takes.
        if (done.get_future().wait_for(std::chrono::seconds(1)) != std::future_status::ready) io.stop();
        thread.join();
    }
    // The shared pointer keeps the connection alive for the caller after the lock is released,
    // even if another thread closes the handle meanwhile. Null for an unknown handle.
    std::shared_ptr<Connection> Find(int socket) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = sockets.find(socket);
        return found == sockets.end() ? nullptr : found->second;
    }

    Doorbell bell;  // before the I/O context: connections it still holds ring it
    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard;
    std::promise<void> done;  // the I/O thread has nothing left to do
    std::thread thread;
    std::mutex mutex;
    std::map<int, std::shared_ptr<Connection>> sockets;
    int next = 1;
};

// Built, and its thread started, by the first call that needs it.
Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

// Gives a handle even for a bad address; the caller learns of the failure through State and Error.
int Open(const char* url) {
    Worker& worker = TheWorker();
    auto connection = std::make_shared<Connection>(worker.io, worker.bell);
    int socket = 0;
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        // Handles run from 1 to INT_MAX, then from 1 again, passing over those still in the table,
        // so 0 is never given out.
        do {
            socket = worker.next;
            worker.next = worker.next == INT_MAX ? 1 : worker.next + 1;
        } while (worker.sockets.count(socket) != 0);
        worker.sockets.emplace(socket, connection);
    }
    WsUrl parsed;
    std::string error;
    // The posted handler holds its own shared pointer, so a Close before Start has run does not
    // destroy the connection under it.
    if (!ParseWsUrl(url, parsed, error))
        connection->Fail(error);
    else
        boost::asio::post(worker.io, [connection, parsed] { connection->Start(parsed); });
    return socket;
}

Status State(int socket) {
    const auto connection = TheWorker().Find(socket);
    return connection ? connection->State() : Status::Closed;
}

bool Send(int socket, const std::uint8_t* bytes, std::size_t size) {
    const auto connection = TheWorker().Find(socket);
    return connection && connection->Queue(bytes, size);
}

bool Receive(int socket, std::vector<std::uint8_t>& out, bool& text) {
    const auto connection = TheWorker().Find(socket);
    return connection && connection->Take(out, text);
}

const char* Error(int socket) {
    const auto connection = TheWorker().Find(socket);
    return connection ? connection->Error() : "no such connection";
}

void Close(int socket) {
    Worker& worker = TheWorker();
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        const auto found = worker.sockets.find(socket);
        if (found == worker.sockets.end()) return;
        // Taken out under the lock but shut after it is released, so calls on other handles are
        // not held up.
        connection = std::move(found->second);
        worker.sockets.erase(found);
    }
    connection->Shut();
}

// One bell serves all connections, so news on any of them ends the wait.
void Wait(int ms) {
    if (ms > 0) TheWorker().bell.Wait(ms);
}

}  // namespace plat::net
