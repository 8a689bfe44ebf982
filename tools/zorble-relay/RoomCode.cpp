/*
 * Turns typed room codes into base-26 numbers and makes short salted digests of them; parse is the
 * way in, so a key stays below 26^6.
 */
#include "RoomCode.h"

#include <cstdio>

std::optional<RoomCode> RoomCode::parse(std::string_view text) {
    constexpr std::size_t letters = 6;
    if (text.size() != letters) return std::nullopt;
    std::uint32_t key = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return std::nullopt;
        // The first letter weighs most: "AAAAAB" gives 1, "BAAAAA" gives 26^5 = 11881376.
        key = key * 26 + static_cast<std::uint32_t>(c - 'A');  // 26^6 fits in 32 bits
    }
    return RoomCode(key);
}

std::string RoomCode::digest(std::uint64_t salt) const {
    // FNV-1a over the salt and the key.
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < 12; ++i) {
        // Salt bytes go first, then the key's four, each lowest byte first.
        std::uint64_t byte = i < 8 ? (salt >> (8 * i)) & 0xff : (key_ >> (8 * (i - 8))) & 0xff;
        h = (h ^ byte) * 1099511628211ull;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>((h ^ (h >> 32)) & 0xffff));
    return text;
}
