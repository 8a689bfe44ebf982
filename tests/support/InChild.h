// Runs a piece of the game in a child process of its own, so that the game's globals (the
// settings loaded once a run) start fresh each time, and reads back what it said on stderr.
#pragma once
#include <functional>
#include <string>

struct ChildRun {
    int exitCode = -1;  // what body returned; 128 + the signal when one ended it
    std::string err;
};

// body runs with XDG_CONFIG_HOME set to configHome.
ChildRun RunInChild(const std::string& configHome, const std::function<int()>& body);
