// The window icon (resource 103): a 32×32 PNG compiled into the program.
#pragma once
#include <cstddef>

extern const unsigned char kIcon103[];
extern const std::size_t kIcon103Size;
