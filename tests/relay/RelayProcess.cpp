/*
 * Runs the relay as a child process: the constructor forks, points the child's standard error at a
 * temporary log and waits for its first output line, from which it takes the port. From then on
 * alive() reaps the child without blocking and keeps its wait status in status_, which terminate()
 * polls for and decodes. The destructor kills and reaps a child still running, then removes the
 * log, so log() has to be read before that.
 */
#include "RelayProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

RelayProcess::RelayProcess(const std::vector<std::string>& args) {
    char logName[] = "/tmp/zorble-relay-log-XXXXXX";
    int logFd = mkstemp(logName);
    logPath_ = logName;
    int out[2];
    if (logFd < 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(logFd, 2);
        close(out[0]);
        std::vector<std::string> all = {ZORBLE_RELAY_PATH, "--listen", "127.0.0.1:0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent drops its copy of the write end, so a child that exits without a line gives
    // read() an end of file at once instead of a 20 second wait.
    close(out[1]);
    close(logFd);
    // The first line names the port.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
        char c[256];
        ssize_t n = read(out[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const std::string prefix = "zorble-relay: listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) port_ = static_cast<std::uint16_t>(std::atoi(line.c_str() + prefix.size()));
}

RelayProcess::~RelayProcess() {
    if (pid_ > 0 && alive()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(logPath_.c_str());
}

bool RelayProcess::alive() {
    if (pid_ <= 0 || status_ != -1) return false;
    int status = 0;
    // A child can be reaped once, so the status is kept and later calls answer from it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

long RelayProcess::residentKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

int RelayProcess::terminate(std::chrono::milliseconds within) {
    if (!alive()) return -1;
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        // Death by a signal gives 128 plus its number: 143 for an unhandled SIGTERM.
        if (!alive()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string RelayProcess::log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
