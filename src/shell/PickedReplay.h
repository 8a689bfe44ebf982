// The replay the records screen chose, read and found to fit this game, waiting for the loop
// to start watching it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/Replay.h"

// False with a one-line reason when the bytes are no replay or were made by another version
// of the game or on other data.
bool PickReplay(const std::uint8_t* bytes, std::size_t size, std::string& error);
const replay::Replay& PickedReplay();
