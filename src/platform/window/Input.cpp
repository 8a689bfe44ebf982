// The keyboard, pads and mouse of the window back end.
#include "platform/Input.h"

#include <cstdio>

#include "platform/Settings.h"
#include "platform/common/KeyMap.h"
#include "platform/window/Pads.h"
#include "platform/window/Session.h"

namespace plat {

namespace {

constexpr int kMaxPads = 16;
SDL_Joystick* g_pads[kMaxPads] = {};

// The game's scan code of each key a player may move, and the key it was moved to.
constexpr int kRoleCodes[kKeyRoles] = {0x2C, 0x36, 0x2A, 0xC8, 0xD0, 0x19};
SDL_Scancode g_bound[kKeyRoles] = {};
bool g_bindingsRead = false;

// Looked up once: the names in settings.ini are SDL's key names ("Right Shift", "Space").
void ReadBindings() {
    g_bindingsRead = true;
    const Settings& settings = TheSettings();
    for (int role = 0; role < kKeyRoles; ++role) {
        const std::string& name = settings.keys[role];
        if (name.empty()) continue;
        g_bound[role] = SDL_GetScancodeFromName(name.c_str());
        if (g_bound[role] == SDL_SCANCODE_UNKNOWN)
            std::fprintf(stderr, "zorble: settings.ini: no key is called \"%s\"; the usual one stays\n", name.c_str());
    }
}

// A moved key: the game's code follows the new key alone (swapped keys work too, since
// every reading comes from SDL's own state).
void ApplyBindings(const Uint8* state, int count, std::uint8_t out[256]) {
    if (!g_bindingsRead) ReadBindings();
    for (int role = 0; role < kKeyRoles; ++role) {
        SDL_Scancode sc = g_bound[role];
        if (sc != SDL_SCANCODE_UNKNOWN) out[kRoleCodes[role]] = sc < count && state[sc] ? 1 : 0;
    }
}

}  // namespace

namespace detail {

void OpenPad(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_Joystick* pad : g_pads)
        if (pad && SDL_JoystickInstanceID(pad) == id) return;
    for (SDL_Joystick*& pad : g_pads)
        if (!pad) {
            pad = SDL_JoystickOpen(deviceIndex);
            return;
        }
}

void ClosePad(SDL_JoystickID id) {
    for (SDL_Joystick*& pad : g_pads)
        if (pad && SDL_JoystickInstanceID(pad) == id) {
            SDL_JoystickClose(pad);
            pad = nullptr;
        }
}

}  // namespace detail

// The state SDL gathered at the last message step; key-repeat events play no part.
void GetKeyStates(std::uint8_t out[256]) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    detail::MapKeyStates(state, count, out);
    ApplyBindings(state, count, out);
    detail::Pads::Get().AddKeys(out);
}

int AnyInputDown() {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sc = 1; sc < count; ++sc)
        if (state[sc] && !detail::IgnoredByAnyInput(detail::DirectInputCode(static_cast<SDL_Scancode>(sc))))
            return 1;
    for (SDL_Joystick* pad : g_pads) {
        if (!pad) continue;
        int buttons = SDL_JoystickNumButtons(pad);
        for (int b = 0; b < buttons; ++b)
            if (SDL_JoystickGetButton(pad, b)) return 1;
    }
    SDL_Window* window = detail::TheSession().window;
    if (window && SDL_GetMouseFocus() == window && SDL_GetMouseState(nullptr, nullptr) != 0) return 1;
    return 0;
}

}  // namespace plat
