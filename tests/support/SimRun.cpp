/*
 * Both runners start zorble-sim as a new process, wait for it, and read its output back from
 * temporary files that they then remove. RunSim builds a shell command and parses the trace into
 * lines. RunSimArgs forks and executes the program directly, so each argument arrives unsplit and
 * a fatal signal can be read from the wait status.
 */
#include "SimRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string TempPath(const char* what) {
    // The process id keeps test programs running at once apart, and the counter keeps the files of
    // one program apart.
    static int n = 0;
    return "/tmp/zorble-test-" + std::to_string(getpid()) + "-" + std::to_string(n++) + what;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// The pointer leads into lines, so it holds only while that vector is alive and unchanged. The
// contains test must come first, because indexing a const json by a missing key is undefined.
const nlohmann::json* SimRun::Pass(int n) const {
    for (const auto& line : lines)
        if (line.contains("pass") && line["pass"] == n) return &line;
    return nullptr;
}

SimRun RunSim(const std::string& script, const std::string& args, Pixels pixels) {
    SimRun run;
    std::string scriptPath = TempPath(".keys"), tracePath = TempPath(".trace"),
                errPath = TempPath(".err");
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before the program starts.
    std::ofstream(scriptPath) << script;
    const bool paint = pixels == Pixels::On || args.find("--shot") != std::string::npos;
    std::string cmd = std::string(ZORBLE_SIM_PATH) + " --script " + scriptPath + " --trace " +
                      tracePath + (paint ? " " : " --no-pixels ") + args + " 2>" + errPath;
    int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream trace(ReadAll(tracePath));
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) run.lines.push_back(nlohmann::json::parse(line));
    run.err = ReadAll(errPath);
    std::remove(scriptPath.c_str());
    std::remove(tracePath.c_str());
    std::remove(errPath.c_str());
    return run;
}

SimRun RunSimArgs(const std::vector<std::string>& args, std::size_t addressSpace) {
    SimRun run;
    std::string errPath = TempPath(".err"), outPath = TempPath(".out");
    // argv needs writable characters, so it points into this copy, which must not change before
    // execv.
    std::vector<std::string> words = args;
    std::vector<char*> argv = {const_cast<char*>(ZORBLE_SIM_PATH)};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, the limit binds the child alone and lasts through execv.
        if (addressSpace > 0) {
            rlimit limit{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0) _exit(127);
        execv(ZORBLE_SIM_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    run.exitCode = pid < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = ReadAll(errPath);
    run.out = ReadAll(outPath);
    std::remove(errPath.c_str());
    std::remove(outPath.c_str());
    return run;
}
