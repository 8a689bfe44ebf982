// SDL's keyboard scancodes to the DirectInput scan codes the game indexes its keys by.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/Settings.h"
#include "platform/core/Keys.h"

namespace plat::detail {

// The DirectInput scan code of an SDL scancode; 0 for a key the standard keyboard lacks.
int DirectInputCode(SDL_Scancode scancode);
// The first SDL scancode that lands on a DirectInput code; SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode ScancodeOf(int directInputCode);


// Fills out[256] from SDL's key state array (indexed by SDL scancode).
void MapKeyStates(const Uint8* sdlState, int sdlCount, std::uint8_t out[256]);

// The keys the player moved in the settings (SDL's key names), SDL_SCANCODE_UNKNOWN for a
// role left on its usual key; each name SDL does not know is said once on stderr.
void ResolveKeyBindings(const Settings& settings, SDL_Scancode bound[kKeyRoles]);
// Each moved role's code follows its new key alone; every reading comes from SDL's own
// state, so swapped keys work too.
void ApplyKeyBindings(const Uint8* sdlState, int sdlCount, const SDL_Scancode bound[kKeyRoles],
                      std::uint8_t out[256]);
// Enter (either) and Space confirm in the menus as Z does: while one is down, Z's code reads
// down too, wherever the swing has moved. Not with Alt, which makes Alt+Enter fullscreen.
void AddConfirmKeys(const Uint8* sdlState, int sdlCount, std::uint8_t out[256]);
// True while every key reads as itself (a code typed, a key chosen for a role): M is then a
// letter, not the window's mute.
bool KeysReadPlain();

}  // namespace plat::detail
