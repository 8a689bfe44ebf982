/*
 * Decodes PNG pictures through libpng and checks WAV and MP3 files by stepping through their
 * bytes. Each reader returns its result struct by value: ok stays false on failure, and the two
 * sound readers also put a message in error. They load the whole file first, then hop from one
 * chunk or frame to the next using the length each header gives. A file that can't be opened reads
 * as empty, so it ends in an ordinary format error.
 */
#include "MediaProbe.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The top byte is widened to unsigned before its shift, since a set high bit would otherwise land
// in the sign bit of an int. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

PngPicture ReadPng(const std::string& path) {
    PngPicture pic;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return pic;
    // Set after the begin call, which fills in the file's own format. PNG_IMAGE_SIZE depends on
    // it: a 16 × 16 picture now needs 1024 bytes.
    img.format = PNG_FORMAT_RGBA;
    pic.width = static_cast<int>(img.width);
    pic.height = static_cast<int>(img.height);
    pic.rgba.resize(PNG_IMAGE_SIZE(img));
    pic.ok = png_image_finish_read(&img, nullptr, pic.rgba.data(), 0, nullptr) != 0;
    return pic;
}

WavInfo ReadWav(const std::string& path) {
    WavInfo w;
    std::vector<uint8_t> b = Slurp(path);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        w.error = "not a RIFF/WAVE file";
        return w;
    }
    size_t pos = 12;
    bool fmt = false;
    while (pos + 8 <= b.size()) {
        uint32_t size = Le32(b.data() + pos + 4);
        const uint8_t* body = b.data() + pos + 8;
        if (pos + 8 + size > b.size()) {
            w.error = "chunk runs past the end of the file";
            return w;
        }
        // Sixteen bytes cover every field read here. A shorter chunk is passed over like an
        // unknown one, so a later data chunk still counts as coming before fmt.
        if (!std::memcmp(b.data() + pos, "fmt ", 4) && size >= 16) {
            w.format = Le16(body);
            w.channels = Le16(body + 2);
            w.rate = static_cast<int>(Le32(body + 4));
            w.bits = Le16(body + 14);
            fmt = true;
        } else if (!std::memcmp(b.data() + pos, "data", 4)) {
            if (!fmt) {
                w.error = "data before fmt";
                return w;
            }
            w.dataBytes = size;
            int frame = w.channels * w.bits / 8;
            // The frame > 0 test must come first, as it keeps the remainder from dividing by zero.
            // With 2 channels of 16 bits a frame is 4 bytes, so 176400 bytes at 44100 Hz last one
            // second.
            w.ok = frame > 0 && w.rate > 0 && size % frame == 0;
            if (w.ok) w.seconds = static_cast<double>(size / frame) / w.rate;
            else w.error = "bad format or partial sample frame";
            return w;
        }
        // Chunks are padded to an even length that the size field leaves out: a body of 5 bytes
        // moves pos on by 14.
        pos += 8 + size + (size & 1);
    }
    w.error = "no data chunk";
    return w;
}

Mp3Info ReadMp3(const std::string& path) {
    static const int kBitrate1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    static const int kBitrate2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1};
    static const int kRate1[4] = {44100, 48000, 32000, 0};
    Mp3Info m;
    std::vector<uint8_t> b = Slurp(path);
    size_t pos = 0;
    // The tag length holds seven bits per byte: 00 00 02 01 means 257, so the search starts at
    // 267, past the ten-byte header.
    if (b.size() >= 10 && !std::memcmp(b.data(), "ID3", 3))  // skip an ID3v2 tag
        pos = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    long samples = 0;
    while (pos + 4 <= b.size()) {
        const uint8_t* h = b.data() + pos;
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) {
            if (m.frames == 0) { ++pos; continue; }  // before the first frame
            if (b.size() - pos == 128 && !std::memcmp(h, "TAG", 3)) break;  // ID3v1 at the end
            m.error = "frame " + std::to_string(m.frames) + " is not followed by a frame";
            return m;
        }
        int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int layer = (h[1] >> 1) & 3;    // 1 = layer III
        int brIndex = h[2] >> 4, srIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        if (version == 1 || layer != 1 || srIndex == 3 || brIndex == 0 || brIndex == 15) {
            if (m.frames == 0) { ++pos; continue; }
            m.error = "bad frame header at frame " + std::to_string(m.frames);
            return m;
        }
        int rate = kRate1[srIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        int kbps = version == 3 ? kBitrate1[brIndex] : kBitrate2[brIndex];
        int perFrame = version == 3 ? 1152 : 576;
        // Whole-number division drops the fraction: MPEG-1 at 128 kbps and 44100 Hz gives 417
        // bytes, or 418 with padding. The header checks above keep kbps and rate above zero.
        size_t length = static_cast<size_t>(perFrame / 8 * kbps * 1000 / rate + padding);
        if (m.rate != 0 && rate != m.rate) {
            m.error = "sample rate changes between frames";
            return m;
        }
        m.rate = rate;
        samples += perFrame;
        ++m.frames;
        pos += length;
    }
    // The loop adds each length without checking it against the buffer, so an overshoot shows up
    // only here.
    if (pos > b.size()) {
        m.error = "the last frame is cut short";
        return m;
    }
    m.ok = m.frames > 0;
    if (!m.ok) m.error = "no MP3 frames";
    else m.seconds = static_cast<double>(samples) / m.rate;
    return m;
}
