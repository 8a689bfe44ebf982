// The keyboard of the browser back end: the page script turns each KeyboardEvent.code into
// its DirectInput scan code and calls in here, so left and right Shift stay apart.
#include <emscripten.h>

#include <cstring>

#include "platform/Input.h"
#include "platform/core/Keys.h"
#include "platform/core/ScriptKeys.h"

namespace {

constexpr int kKeyCount = 256;

std::uint8_t g_keys[kKeyCount] = {};
bool g_pointerDown = false;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zorble_key(int code, int down) {
    if (code >= 0 && code < kKeyCount) g_keys[code] = down ? 1 : 0;
}

// A mouse button or touch inside the picture.
EMSCRIPTEN_KEEPALIVE void zorble_pointer(int down) { g_pointerDown = down != 0; }

// The page lost the keyboard (another tab, another window): nothing stays held.
EMSCRIPTEN_KEEPALIVE void zorble_release_all() {
    std::memset(g_keys, 0, sizeof g_keys);
    g_pointerDown = false;
}

}  // extern "C"

namespace plat {

void GetKeyStates(std::uint8_t out[256]) { std::memcpy(out, g_keys, kKeyCount); }

// The page's keys stay where they are; they are named as a key script names them, so that the
// test mode draws what zorble-sim draws.
std::string KeyName(int scanCode) { return detail::ScriptKeyName(scanCode); }
void ReadKeysPlain(bool) {}
void ReloadKeyBindings() {}

int AnyInputDown() {
    if (g_pointerDown) return 1;
    for (int i = 0; i < kKeyCount; ++i)
        if (g_keys[i] && !IgnoredByAnyInput(i)) return 1;
    return 0;
}

}  // namespace plat
