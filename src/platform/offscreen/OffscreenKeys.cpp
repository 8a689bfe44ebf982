// The scripted keyboard of the off-screen back end, by scan code, with the game's keys moved
// as the settings say; keys are named as a key script names them.
#include <cstring>

#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/core/Keys.h"
#include "platform/core/ScriptKeys.h"
#include "platform/offscreen/Offscreen.h"

namespace {

std::uint8_t g_keys[256] = {};
int g_bound[plat::kKeyRoles];  // the code each role reads, -1 for its own
bool g_bindingsRead = false;
bool g_plain = false;

void ReadBindings() {
    for (int role = 0; role < plat::kKeyRoles; ++role) {
        const std::string& name = plat::TheSettings().keys[role];
        g_bound[role] = name.empty() ? -1 : plat::detail::ScriptKeyCode(name);
    }
    g_bindingsRead = true;
}

}  // namespace

namespace plat {

void GetKeyStates(std::uint8_t out[256]) {
    std::memcpy(out, g_keys, 256);
    if (g_plain) return;
    if (!g_bindingsRead) ReadBindings();
    for (int role = 0; role < kKeyRoles; ++role)
        if (g_bound[role] >= 0) out[kKeyRoleCodes[role]] = g_keys[g_bound[role]];
}

int AnyInputDown() {
    for (int i = 0; i < 256; ++i)
        if (g_keys[i] && !IgnoredByAnyInput(i)) return 1;
    return 0;
}

std::string KeyName(int scanCode) { return detail::ScriptKeyName(scanCode); }

void ReadKeysPlain(bool on) { g_plain = on; }
void ReloadKeyBindings() { g_bindingsRead = false; }

namespace offscreen {

void SetKey(int scanCode, bool down) { g_keys[scanCode & 255] = down ? 1 : 0; }
void GetScriptKeys(std::uint8_t out[256]) { std::memcpy(out, g_keys, 256); }
void SetScriptKeys(const std::uint8_t keys[256]) { std::memcpy(g_keys, keys, 256); }

}  // namespace offscreen

}  // namespace plat
