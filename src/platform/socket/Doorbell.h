// Wakes a program idling between passes when a connection has news for it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat::net {

class Doorbell {
public:
    void Ring() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++rung_;
        }
        bell_.notify_all();
    }
    // Up to ms milliseconds, less when it rang since the last wait.
    void Wait(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        bell_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return rung_ != heard_; });
        heard_ = rung_;
    }

private:
    std::mutex mutex_;
    std::condition_variable bell_;
    std::uint64_t rung_ = 0;
    std::uint64_t heard_ = 0;
};

}  // namespace plat::net
