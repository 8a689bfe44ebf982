// Watching a replay in the game's window: the game plays the replay's inputs with its
// picture and sounds under a REPLAY mark, while the player's own keys only pause it (P),
// change its speed (F: x1, x2, x4, several passes drawn once) or leave it (Esc). A replay
// that leaves its checksums stops with the pass where it did.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "replay/Replay.h"

class ReplayWatch {
public:
    // Where watching was asked for: leaving ends the program, or goes back to the title.
    enum class From { CommandLine, Game };
    enum class Ending { Watching, Finished, Diverged, Left };

    // Reads the bytes as a replay; false with a one-line reason.
    bool Load(const std::uint8_t* bytes, std::size_t size, std::string& error);
    // One already read and checked.
    void Take(const replay::Replay& replay);
    // Once the game's data is open: false with a one-line reason when the replay was made
    // by another version of the game or on other data.
    bool Fits(std::string& error) const;
    const replay::Replay& Loaded() const { return replay_; }
    // Before the game starts: a run's replay holds the game's start-up too, with the shell's
    // comforts as the run had them (a match is always the window's or the page's).
    void BeforeStartup(From from);
    // Once the game has started (and again later from the records screen): a match's replay
    // starts its match straight away.
    void AfterStartup(From from);
    bool Active() const { return active_; }

    // The frame's passes in place of the controller's Update; non-zero ends the program.
    int Update();
    // The mark, the speed, and the message once it stopped, over the game's picture.
    void Draw();
    // From the command line: 0 when it played to its end or was left, 1 when it diverged.
    int ExitStatus() const { return ending_ == Ending::Diverged ? 1 : 0; }

private:
    int Pass();  // one pass of the game; non-zero ends the program
    void Stop(Ending ending);
    bool Pressed(const std::uint8_t live[256], int key);
    int Leave();

    replay::Replay replay_;
    bool active_ = false;
    From from_ = From::CommandLine;
    Ending ending_ = Ending::Watching;
    std::uint32_t stoppedAt_ = 0;  // the real clock when it stopped
    std::uint32_t divergedPass_ = 0;
    bool wasRecording_ = false;  // the host's match recording, given back on leaving
    bool startDue_ = false;  // a match's replay begins at the next frame
    bool paused_ = false;
    int speed_ = 1;
    std::uint8_t before_[256] = {};  // the live keys at the last frame
    int font_ = -1;
};

extern ReplayWatch g_replayWatch;
