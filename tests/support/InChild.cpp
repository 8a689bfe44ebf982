/*
 * Forks, runs the body in the child with stderr sent to a temporary file, waits for it, and hands
 * the exit code and that text to the parent.
 */
#include "InChild.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

ChildRun RunInChild(const std::string& configHome, const std::function<int()>& body) {
    char errPath[] = "/tmp/zorble-child-err-XXXXXX";
    int errFd = mkstemp(errPath);
    ChildRun run;
    if (errFd < 0) return run;
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errFd, STDERR_FILENO);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        int code = body();
        std::fflush(stderr);
        // _exit skips the exit handlers and static destructors inherited from the test program,
        // hence the flush by hand just before.
        _exit(code);
    }
    close(errFd);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    unlink(errPath);
    return run;
}
