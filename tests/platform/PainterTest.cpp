// The software painter on its own: every mix against hand-worked values, turning and
// scaling, and clipping at every edge of the frame and of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/core/Raster.h"

#include "MakeInk.h"

namespace {

using plat::detail::Ink;
using plat::detail::Mix;
using plat::detail::Raster;
using plat::detail::Rect;
using plat::detail::Sprite;
using plat::detail::Tint;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGrey = 0x646464;  // 100, 100, 100

Sprite Make(int w, int h, std::vector<std::uint32_t> px) {
    Sprite s;
    EXPECT_TRUE(s.Make(w, h, std::move(px)));
    return s;
}

// Each pixel its own colour, so a shift by one shows.
std::uint32_t RampAt(int x, int y) { return 0xFF000000u | std::uint32_t(x * 5) << 16 | std::uint32_t(y * 5) << 8 | 99; }
Sprite Ramp(int w, int h) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(RampAt(x, y));
    return Make(w, h, px);
}

std::uint32_t Rgb(const Raster& r, int x, int y) { return r.PixelAt(x, y) & 0xFFFFFF; }

TEST(Painter, EveryMixMatchesHandWorkedValues) {
    // Half see-through orange, 255/128/64 at alpha 128 (premultiplied 128/64/32), over grey
    // 100. Seven wide, so both the four-at-a-time loop and the one-at-a-time tail run.
    struct Case {
        const char* what;
        Ink ink;
        std::uint32_t want;
    };
    const Tint full, half{255, 255, 255, 128}, bright{255, 0, 128, 255};
    const Case cases[] = {
        // 128 + 100 × 127/255 = 178; 64 + 50; 32 + 50
        {"over", MakeInk(Mix::Over, full, false), 0xB27252},
        {"over, brightness 255/0/128", MakeInk(Mix::Over, bright, false), 0xB23242},
        // alpha 128: covers 64/255; 64 + 100 × 191/255 = 139; 32 + 75; 16 + 75
        {"alpha 128", MakeInk(Mix::Over, half, false), 0x8B6B5B},
        {"add 255", MakeInk(Mix::Add, full, false), 0xE4A484},
        {"add 128", MakeInk(Mix::Add, half, false), 0xA48474},
        // Alpha ignored: the straight colours 255/128/64.
        {"opaque", MakeInk(Mix::Over, full, true), 0xFF8040},
        {"opaque, alpha 128", MakeInk(Mix::Over, half, true), 0xB27252},
        {"opaque, add 255 (saturates)", MakeInk(Mix::Add, full, true), 0xFFE4A4},
    };
    Sprite orange = Make(7, 1, std::vector<std::uint32_t>(7, 0x80FF8040u));
    Raster raster;
    for (const Case& c : cases) {
        raster.Clear(kGrey);
        raster.Draw(orange, Rect{0, 0, 7, 1}, 10, 10, c.ink);
        for (int x = 10; x < 17; ++x) EXPECT_EQ(Rgb(raster, x, 10), c.want) << c.what << " at " << x;
        EXPECT_EQ(Rgb(raster, 17, 10), kGrey) << c.what;
        EXPECT_EQ(Rgb(raster, 9, 10), kGrey) << c.what;
    }
}

TEST(Painter, SeeThroughGapsLeaveTheFrameAndOpaqueRunsCopy) {
    // clear, opaque red ×5, half white, clear ×6, opaque blue
    std::vector<std::uint32_t> px = {0, kRed, kRed, kRed, kRed, kRed, 0x80FFFFFF, 0, 0, 0, 0, 0, 0, kBlue};
    Sprite s = Make(14, 1, px);
    Raster raster;
    raster.Clear(kGrey);
    raster.Draw(s, Rect{0, 0, 14, 1}, 0, 0, Ink{});
    const std::uint32_t want[14] = {kGrey, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xB2B2B2,
                                    kGrey, kGrey, kGrey, kGrey, kGrey, kGrey, 0x0000FF};
    for (int x = 0; x < 14; ++x) EXPECT_EQ(Rgb(raster, x, 0), want[x]) << x;
}

