// What a replay must have been made with to play the same: this game's version and its data.
#pragma once
#include <cstdint>

const char* GameVersion();
// CRC-32 of data.dat's bytes as the game finds it (0 when it cannot be read); read once.
std::uint32_t GameDataChecksum();
