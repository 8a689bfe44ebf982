// The page's test mode (?test=1): the game run as zorble-sim runs it, from the URL's seed, fps,
// clock-start, lang, settings-screen and key script (script=, the text of a zorble-sim script),
// on a simulated clock. At each pass named in shot= the loop stops with that pass's frame on
// the canvas until the page calls zorble_test_resume.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Options.h"

namespace plat::web {

class TestMode {
public:
    // Reads the URL. False with a message when the page asked for test mode with options
    // zorble-sim would refuse.
    static bool Start(std::string& error);
    static bool On() { return on_; }
    static std::uint32_t Seed() { return options_.seed; }

    // The clock zorble-sim gives the pass under way.
    static std::uint32_t Millis();
    static void Presented() { ++presents_; }
    // The script's keys for this pass; non-zero when it closes the window.
    static int Messages();
    // After a pass that drew: true when its frame is one asked for.
    static bool ShotDue() { return options_.shots.count(presents_) > 0; }
    static int Pass() { return presents_; }

private:
    static bool on_;
    static SimOptions options_;
    static std::size_t nextAction_;
    static int presents_;
};

}  // namespace plat::web
