// The other player through a room on the relay: the relay's words tell how the room stands,
// its binary messages are the other player's. Poll is called every frame; nothing waits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "online/Transport.h"

class RelayLink final : public online::Transport {
public:
    enum class Role { Create, Join };

    // url is the relay's address, ws://HOST:PORT/ (or wss:// where the back end can) (maybe with a path, ending in '/'); code the
    // room's six letters, either case. A code that is not is refused as the relay would.
    RelayLink(const std::string& url, const std::string& code, Role role);
    ~RelayLink() override;
    RelayLink(const RelayLink&) = delete;
    RelayLink& operator=(const RelayLink&) = delete;

    Status Poll() override;
    const char* Why() const override;
    bool Send(const std::uint8_t* bytes, std::size_t size) override;
    bool Receive(std::vector<std::uint8_t>& message) override;


private:
    void Hear(const std::vector<std::uint8_t>& text);
    void End(Status status, const std::string& why);

    int socket_ = 0;
    Status status_ = Status::Opening;
    std::string why_;
    std::deque<std::vector<std::uint8_t>> messages_;
    std::size_t queued_ = 0;
};
