// Whether a sound file's bytes are something a sound device could play, for the back end
// that has no device: a RIFF/WAVE file with its format chunk, or an MP3 stream.
#pragma once
#include <vector>

namespace plat::detail {

bool LooksLikeWav(const std::vector<unsigned char>& bytes);
bool LooksLikeMp3(const std::vector<unsigned char>& bytes);
// By the file's extension (.wav, .mp3), or either kind when it has neither.
bool LooksPlayable(const char* path, const std::vector<unsigned char>& bytes);

}  // namespace plat::detail
