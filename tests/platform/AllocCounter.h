// Counts every global operator new and every SDL allocation (SDL_ttf and SDL_mixer allocate
// through SDL too) while counting is on. Linking this file replaces the global allocator.
#pragma once

namespace alloc_count {

bool Hooked();  // SDL's allocator was replaced before SDL allocated anything
void Start();   // from 0
void Stop();
long Count();

}  // namespace alloc_count
