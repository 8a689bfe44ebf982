// The keyboard, pads and mouse of the window back end.
#include "platform/Input.h"

#include "platform/Settings.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Pads.h"
#include "platform/sdl/Session.h"

namespace plat {

namespace {

constexpr int kMaxPads = 16;
SDL_Joystick* g_pads[kMaxPads] = {};

SDL_Scancode g_bound[kKeyRoles] = {};
bool g_bindingsRead = false;
bool g_plain = false;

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

bool KeysReadPlain() { return g_plain; }

}  // namespace detail

// The state SDL gathered at the last message step; key-repeat events play no part.
void GetKeyStates(std::uint8_t out[256]) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    detail::MapKeyStates(state, count, out);
    if (!g_plain) {
        if (!g_bindingsRead) {
            detail::ResolveKeyBindings(TheSettings(), g_bound);  // once: the file is read before the window opens
            g_bindingsRead = true;
        }
        detail::ApplyKeyBindings(state, count, g_bound, out);
        detail::AddConfirmKeys(state, count, out);
    }
    // Pads always: Start (Esc) must still leave a page that waits for a key.
    detail::Pads::Get().AddKeys(out);
}

std::string KeyName(int scanCode) {
    SDL_Scancode sc = detail::ScancodeOf(scanCode);
    return sc == SDL_SCANCODE_UNKNOWN ? std::string() : std::string(SDL_GetScancodeName(sc));
}

void ReadKeysPlain(bool on) { g_plain = on; }
void ReloadKeyBindings() { g_bindingsRead = false; }

int AnyInputDown() {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sc = 1; sc < count; ++sc)
        if (state[sc] && !IgnoredByAnyInput(detail::DirectInputCode(static_cast<SDL_Scancode>(sc))))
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
