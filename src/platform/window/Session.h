// What the window back end holds while the game runs.
#pragma once
#include <SDL.h>

namespace plat::detail {

struct Session {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Painting in software: the canvas's frame, uploaded once a pass and scaled to the window.
    SDL_Texture* frame = nullptr;
    bool quit = false;  // the window was closed
    bool shown = false;  // with the first picture drawn
};

Session& TheSession();

// Game pads: opened as they appear, read by the "anything down" test.
void OpenPad(int deviceIndex);
void ClosePad(SDL_JoystickID id);

// Sound device, opened on a thread of its own while the pictures load; the first sound
// load waits for it. Silent (SDL's dummy driver) when no real one opens.
void OpenAudio();
// The settings' music and effects volumes (nothing while muted), on every channel.
void ApplyVolumes();

}  // namespace plat::detail
