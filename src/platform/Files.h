// Reading asset files through the archive-aware file layer.
#pragma once
#include <cstddef>
#include <vector>

namespace plat {

// The archive's extension and key string, set once at start-up.
void SetArchiveExtension(const char* ext);
void SetArchiveKeyString(const char* key);  // nullptr forgets it

// Reads a whole file ("data/Image/back_01.png") from the archive or a loose file.
// False when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);

}  // namespace plat
