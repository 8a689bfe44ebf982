/*
 * Moves and limits the position that subclasses read from; Clamp only computes a count, so the
 * subclass must advance position_ itself.
 */
#include "archive/FileReader.h"

namespace arc {

void FileReader::Seek(std::int64_t offset, int origin) {
    std::int64_t base = 0;
    if (origin == 1) base = static_cast<std::int64_t>(position_);
    else if (origin == 2) base = static_cast<std::int64_t>(size_);
    // Sizes stay below 2^63, so base + offset wraps only when offset is near a limit.
    std::int64_t target;
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
    if (target < 0) target = 0;
    if (static_cast<std::uint64_t>(target) > size_) target = static_cast<std::int64_t>(size_);
    position_ = static_cast<std::uint64_t>(target);
    // Cleared even when landing on the end; the next Clamp there sets it again.
    atEnd_ = false;
}

std::uint64_t FileReader::Clamp(std::uint64_t count) {
    if (position_ >= size_) {
        atEnd_ = true;
        return 0;
    }
    std::uint64_t left = size_ - position_;
    // With 10 bytes left, a request for 20 yields 10 and leaves atEnd_ unchanged.
    return count < left ? count : left;
}

}  // namespace arc
