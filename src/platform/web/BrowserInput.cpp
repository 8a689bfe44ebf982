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
// A press the game has not read yet, and its release that waits for that read: a tap shorter
// than a pass (a quick finger) still swings once.
std::uint8_t g_unread[kKeyCount] = {};
std::uint8_t g_releaseAfterRead[kKeyCount] = {};
bool g_pointerDown = false;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zorble_key(int code, int down) {
    if (code >= 0 && code < kKeyCount) g_keys[code] = down ? 1 : 0;
}

// The page's live keys, fingers and pads: as zorble_key, but a key is down for at least the
// one reading after its press.
EMSCRIPTEN_KEEPALIVE void zorble_hold(int code, int down) {
    if (code < 0 || code >= kKeyCount) return;
    if (down) {
        g_unread[code] = g_keys[code] ? g_unread[code] : 1;
        g_releaseAfterRead[code] = 0;
        g_keys[code] = 1;
    } else if (g_unread[code]) {
        g_releaseAfterRead[code] = 1;
    } else {
        g_keys[code] = 0;
    }
}

// A mouse button or touch inside the picture.
EMSCRIPTEN_KEEPALIVE void zorble_pointer(int down) { g_pointerDown = down != 0; }

// The page lost the keyboard (another tab, another window): nothing stays held.
EMSCRIPTEN_KEEPALIVE void zorble_release_all() {
    std::memset(g_keys, 0, sizeof g_keys);
    std::memset(g_unread, 0, sizeof g_unread);
    std::memset(g_releaseAfterRead, 0, sizeof g_releaseAfterRead);
    g_pointerDown = false;
}

}  // extern "C"

namespace plat {

void GetKeyStates(std::uint8_t out[256]) {
    std::memcpy(out, g_keys, kKeyCount);
    for (int i = 0; i < kKeyCount; ++i) {
        if (g_releaseAfterRead[i]) g_keys[i] = 0;
        g_unread[i] = g_releaseAfterRead[i] = 0;
    }
}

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
