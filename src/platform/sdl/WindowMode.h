// Fullscreen, scaling and the remembered window of the window back end.
#pragma once
#include <SDL.h>

namespace plat::detail {

// Window flags and place for the window about to be made, from the settings.
Uint32 WindowFlags();
SDL_Rect WindowPlace();
// Once the window and renderer exist: fullscreen when it was left so. The scaling is
// looked at as each picture is shown.
void ApplyWindowMode();

// Keys the window itself answers (F11, Alt+Enter, M) and the window's moves and resizes,
// remembered for the next run. True when the event was used up here.
bool HandleWindowEvent(const SDL_Event& event);

}  // namespace plat::detail
