// A match's start as a replay keeps it: the seed it starts from and what carries into it from
// before (the menu's choices, the frame-rate measurement, the shared match state and the
// swordsmen's timers and cells, which a match does not all set up afresh, the held keys).
#pragma once
#include <cstdint>

#include "replay/Replay.h"

class GameMgr_C;

// Right after the match's Init.
replay::Start CaptureMatchStart(std::uint32_t seed, const GameMgr_C& match);
// Right after the match's Init: the rest as start has it.
void ApplyMatchStart(const replay::Start& start, GameMgr_C& match);
