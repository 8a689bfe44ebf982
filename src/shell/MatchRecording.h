// Every match the real game plays is recorded, from the pass the shell starts it to the pass it
// is over, when the host asks for it (the desktop window and the browser page do; zorble-sim's
// runs never do, so their random numbers stay those of their seed).
#pragma once
#include <cstdint>
#include <vector>

#include "replay/Replay.h"

void EnableMatchRecording(bool on);
// The replay of the match that just ended: from the result screen's Init until the next match
// starts; nullptr when recording is off or the match was not recorded.
const std::vector<std::uint8_t>* LastMatchReplay();

// The shell's side. At a match's start, before the match is set up: the seed it starts from
// (fresh, and the generator reseeded with it, when recording; else none is taken).
bool MatchRecordingOn();
std::uint32_t ReseedForMatch();
// The match has been set up from start and plays from the next pass.
void MatchStarted(const replay::Start& start);
// The match is over (before the result screen's Init), its state's checksum finalSum: its
// replay is sealed, or a replay being played is checked against its last checksum.
void MatchOver(std::uint32_t finalSum);
// The match was left through the settings screen: it leaves no replay.
void MatchAbandoned();
