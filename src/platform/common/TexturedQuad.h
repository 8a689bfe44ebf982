// Every picture and glyph is drawn as two textured triangles. The software renderer's
// plain copy re-plans its blit, and allocates, each time a texture's blend mode or
// modulation switches on or off (and its rotated copy makes scratch surfaces every call);
// its triangle path allocates nothing, and a GPU renderer draws a copy as two triangles anyway.
#pragma once
#include <SDL.h>

namespace plat::detail {

// corners: top-left, top-right, bottom-right, bottom-left of src as placed on the target.
// The colour carries the modulation and the strength; the texture's own are left at 255.
int DrawTexturedQuad(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                     const SDL_FPoint corners[4], SDL_Color colour, bool flip);

// The unrotated, unscaled case.
int DrawTexturedRect(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int x, int y,
                     SDL_Color colour);

}  // namespace plat::detail
