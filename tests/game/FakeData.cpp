#include "FakeData.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "shell/Assets.h"

namespace {

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void Chunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A solid half-transparent RGBA picture.
void WritePng(const std::filesystem::path& path, int w, int h) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(h) * (1 + 4 * w));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) raw.insert(raw.end(), {200, 120, 40, 128});
    }
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zlen);
    compress(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(zlen);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(w));
    Put32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

struct Folder {
    std::string dir;
    Folder() {
        char tmpl[] = "/tmp/zorble-fake-data-XXXXXX";
        dir = mkdtemp(tmpl);
        const std::filesystem::path images = std::filesystem::path(dir) / "data" / "Image";
        std::filesystem::create_directories(images);
        for (int i = 0; i < IMG_COUNT; ++i) WritePng(images / ImageFileName(Img(i)), 16, 16);
        struct { Strip id; int w, h; } strips[] = {
            {STRIP_bom_ani, 800, 600}, {STRIP_player, 639, 405}, {STRIP_player_renda, 639, 405},
            {STRIP_player_2, 639, 405}, {STRIP_player_renda_2, 639, 405}};
        for (auto s : strips) WritePng(images / StripFileName(s.id), s.w, s.h * StripCells(s.id));
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

const std::string& FakeDataDir() {
    static Folder folder;
    return folder.dir;
}
