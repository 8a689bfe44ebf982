// zorble-sim --online: one side of an online match through a relay, played in real time from
// the side's own keys, one trace line per final pass.
#pragma once
#include <string>

#include "sim/Options.h"
#include "sim/TraceWriter.h"

namespace simonline {

// Before the game starts: connects to the relay. False with a one-line reason when the
// arguments cannot make a match (exit 2).
bool Prepare(const SimOptions& options, TraceWriter* trace, std::string& error);
bool Active();
// The message step of a pass: waits for its time; true when the run is over.
bool Over();
// After the run: the final line, the replay (--record) and the exit status (0 when the match
// ended, 1 with one line on stderr when it could not).
int Finish(TraceWriter* trace, const std::string& recordPath);

}  // namespace simonline
