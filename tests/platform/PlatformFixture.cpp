#include "PlatformFixture.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>

#include "platform/Window.h"
#include "platform/common/Canvas.h"

bool StartKit() { return plat::InitKit() == 0; }

std::string WritePng(const std::string& name, int width, int height,
                     const std::vector<std::uint32_t>& argb) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zorble-platform-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    std::vector<unsigned char> rgba;
    for (std::uint32_t px : argb) {
        rgba.push_back(static_cast<unsigned char>(px >> 16));
        rgba.push_back(static_cast<unsigned char>(px >> 8));
        rgba.push_back(static_cast<unsigned char>(px));
        rgba.push_back(static_cast<unsigned char>(px >> 24));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    return path;
}

Rgb8 PixelAt(int x, int y) {
    std::uint32_t px = plat::detail::Canvas::Get().PixelAt(x, y);
    return Rgb8{static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255),
                static_cast<int>(px & 255)};
}
