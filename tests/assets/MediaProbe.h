// Small readers for the built data: decode a PNG, read a WAV header, walk MP3 frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, straight alpha

    // Pixel channel c (0 r, 1 g, 2 b, 3 a) at (x, y).
    int At(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};
PngPicture ReadPng(const std::string& path);

struct WavInfo {
    bool ok = false;
    std::string error;
    int format = 0, channels = 0, rate = 0, bits = 0;
    uint32_t dataBytes = 0;
    double seconds = 0;
};
WavInfo ReadWav(const std::string& path);

struct Mp3Info {
    bool ok = false;
    std::string error;
    int frames = 0, rate = 0;
    double seconds = 0;
};
// Walks the MPEG-1/2 layer III frames from the first sync to the end of the file; every
// frame must follow the last exactly.
Mp3Info ReadMp3(const std::string& path);
