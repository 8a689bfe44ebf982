// The scripted keyboard of the off-screen back end, by scan code, with the game's keys moved
// as the settings say; keys are named as a key script names them.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/common/IgnoredKeys.h"
#include "platform/offscreen/Offscreen.h"

namespace {

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey kNamed[] = {
    {"Z", 0x2C},      {"RSHIFT", 0x36}, {"LSHIFT", 0x2A}, {"UP", 0xC8},       {"DOWN", 0xD0},
    {"P", 0x19},      {"I", 0x17},      {"SPACE", 0x39},  {"RETURN", 0x1C},   {"ESCAPE", 0x01},
    {"CAPSLOCK", 0x3A}, {"LEFT", 0xCB}, {"RIGHT", 0xCD},
};

std::uint8_t g_keys[256] = {};
int g_bound[plat::kKeyRoles];  // the code each role reads, -1 for its own
bool g_bindingsRead = false;
bool g_plain = false;

void ReadBindings() {
    for (int role = 0; role < plat::kKeyRoles; ++role) {
        const std::string& name = plat::TheSettings().keys[role];
        g_bound[role] = name.empty() ? -1 : plat::offscreen::ScanCodeOf(name);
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
        if (g_keys[i] && !detail::IgnoredByAnyInput(i)) return 1;
    return 0;
}

std::string KeyName(int scanCode) {
    for (const NamedKey& k : kNamed)
        if (k.code == scanCode) return k.name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", scanCode & 255);
    return hex;
}

void ReadKeysPlain(bool on) { g_plain = on; }
void ReloadKeyBindings() { g_bindingsRead = false; }

namespace offscreen {

void SetKey(int scanCode, bool down) { g_keys[scanCode & 255] = down ? 1 : 0; }

int ScanCodeOf(const std::string& name) {
    std::string up = name;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const NamedKey& k : kNamed)
        if (up == k.name) return k.code;
    if (up.size() > 2 && up[0] == '0' && up[1] == 'X') {
        int code = -1;
        const char* last = up.data() + up.size();
        auto [ptr, ec] = std::from_chars(up.data() + 2, last, code, 16);
        if (ec == std::errc() && ptr == last && code >= 0 && code <= 255) return code;
    }
    return -1;
}

}  // namespace offscreen

}  // namespace plat
