/*
 * Turns key names from a script into scan codes and back, trying the shared key list first and
 * falling back to hex.
 */
#include "platform/core/ScriptKeys.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/core/Keys.h"

namespace plat::detail {

int ScriptKeyCode(const std::string& name) {
    std::string up = name;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const KeyInfo& k : kKeys)
        if (k.scripted && up == k.name) return k.code;
    // The upper-casing above makes "0x2c" arrive as "0X2C". All that follows the prefix must
    // parse: "0x2C" gives 44, while "0x2CZ" and "0x100" give -1.
    if (up.size() > 2 && up[0] == '0' && up[1] == 'X') {
        int code = -1;
        const char* last = up.data() + up.size();
        auto [ptr, ec] = std::from_chars(up.data() + 2, last, code, 16);
        if (ec == std::errc() && ptr == last && code >= 0 && code <= 255) return code;
    }
    return -1;
}

std::string ScriptKeyName(int scanCode) {
    const KeyInfo* k = KeyAt(scanCode);
    if (k && k->scripted) return k->name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", scanCode & 255);
    return hex;
}

}  // namespace plat::detail
