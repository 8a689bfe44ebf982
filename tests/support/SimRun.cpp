#include "SimRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string TempPath(const char* what) {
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

const nlohmann::json* SimRun::Pass(int n) const {
    for (const auto& line : lines)
        if (line.contains("pass") && line["pass"] == n) return &line;
    return nullptr;
}

SimRun RunSim(const std::string& script, const std::string& args) {
    SimRun run;
    std::string scriptPath = TempPath(".keys"), tracePath = TempPath(".trace"),
                errPath = TempPath(".err");
    std::ofstream(scriptPath) << script;
    std::string cmd = std::string(ZORBLE_SIM_PATH) + " --script " + scriptPath + " --trace " +
                      tracePath + " " + args + " 2>" + errPath;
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
