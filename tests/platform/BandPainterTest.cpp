// Painting the kept draws in two bands of rows, on two threads or one, gives the frame that
// painting each draw at once gives, to the last bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/BandPainter.h"

#include "MakeInk.h"

namespace {

using plat::detail::BandPainter;
using plat::detail::Ink;
using plat::detail::Mix;
using plat::detail::Raster;
using plat::detail::Rect;
using plat::detail::Sprite;
using plat::detail::Tint;

// A see-through picture with its own colour at every pixel and a hole in the middle.
Sprite Picture(int w, int h) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool hole = x > w / 3 && x < w / 2 && y > h / 3 && y < h / 2;
            std::uint32_t alpha = hole ? 0 : (x + y) % 3 == 0 ? 0x80 : 0xFF;
            px.push_back(alpha << 24 | std::uint32_t(x * 7 & 255) << 16 | std::uint32_t(y * 5 & 255) << 8 | 0x33);
        }
    Sprite s;
    EXPECT_TRUE(s.Make(w, h, std::move(px)));
    return s;
}

// Draws that straddle the rows where the bands meet and every edge of the frame, in each mix.
struct Draw {
    enum { Plain, Turned, Fill } kind;
    int x, y;
    double scale, angle;
    bool flip;
    Ink ink;
};

const Tint kFull, kHalf{128, 128, 128, 128}, kTinted{200, 90, 255, 255};
const Draw kDraws[] = {
    {Draw::Fill, -20, 280, 0, 0, false, MakeInk(Mix::Over, kFull, true)},
    {Draw::Plain, 350, 250, 0, 0, false, MakeInk(Mix::Over, kFull, false)},
    {Draw::Plain, 760, 560, 0, 0, false, MakeInk(Mix::Add, kHalf, false)},
    {Draw::Plain, -30, 299, 0, 0, false, MakeInk(Mix::Over, kTinted, true)},
    {Draw::Turned, 400, 300, 2.5, 0.7, false, MakeInk(Mix::Over, kHalf, false)},
    {Draw::Turned, 401, 299, 1.3, -2.2, true, MakeInk(Mix::Add, kFull, false)},
    {Draw::Turned, 790, 10, 3.0, 1.1, false, MakeInk(Mix::Over, kTinted, true)},
    {Draw::Turned, 100, 300, 0.4, 3.0, true, MakeInk(Mix::Over, kFull, false)},
    {Draw::Fill, 300, 290, 0, 0, false, MakeInk(Mix::Add, kHalf, true)},
    {Draw::Turned, 300, 595, 2.0, 0.3, false, MakeInk(Mix::Over, kFull, false)},
};

TEST(BandPainter, KeptDrawsPaintTheFrameEachDrawPaintsAtOnce) {
    const std::vector<Sprite> pictures = [] {
        std::vector<Sprite> p;
        p.push_back(Picture(90, 70));
        return p;
    }();
    const Rect src{5, 3, 80, 64};
    Raster want;
    want.Clear(0x102030);
    for (const Draw& d : kDraws) {
        if (d.kind == Draw::Plain) want.Draw(pictures[0], src, d.x, d.y, d.ink);
        if (d.kind == Draw::Turned) want.DrawTurned(pictures[0], src, d.x, d.y, d.scale, d.angle, d.flip, d.ink);
        if (d.kind == Draw::Fill) want.Fill(Rect{d.x, d.y, 120, 40}, 0x80C040, d.ink);
    }
    for (const char* threads : {"", "1"}) {
        SCOPED_TRACE(std::string("ZORBLE_PAINT_THREADS=") + threads);
        setenv("ZORBLE_PAINT_THREADS", threads, 1);
        Raster got;
        BandPainter bands;
        // Drawn before the clear: never shows.
        bands.Fill(got, Rect{0, 0, 800, 600}, 0xFFFFFF, MakeInk(Mix::Over, kFull, true));
        bands.Clear(got, 0x102030);
        for (const Draw& d : kDraws) {
            if (d.kind == Draw::Plain) bands.Draw(got, pictures, 0, src, d.x, d.y, d.ink);
            if (d.kind == Draw::Turned)
                bands.DrawTurned(got, pictures, 0, src, d.x, d.y, d.scale, d.angle, d.flip, d.ink);
            if (d.kind == Draw::Fill) bands.Fill(got, Rect{d.x, d.y, 120, 40}, 0x80C040, d.ink);
        }
        EXPECT_EQ(got.PixelAt(400, 300), 0xFF000000u) << "nothing is painted before it is asked for";
        bands.Paint();
        EXPECT_EQ(bands.Threaded(), threads[0] == '\0');
        EXPECT_EQ(std::memcmp(got.Pixels(), want.Pixels(), sizeof(std::uint32_t) * Raster::kWidth * Raster::kHeight), 0);
        // Painted again with nothing kept, the frame stays.
        bands.Paint();
        EXPECT_EQ(std::memcmp(got.Pixels(), want.Pixels(), sizeof(std::uint32_t) * Raster::kWidth * Raster::kHeight), 0);
    }
    unsetenv("ZORBLE_PAINT_THREADS");
}

}  // namespace
