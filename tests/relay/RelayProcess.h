#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// zorble-relay run as a child on a free port, its log kept in a file.
class RelayProcess {
public:
    explicit RelayProcess(const std::vector<std::string>& args = {});
    ~RelayProcess();

    bool started() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    bool alive();
    // Resident memory in KiB, from /proc.
    long residentKiB() const;
    // SIGTERM, then the exit status (-1 if it had not exited within the time).
    int terminate(std::chrono::milliseconds within);
    std::string log() const;

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::string logPath_;
    int status_ = -1;
};
