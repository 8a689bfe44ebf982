// A standard pad on SDL's virtual joysticks: every button and axis of a game controller.
#pragma once
#include <SDL.h>

// Plugs one in and opens it; nullptr when SDL cannot (SDL_GetError says why).
inline SDL_Joystick* PlugInVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "zorble test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}
