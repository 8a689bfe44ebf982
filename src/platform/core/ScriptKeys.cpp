#include "platform/core/ScriptKeys.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace plat::detail {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey kNamed[] = {
    {"Z", 0x2C},        {"RSHIFT", 0x36}, {"LSHIFT", 0x2A}, {"UP", 0xC8},     {"DOWN", 0xD0},
    {"P", 0x19},        {"I", 0x17},      {"SPACE", 0x39},  {"RETURN", 0x1C}, {"ESCAPE", 0x01},
    {"CAPSLOCK", 0x3A}, {"LEFT", 0xCB},   {"RIGHT", 0xCD},
};

}  // namespace

int ScriptKeyCode(const std::string& name) {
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

std::string ScriptKeyName(int scanCode) {
    for (const NamedKey& k : kNamed)
        if (k.code == scanCode) return k.name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", scanCode & 255);
    return hex;
}

}  // namespace plat::detail
