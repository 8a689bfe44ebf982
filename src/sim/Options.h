// zorble-sim's command line and key script.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct KeyAction {
    int pass = 0;
    int scanCode = -1;  // -1 for close
    bool down = false;
};

// Passes a sync test may play again at every pass.
constexpr int kMostSyncTest = 8;

struct SimOptions {
    std::string dataDir;  // empty: the built game data
    std::uint32_t seed = 1;
    int fps = 60;
    std::uint32_t clockStart = 0;
    long long passes = -1;  // -1: until the game ends
    std::string scriptPath;
    std::string tracePath;
    bool traceDraws = false;
    bool noPixels = false;  // draw nothing into the picture (no shots then)
    std::set<long long> shots;
    long long shotEvery = 0;
    std::string shotDir = ".";
    std::vector<KeyAction> actions;  // the script, in file order
    bool settingsScreen = false;  // Esc opens the settings screen, as in the game's window
    bool english = false;
    std::string recordsDir;  // empty: no records scenes, nothing kept
    int syncTest = 0;  // passes played again at every pass; 0: none
    bool help = false;  // print the usage and run nothing
    std::string recordPath;  // the run's replay goes there
    std::string replayPath;  // the run plays that replay
    bool runGiven = false;   // --seed, --fps or --clock-start was given
    // One side of an online match through the relay at onlineUrl.
    std::string onlineUrl;
    std::string room;
    int side = 0;          // 1: the right-hand player, who creates the room; 2: the left-hand one
    std::string linkFaults;  // a simulated bad link: "delay=MS,jitter=MS,drop=PCT,seed=S"
};

// False with a one-line message in error when the arguments are unusable.
bool ParseArgs(int argc, char** argv, SimOptions& out, std::string& error);

// The game never quits by itself: without --passes and without a key pressed, a run would
// never end.
bool HasStoppingPoint(const SimOptions& options);  // an online match always ends
// --passes or a close: the run ends whatever the game does.
bool EndsByItself(const SimOptions& options);

// Parses a key script; false with a message naming the line when it is unusable.
bool ParseScript(const std::string& text, std::vector<KeyAction>& out, std::string& error);

// A key name ("Z", "rshift", "0x2C") to its scan code; -1 when unknown.
int ScanCodeOf(const std::string& name);
