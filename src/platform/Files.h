// Reading asset files through the archive-aware file layer.
#pragma once
#include <cstddef>
#include <vector>

namespace plat {

// The archive's extension and key string, set once at start-up.
void SetArchiveExtension(const char* ext);
void SetArchiveKeyString(const char* key);  // nullptr forgets it

// The largest asset file read whole: far above the game's own largest (a song), while a
// hostile size is refused before anything is read.
constexpr std::size_t kMostAssetBytes = std::size_t{32} << 20;

// Reads a whole file ("data/Image/back_01.png") from the archive or a loose file.
// False when it cannot be opened or read, or is larger than kMostAssetBytes.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);

}  // namespace plat
