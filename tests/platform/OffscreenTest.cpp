// What only the off-screen back end offers: the saved frame and the simulated clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Window.h"
#include "platform/core/PngCodec.h"
#include "platform/offscreen/Offscreen.h"

namespace {

TEST(OffscreenFrame, SavedFrameIsWhatWasDrawn) {
    ASSERT_TRUE(StartKit());
    plat::SetBlend(plat::Blend::None, 255);
    plat::DrawBox(0, 0, 800, 600, plat::Colour(10, 20, 30), true);
    // Right and bottom edges are exclusive, so this box covers just the last pixel, (799, 599),
    // and a frame cut short or shifted by one would show.
    plat::DrawBox(799, 599, 800, 600, plat::Colour(200, 100, 50), true);
    // The loop presents before the sim saves the next pass; a present keeps the picture.
    plat::Present();
    std::string path = (std::filesystem::temp_directory_path() / "zorble-frame-test.png").string();
    ASSERT_TRUE(plat::offscreen::SaveFrame(path.c_str()));
    std::vector<unsigned char> bytes;
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // An int, so that a 0xFF byte in the PNG stays distinct from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    plat::detail::Pixels frame;
    ASSERT_TRUE(plat::detail::DecodePng(bytes, frame));
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    // The mask drops the top byte and leaves red, green, blue: 10, 20, 30 is 0x0A141E.
    EXPECT_EQ(frame.data[0] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(frame.data[599 * 800 + 799] & 0xFFFFFF, 0xC86432u);
    std::filesystem::remove(path);
}

TEST(OffscreenClock, ReadsPresentsAtTheSimulatedRateAndWraps) {
    plat::offscreen::SetFps(60);
    plat::offscreen::SetClockStart(0xFFFFFFF0u);
    int start = plat::offscreen::Presents();
    EXPECT_EQ(plat::Millis(), 0xFFFFFFF0u + static_cast<std::uint32_t>(std::uint64_t(start) * 1000 / 60));
    // Presents made earlier in the process count too, so the loop only tops the total up to 61; a
    // start above 61 would fail the next check.
    for (int i = start; i < 61; ++i) plat::Present();
    EXPECT_EQ(plat::offscreen::Presents(), 61);
    // The start lies 16 below 2^32, so the clock reads 1016 - 16 = 1000.
    EXPECT_EQ(plat::Millis(), 0xFFFFFFF0u + 1016u);  // floor(61000 / 60), past the wrap
    plat::offscreen::SetFps(7);
    // A new rate applies to the whole count, not just to later presents: floor(61000 / 7) = 8714.
    EXPECT_EQ(plat::Millis(), 0xFFFFFFF0u + 8714u);
}

}  // namespace
