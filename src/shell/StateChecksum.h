// One number for the match state: the shared globals, the swordsmen and the live objects.
// Two plays that agree on it at a pass agree on everything the match's rules carry on from it.
#pragma once
#include <cstdint>

class GameMgr_C;

// scene: the scene on show, as its number; match: the match scene (none before start-up).
std::uint32_t StateChecksum(int scene, const GameMgr_C* match);