TEST(Painter, AddingSkipsOnlyBlack) {
    // Opaque black gaps of 1 to 5 between single lit pixels, lit at both ends: every lit
    // pixel added, however short the gap before it.
    constexpr std::uint32_t kBlack = 0xFF000000, kDim = 0xFF010203;
    std::vector<std::uint32_t> px = {kDim, kBlack, kDim, kBlack, kBlack, kDim, kBlack, kBlack, kBlack, kDim,
                                     kBlack, kBlack, kBlack, kBlack, kDim, kBlack, kBlack, kBlack, kBlack, kBlack, kRed};
    Sprite s = Make(static_cast<int>(px.size()), 1, px);
    Raster raster;
    raster.Clear(kGrey);
    raster.Draw(s, Rect{0, 0, static_cast<int>(px.size()), 1}, 0, 0, MakeInk(Mix::Add, Tint{}, false));
    for (std::size_t x = 0; x < px.size(); ++x) {
        std::uint32_t want = px[x] == kBlack ? kGrey : px[x] == kDim ? 0x656667 : 0xFF6464;
        EXPECT_EQ(Rgb(raster, static_cast<int>(x), 0), want) << x;
    }
}

// A 2 × 2 board of 4 × 4 squares: red green / blue white.
Sprite Board() {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px.push_back(y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    return Make(8, 8, px);
}

TEST(Painter, TurnsClockwiseAboutTheCentre) {
    Sprite board = Board();
    const std::uint32_t* px = board.Premul();
    Raster raster;
    for (int quarter : {0, 1}) {
        raster.Clear(0);
        raster.DrawTurned(board, Rect{0, 0, 8, 8}, 100, 100, 1.0, quarter * M_PI / 2, false, Ink{});
        int wrong = 0;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                // A quarter turn clockwise brings source (j, 7 − i) to (i, j).
                std::uint32_t want = quarter ? px[(7 - i) * 8 + j] : px[j * 8 + i];
                if (Rgb(raster, 96 + i, 96 + j) != (want & 0xFFFFFF)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << quarter << " quarter turns";
        EXPECT_EQ(Rgb(raster, 95, 100), 0u);
        EXPECT_EQ(Rgb(raster, 104, 100), 0u);
    }
}

TEST(Painter, EighthTurnAtTwiceTheSizeIsADiamond) {
    Sprite board = Board();
    Raster raster;
    raster.Clear(0);
    raster.DrawTurned(board, Rect{0, 0, 8, 8}, 100, 100, 2.0, M_PI / 4, false, Ink{});
    // Each square's middle, 5.66 pixels from the centre: red up, green right, white down,
    // blue left.
    EXPECT_EQ(Rgb(raster, 99, 94), 0xFF0000u);
    EXPECT_EQ(Rgb(raster, 105, 99), 0x00FF00u);
    EXPECT_EQ(Rgb(raster, 100, 105), 0xFFFFFFu);
    EXPECT_EQ(Rgb(raster, 94, 100), 0x0000FFu);
    // The corners reach 11.3 pixels out; the sides' middles 8.
    EXPECT_NE(Rgb(raster, 100, 89), 0u);
    EXPECT_EQ(Rgb(raster, 100, 87), 0u);
    EXPECT_EQ(Rgb(raster, 107, 92), 0u);
    // Where two squares meet, bilinear filtering mixes them.
    std::uint32_t seam = Rgb(raster, 102, 97);
    EXPECT_TRUE((seam >> 16) > 0 && (seam >> 16) < 255 && ((seam >> 8) & 255) > 0) << std::hex << seam;
    int covered = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 80; x < 120; ++x) covered += Rgb(raster, x, y) != 0;
    EXPECT_NEAR(covered, 256, 16);  // 16 × 16
}

TEST(Painter, ClipsAtEveryEdgeOfTheFrame) {
    Sprite ramp = Ramp(10, 10);
    struct Case {
        int x, y;       // where the ramp's top-left goes
        int fx, fy;     // a frame pixel inside the frame
    };
    const Case cases[] = {{-3, 2, 0, 5}, {795, 2, 799, 5}, {2, -4, 5, 0}, {2, 596, 5, 599},
                          {-3, -4, 0, 0}, {795, 596, 799, 599}};
    Raster raster;
    for (bool opaque : {false, true})
        for (const Case& c : cases) {
            raster.Clear(0);
            raster.Draw(ramp, Rect{0, 0, 10, 10}, c.x, c.y, MakeInk(Mix::Over, Tint{}, opaque));
            EXPECT_EQ(raster.PixelAt(c.fx, c.fy), RampAt(c.fx - c.x, c.fy - c.y)) << c.x << "," << c.y;
            raster.DrawTurned(ramp, Rect{0, 0, 10, 10}, c.x + 5, c.y + 5, 1.5, 0.3, true,
                              MakeInk(Mix::Add, Tint{}, opaque));
            raster.Fill(Rect{c.x, c.y, 10, 10}, 0x102030, MakeInk(Mix::Over, Tint{128, 128, 128, 128}, false));
        }
    // Wholly outside: nothing drawn.
    raster.Clear(0);
    for (Case c : {Case{-10, 0, 0, 0}, Case{800, 0, 0, 0}, Case{0, -10, 0, 0}, Case{0, 600, 0, 0}}) {
        raster.Draw(ramp, Rect{0, 0, 10, 10}, c.x, c.y, Ink{});
        raster.DrawTurned(ramp, Rect{0, 0, 10, 10}, c.x - 9, c.y - 9, 1.0, 0.5, false, Ink{});
        raster.Fill(Rect{c.x, c.y, 10, 10}, 0xFFFFFF, Ink{});
    }
    int lit = 0;
    for (int y = 0; y < Raster::kHeight; ++y)
        for (int x = 0; x < Raster::kWidth; ++x) lit += Rgb(raster, x, y) != 0;
    EXPECT_EQ(lit, 0);
}

TEST(Painter, ClipsToThePicture) {
    Sprite ramp = Ramp(10, 10);
    Raster raster;
    raster.Clear(0);
    // A cell reaching past every side of its picture draws only the picture's part.
    raster.Draw(ramp, Rect{-2, -3, 15, 16}, 20, 20, Ink{});
    EXPECT_EQ(raster.PixelAt(22, 23), RampAt(0, 0));
    EXPECT_EQ(raster.PixelAt(31, 32), RampAt(9, 9));
    EXPECT_EQ(Rgb(raster, 21, 25), 0u);
    EXPECT_EQ(Rgb(raster, 32, 25), 0u);
    EXPECT_EQ(Rgb(raster, 25, 33), 0u);
    raster.DrawTurned(ramp, Rect{5, 5, 20, 20}, 100, 100, 1.0, 1.0, false, Ink{});
    raster.DrawTurned(ramp, Rect{20, 20, 5, 5}, 100, 100, 1.0, 1.0, false, Ink{});
}

TEST(Painter, EmptyAndOutsizedPictures) {
    Sprite empty;
    EXPECT_FALSE(empty.Make(0, 0, {}));
    EXPECT_FALSE(empty.Make(3, 3, std::vector<std::uint32_t>(8, kRed))) << "too few pixels";
    EXPECT_FALSE(empty.Make(20000, 1, std::vector<std::uint32_t>(20000, kRed))) << "too wide";
    Raster raster;
    raster.Clear(0);
    raster.Draw(empty, Rect{0, 0, 3, 3}, 0, 0, Ink{});
    raster.DrawTurned(empty, Rect{0, 0, 3, 3}, 10, 10, 2.0, 1.0, false, Ink{});
    EXPECT_EQ(Rgb(raster, 0, 0), 0u);
    // Larger than the frame on both sides.
    Sprite big = Ramp(1000, 700);
    raster.Draw(big, Rect{0, 0, 1000, 700}, -50, -30, Ink{});
    EXPECT_EQ(raster.PixelAt(0, 0), RampAt(50, 30) | 0xFF000000u);
    EXPECT_EQ(raster.PixelAt(799, 599), RampAt(849, 629));
    raster.DrawTurned(big, Rect{0, 0, 1000, 700}, 400, 300, 3.0, 2.0, true, Ink{});
    raster.DrawTurned(big, Rect{0, 0, 1000, 700}, 400, 300, 1e-9, 2.0, false, Ink{});
    raster.DrawTurned(big, Rect{0, 0, 1000, 700}, 400, 300, std::nan(""), 2.0, false, Ink{});
}

TEST(Painter, DroppedPicturesGiveTheirMemoryBack) {
    std::vector<std::uint32_t> px(64 * 64, kRed);
    px[0] = 0x80FF0000;  // see-through: straight and premultiplied words both kept
    Sprite sprite = Make(64, 64, px);
    sprite.Drop();
    EXPECT_FALSE(sprite.HasPixels());
    EXPECT_EQ(sprite.Premul(), nullptr);
    EXPECT_EQ(sprite.Straight(), nullptr);
    EXPECT_EQ(sprite.Width(), 64);
    Raster raster;
    raster.Clear(0);
    raster.Draw(sprite, Rect{0, 0, 64, 64}, 0, 0, Ink{});
    EXPECT_EQ(Rgb(raster, 1, 1), 0u);
}

// A glyph page gains its pictures band by band; each band's runs are found again, and the
// page must end with the runs of a picture made whole from the same pixels.
TEST(Painter, PagesWrittenBandByBandHaveTheRunsOfAWholePicture) {
    constexpr int kW = 97, kH = 40;
    for (bool keepStraight : {true, false}) {
        Sprite page;
        ASSERT_TRUE(page.MakeBlank(kW, kH, keepStraight));
        std::vector<std::uint32_t> whole(kW * kH, 0);
        std::mt19937 random(7);
        const std::uint32_t kinds[] = {0, 0, 0xFFFFFFFF, 0x80FFFFFF, 0xFF000000, 0x01000000};
        // Top, bottom, middle, one row, bands written over again (runs gained and lost), and
        // a glyph-sized box.
        for (Rect band : {Rect{0, 0, kW, 9}, Rect{0, 31, kW, 9}, Rect{0, 12, kW, 13}, Rect{0, 20, kW, 1},
                          Rect{0, 5, kW, 10}, Rect{0, 0, kW, kH}, Rect{0, 30, kW, 3}, Rect{40, 11, 11, 7}}) {
            std::vector<std::uint32_t> px;
            for (int i = 0; i < band.w * band.h; ++i) px.push_back(kinds[random() % 6] & (random() % 4 ? ~0u : 0u));
            ASSERT_TRUE(page.Put(band, px.data()));
            for (int y = 0; y < band.h; ++y)
                std::copy_n(&px[y * band.w], band.w, &whole[(band.y + y) * kW + band.x]);
            if (band.y % 2 == 0) continue;  // some bands are settled together, with the next odd one
            page.Settle();
            Sprite made = Make(kW, kH, whole);
            for (int y = 0; y < kH; ++y) {
                int n = 0, m = 0;
                const plat::detail::Run* a = page.RowRuns(y, 0, kW, n);
                const plat::detail::Run* b = made.RowRuns(y, 0, kW, m);
                ASSERT_EQ(n, m) << "row " << y << " after band " << band.y;
                for (int k = 0; k < n; ++k)
                    EXPECT_TRUE(a[k].x == b[k].x && a[k].n == b[k].n && a[k].opaque == b[k].opaque) << y << " " << k;
                a = page.LitRuns(y, 0, kW, n);
                b = made.LitRuns(y, 0, kW, m);
                ASSERT_EQ(n, m) << "row " << y << " after band " << band.y;
                for (int k = 0; k < n; ++k) EXPECT_TRUE(a[k].x == b[k].x && a[k].n == b[k].n) << y << " " << k;
            }
            ASSERT_TRUE(std::equal(made.Premul(), made.Premul() + kW * kH, page.Premul()));
            if (keepStraight) ASSERT_TRUE(std::equal(whole.begin(), whole.end(), page.Straight()));
        }
        for (Rect outside : {Rect{-1, 0, 2, 2}, Rect{0, kH - 1, 1, 2}, Rect{kW - 1, 0, 2, 1}, Rect{0, 0, 0, 1}})
            EXPECT_FALSE(page.Put(outside, whole.data()));
    }
}

}  // namespace
