// zorble's own command line: help, version, and choices that override the saved settings
// for this run.
#pragma once
#include <string>

enum class Launch { Play, Done, Unusable };

// Loads the saved settings, then applies the options over them. Done after --help or
// --version (printed on stdout); Unusable after a message on stderr.
Launch ReadCommandLine(int argc, char** argv);
// The replay file --replay asked to watch, or empty.
const char* ReplayToWatch();

// --host or --join CODE: an online match to start at once, through the relay of --relay URL
// (or the settings').
struct OnlineAsk {
    enum class Role { None, Host, Join };
    Role role = Role::None;
    std::string code;  // joining: the room's six letters, upper case
};
const OnlineAsk& OnlineAsked();
