// A replay as a file's bytes, and back. The bytes may come from anywhere: every length and
// count is checked against what is there before anything is allocated, and a file that is
// not a whole, undamaged replay of this format is refused with a one-line reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace replay {

std::vector<std::uint8_t> EncodeReplay(const Replay& replay);

// False with a one-line reason ("truncated", "damaged ...") when the bytes are not a replay
// this game can read.
bool DecodeReplay(const std::uint8_t* bytes, std::size_t size, Replay& out, std::string& error);

// False with a one-line reason when the replay was made by another version of the game or on
// other game data: it would not play the same.
bool ReplayFits(const Replay& replay, const std::string& gameVersion, std::uint32_t dataChecksum,
                std::string& error);

}  // namespace replay
