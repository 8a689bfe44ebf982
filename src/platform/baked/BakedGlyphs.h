// The desktop's font measurements, made by zorble-glyphs and compiled into the browser build.
#pragma once
#include <cstddef>

extern const unsigned char kBakedGlyphs[];
extern const std::size_t kBakedGlyphsSize;
