/*
 * Gives platform tests a started kit in a known drawing state, picture files to load, and the
 * drawn frame's colours to compare.
 */
#include "PlatformFixture.h"

#include <cstdlib>
#include <unistd.h>
#include <filesystem>

#include "TestPng.h"
#include "platform/Graphics.h"
#include "platform/Window.h"
#include "platform/core/Canvas.h"

bool StartKit() { return plat::InitKit() == 0; }

std::string WritePng(const std::string& name, int width, int height,
                     const std::vector<std::uint32_t>& argb) {
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zorble-platform-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    WriteBytes(path, PixelsPng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), argb));
    return path;
}

Rgb8 PixelAt(int x, int y) {
    std::uint32_t px = plat::detail::Canvas::Get().PixelAt(x, y);
    // The top byte is dropped: 0xFF804020 gives 128, 64, 32.
    return Rgb8{static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255),
                static_cast<int>(px & 255)};
}

void KitTest::SetUp() {
    // GTEST_SKIP returns from here, so the calls below run only on a started kit.
    if (!StartKit()) GTEST_SKIP() << "no display";
    plat::SetBlend(plat::Blend::None, 255);
    plat::SetBright(255, 255, 255);
    plat::ClearScreen();
}
