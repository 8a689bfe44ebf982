// SDL's keyboard scancodes to the DirectInput scan codes the game indexes its keys by.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace plat::detail {

// The DirectInput scan code of an SDL scancode; 0 for a key the standard keyboard lacks.
int DirectInputCode(SDL_Scancode scancode);

// Keys the "anything down" test ignores: Caps Lock, Kana and Kanji.
bool IgnoredByAnyInput(int directInputCode);

// Fills out[256] from SDL's key state array (indexed by SDL scancode).
void MapKeyStates(const Uint8* sdlState, int sdlCount, std::uint8_t out[256]);

}  // namespace plat::detail
