// zorble-sim's --record and --replay: the run's replay kept, or a replay played and checked.
#pragma once
#include <string>

#include "sim/Options.h"

namespace simreplay {

// Before the run. --record: the file is opened. --replay: the file is read and checked as a
// replay; its seed, clock, display rate, language and comforts become the run's. False with a
// one-line reason when the run cannot go ahead (exit 2).
bool Prepare(SimOptions& options, const std::string& recordPath, std::string& error);
// In the data folder: a replay made with another version of the game or other data is refused.
bool Fits(std::string& error);
// Just before the game starts: what it reads is kept, or read from the replay.
void Begin();
// Start-up is over: a match replay's match begins, without the title.
void AfterStartup();
// Each pass whose Update ran.
void AfterPass();
// The message step of a pass: true when the replay's run ends here, end and endPass then say how.
bool EndsAt(int pass, const char*& end, long long& endPass);
// After the run: the replay written, or the play checked against the replay's checksums. The
// exit status (0, or 1 with a line on stderr).
int Finish(const char* end, long long endPass);

}  // namespace simreplay
