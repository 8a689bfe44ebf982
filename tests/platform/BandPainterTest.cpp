// Painting the kept draws band by band of rows, on two threads or one, gives the frame that
// painting each draw at once gives, to the last bit; so do turned pictures drawn again from
// their kept samples.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/BandPainter.h"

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

std::vector<Sprite> OnePicture(int w, int h) {
    std::vector<Sprite> p;
    p.push_back(Picture(w, h));
    return p;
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
    const std::vector<Sprite> pictures = OnePicture(90, 70);
    const Rect src{5, 3, 80, 64};
    Raster want;
    want.Clear(0x102030);
    for (const Draw& d : kDraws) {
        if (d.kind == Draw::Plain) want.Draw(pictures[0], src, d.x, d.y, d.ink);
        if (d.kind == Draw::Turned) want.DrawTurned(pictures[0], src, d.x, d.y, d.scale, d.angle, d.flip, d.ink);
        if (d.kind == Draw::Fill) want.Fill(Rect{d.x, d.y, 120, 40}, 0x80C040, d.ink);
    }
    for (int threads : {2, 1}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Raster got;
        BandPainter bands(got, threads);
        // Drawn before the clear: never shows.
        bands.Fill(Rect{0, 0, 800, 600}, 0xFFFFFF, MakeInk(Mix::Over, kFull, true));
        bands.Clear(0x102030);
        for (const Draw& d : kDraws) {
            if (d.kind == Draw::Plain) bands.Draw(pictures[0], src, d.x, d.y, d.ink);
            if (d.kind == Draw::Turned) bands.DrawTurned(pictures[0], src, d.x, d.y, d.scale, d.angle, d.flip, d.ink);
            if (d.kind == Draw::Fill) bands.Fill(Rect{d.x, d.y, 120, 40}, 0x80C040, d.ink);
        }
        EXPECT_EQ(got.PixelAt(400, 300), 0xFF000000u) << "nothing is painted before it is asked for";
        bands.Paint();
        EXPECT_EQ(bands.Threaded(), threads == 2);
        EXPECT_EQ(std::memcmp(got.Pixels(), want.Pixels(), sizeof(std::uint32_t) * Raster::kWidth * Raster::kHeight), 0);
        // Painted again with nothing kept, the frame stays.
        bands.Paint();
        EXPECT_EQ(std::memcmp(got.Pixels(), want.Pixels(), sizeof(std::uint32_t) * Raster::kWidth * Raster::kHeight), 0);
    }
}

// A burst's fragments: one picture at a few angles, drawn again and again about whole-pixel
// centres (the second sighting on is drawn from kept samples), among centres between pixels,
// by the frame's sides, across band seams, mirrored, added and tinted; then more ways of
// turning it than there is room for, so the kept samples are dropped and made again.
TEST(BandPainter, TurnedPicturesDrawnAgainPaintAsTheFirstTime) {
    const std::vector<Sprite> pictures = OnePicture(31, 24);
    const Rect src{0, 0, 31, 24};
    struct Turned {
        double x, y, scale, angle;
        bool flip;
        Ink ink;
    };
    std::vector<Turned> draws;
    const double centres[][2] = {{100, 74}, {400, 300}, {401, 226}, {12, 150}, {795, 450}, {250, 2},
                                 {620, 598}, {333.5, 200}, {150, 420.25}, {18, 500}};
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 10; ++k) {
            const double* c = centres[(k + round) % 10];
            Ink ink = MakeInk(k % 3 == 0 ? Mix::Add : Mix::Over, k % 2 ? kFull : kTinted, false);
            draws.push_back({c[0], c[1], k % 4 == 3 ? 1.5 : 1.0, double(k % 4), k % 5 == 0, ink});
        }
    for (int k = 0; k < 1200; ++k)  // each way twice: kept, then drawn from what was kept
        draws.push_back({double(40 + k % 700), double(40 + k / 3 % 500), 1.0, 0.001 * (k / 2), false,
                         MakeInk(Mix::Over, kHalf, false)});
    Raster want;
    want.Clear(0x203040);
    for (const Turned& d : draws) want.DrawTurned(pictures[0], src, d.x, d.y, d.scale, d.angle, d.flip, d.ink);
    for (int threads : {2, 1}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Raster got;
        BandPainter bands(got, threads);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass finds the first's samples kept
            bands.Clear(0x203040);
            for (const Turned& d : draws) bands.DrawTurned(pictures[0], src, d.x, d.y, d.scale, d.angle, d.flip, d.ink);
            bands.Paint();
            EXPECT_EQ(std::memcmp(got.Pixels(), want.Pixels(), sizeof(std::uint32_t) * Raster::kWidth * Raster::kHeight),
                      0)
                << "pass " << pass;
        }
    }
}

// A pass of more draws than are kept paints those kept so far in the middle of the pass; a
// turned draw found among the kept samples just then still paints its own samples, though
// the store is full and later draws are sampled anew.
TEST(BandPainter, KeptSamplesOutlastAFullListOfDraws) {
    const std::vector<Sprite> pictures = OnePicture(60, 60);
    const Rect src{0, 0, 60, 60};
    const Ink ink = MakeInk(Mix::Over, kFull, false);
    struct Turned {
        int x, y;
        double angle;
    };
    std::vector<Turned> ways;  // more than the store has room for, each drawn twice
    for (int k = 0; k < 60; ++k) ways.push_back({60 + k % 12 * 60, 60 + k / 12 * 100, 0.3 + 0.01 * k});
    const Turned again{700, 560, ways[0].angle}, fresh{560, 560, 1.2};
    Raster want, got;
    BandPainter bands(got, 2);
    want.Clear(0x203040);
    bands.Clear(0x203040);
    auto turned = [&](const Turned& t) {
        want.DrawTurned(pictures[0], src, t.x, t.y, 1.0, t.angle, false, ink);
        bands.DrawTurned(pictures[0], src, t.x, t.y, 1.0, t.angle, false, ink);
    };
    for (const Turned& t : ways) {
        turned(t);
        turned(t);
    }
    // Enough small fills that the next draw is one more than the list keeps.
    for (std::size_t k = 1 + 2 * ways.size(); k < BandPainter::kMostKept; ++k) {
        Rect dot{static_cast<int>(k % 40), 590 + static_cast<int>(k % 7), 1, 1};
        want.Fill(dot, 0x102030 + static_cast<std::uint32_t>(k % 64), ink);
        bands.Fill(dot, 0x102030 + static_cast<std::uint32_t>(k % 64), ink);
    }
    turned(again);
    turned(fresh);
    turned(fresh);
    bands.Paint();
    EXPECT_EQ(std::memcmp(got.Pixels(), want.Pixels(), sizeof(std::uint32_t) * Raster::kWidth * Raster::kHeight), 0);
}

}  // namespace
