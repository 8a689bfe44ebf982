#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// A plain TCP connection to the relay, for what no honest client sends.
class RawSocket {
public:
    explicit RawSocket(std::uint16_t port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the relay stops taking what is sent.
    bool send(const std::string& bytes);
    // Everything the relay sends until it closes; false if it keeps the connection open longer.
    bool readToEnd(std::chrono::milliseconds wait, std::string* received = nullptr);

private:
    int fd_ = -1;
};
