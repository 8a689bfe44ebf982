// A room's code: six letters, short enough to read out over a call.
#pragma once
#include <cstdint>
#include <string>

namespace online {

// The code in upper case, or "" when it is not six letters A to Z (either case).
std::string RoomCode(const std::string& code);
// A fresh room's code from 64 random bits (the system's, so that it cannot be guessed).
std::string NewRoomCode(std::uint64_t bits);

}  // namespace online
