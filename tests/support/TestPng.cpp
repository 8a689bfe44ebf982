/*
 * Builds PNG files from their parts: Chunk frames a piece of data, and Png puts the signature,
 * header and end around the compressed rows it is given. PixelsPng lays out rows that match the
 * header, and SolidPng goes through it. Png does not compare the rows with the claimed size, which
 * is what ClaimingPng relies on.
 */
#include "TestPng.h"

#include <zlib.h>

#include <fstream>

namespace {

// Highest byte first, as PNG wants: 0x01020304 is stored as 01 02 03 04.
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void Chunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    // The length counts the data alone, but the checksum covers the type too, so both are joined
    // here.
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

std::vector<unsigned char> Png(std::uint32_t width, std::uint32_t height, const std::vector<unsigned char>& raw) {
    // zlen goes into compress as the room available and comes out as the bytes used, hence the
    // resize after it.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zlen);
    compress(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(zlen);
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace

std::vector<unsigned char> PixelsPng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& argb) {
    std::vector<unsigned char> raw;
    // Each row is a filter byte and four bytes a pixel: 3 × 2 pixels take 2 × (1 + 12) = 26 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * std::size_t{width}));
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t px = argb[static_cast<std::size_t>(y) * width + x];
            // Alpha moves from first to last: 0x80C87828 is written as C8 78 28 80.
            raw.insert(raw.end(), {static_cast<unsigned char>(px >> 16), static_cast<unsigned char>(px >> 8),
                                   static_cast<unsigned char>(px), static_cast<unsigned char>(px >> 24)});
        }
    }
    return Png(width, height, raw);
}

std::vector<unsigned char> SolidPng(std::uint32_t width, std::uint32_t height) {
    return PixelsPng(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0x80C87828u));
}

std::vector<unsigned char> ClaimingPng(std::uint32_t width, std::uint32_t height) {
    // The stream and checksums are well formed; only the amount is short, as 1000 × 1000 would
    // need 4,001,000 bytes.
    return Png(width, height, std::vector<unsigned char>(16, 0));
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
