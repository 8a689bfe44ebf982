#include "platform/core/SoundCheck.h"

#include <cstdint>
#include <cstring>

namespace plat::detail {

namespace {

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// An MPEG audio frame header: sync, a layer, a bit-rate index and a sample rate that exist.
bool FrameHeader(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;
    int bitrate = p[2] >> 4, rate = (p[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

}  // namespace

bool LooksLikeWav(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    // Walk the chunks, each bounded by the file, until the format chunk.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = Le32(&bytes[at + 4]);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) return size >= 16 && at + 8 + 16 <= bytes.size();
        std::size_t next = at + 8 + static_cast<std::size_t>(size) + (size & 1);
        if (next <= at) return false;
        at = next;
    }
    return false;
}

bool LooksLikeMp3(const std::vector<unsigned char>& bytes) {
    std::size_t at = 0;
    // An ID3v2 tag first: ten header bytes and a size of four 7-bit bytes.
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        std::size_t size = (static_cast<std::size_t>(bytes[6] & 0x7F) << 21) |
                           ((bytes[7] & 0x7F) << 14) | ((bytes[8] & 0x7F) << 7) | (bytes[9] & 0x7F);
        at = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
    }
    // Some encoders pad before the first frame; look a little way on.
    for (std::size_t end = at + 4096; at + 4 <= bytes.size() && at < end; ++at)
        if (FrameHeader(&bytes[at])) return true;
    return false;
}

namespace {

bool EndsWith(const char* path, const char* ext) {
    std::size_t n = std::strlen(path), e = std::strlen(ext);
    if (n < e) return false;
    for (std::size_t i = 0; i < e; ++i) {
        char c = path[n - e + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

}  // namespace

bool LooksPlayable(const char* path, const std::vector<unsigned char>& bytes) {
    if (EndsWith(path, ".wav")) return LooksLikeWav(bytes);
    if (EndsWith(path, ".mp3")) return LooksLikeMp3(bytes);
    return LooksLikeWav(bytes) || LooksLikeMp3(bytes);
}

}  // namespace plat::detail
