/*
 * Brings a room code to upper case, answering a malformed one with an empty string, and spells
 * fresh codes from a number.
 */
#include "online/RoomCode.h"

namespace online {

namespace {
constexpr std::size_t kCodeLetters = 6;
}

std::string RoomCode(const std::string& code) {
    if (code.size() != kCodeLetters) return "";
    std::string room = code;
    for (char& c : room) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return "";
    }
    return room;
}

std::string NewRoomCode(std::uint64_t bits) {
    std::string code;
    // Base 26, lowest digit first: bits of 27 gives BBAAAA.
    for (std::size_t i = 0; i < kCodeLetters; ++i, bits /= 26) code += static_cast<char>('A' + bits % 26);
    return code;
}

}  // namespace online
