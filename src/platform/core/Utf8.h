// Walking UTF-8 text one character at a time, without allocating.
#pragma once
#include <cstdint>

namespace plat::detail {

// The character at p, and p moved past it; 0 at the end. A broken sequence reads as U+FFFD
// and moves one byte on, so no text can run the walk past its end.
std::uint32_t NextChar(const char*& p);

}  // namespace plat::detail
