// What the window back end holds while the game runs.
#pragma once
#include <SDL.h>

#include "platform/sdl/PicturePlace.h"

namespace plat::detail {

struct Session {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Painting in software: the canvas's frame, uploaded once a pass and scaled to the window.
    SDL_Texture* frame = nullptr;
    // Painting on the GPU: the 800×600 picture the draws go into, then scaled to the window.
    SDL_Texture* target = nullptr;
    PicturePlace place;  // where the last picture went, in the drawable's pixels
    bool quit = false;  // the window was closed
    bool shown = false;  // with the first picture drawn
    bool moved = false;  // by the window manager or the player: its place is remembered
};

Session& TheSession();

// The pass's picture scaled into the window, the rest black, not yet presented.
void ShowPicture();

// Game pads: opened as they appear, read by the "anything down" test.
void OpenPad(int deviceIndex);
void ClosePad(SDL_JoystickID id);

// Sound device, opened on a thread of its own while the pictures load; the first sound
// load waits for it. Silent (SDL's dummy driver) when no real one opens.
void OpenAudio();
// The settings' music and effects volumes (nothing while muted), on every channel.
void ApplyVolumes();

}  // namespace plat::detail
