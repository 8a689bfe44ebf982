// A frame saved as a PNG file, made anew so that no link standing at its name is written through.
#pragma once

namespace plat::detail {

// rgb holds width × height × 3 bytes, rows top to bottom.
bool WritePngRgb(const char* path, int width, int height, const unsigned char* rgb);

}  // namespace plat::detail
