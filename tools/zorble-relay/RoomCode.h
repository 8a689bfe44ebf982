#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A room's code: six letters A-Z (lower case read as upper), packed into one number. The code is
// the room's secret: the log names a room only by a short salted digest.
class RoomCode {
public:
    static std::optional<RoomCode> parse(std::string_view text);

    std::uint32_t key() const { return key_; }
    // Four hex digits, salted per run, enough to tell the rooms of one log apart.
    std::string digest(std::uint64_t salt) const;

private:
    explicit RoomCode(std::uint32_t key) : key_(key) {}
    std::uint32_t key_;
};
