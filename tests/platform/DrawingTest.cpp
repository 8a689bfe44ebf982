// Drawing through the off-screen back end, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Window.h"

namespace {

// Draws small generated pictures and boxes, then compares single pixels with values worked out by
// hand. Each picture is written as a PNG, loaded through plat and drawn, so loading is tested
// along with drawing. Blend mode and brightness are shared drawing state that stays set from one
// call to the next, so the order of SetBlend, SetBright, floor and image matters within a test.
// Exact comparisons are used for opaque or clamped results, and a tolerance of 2 where a strength
// of 128 or 115 has to be rounded.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00;

std::vector<std::uint32_t> Filled(int w, int h, std::uint32_t px) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, px);
}

class Drawing : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the loads below would run with no kit behind them.
        if (IsSkipped()) return;
        white_ = plat::LoadImage(WritePng("white.png", 8, 8, Filled(8, 8, kWhite)).c_str());
        ASSERT_NE(white_, plat::kNoHandle);
    }
    // A grey floor under the drawing so that additions and blends show.
    void Floor(int v) { plat::DrawBox(0, 0, 100, 100, plat::Colour(v, v, v), true); }

    plat::Handle white_ = plat::kNoHandle;
};

TEST_F(Drawing, StripCellsAreCutTopToBottomInOneColumn) {
    // 1 column × 4 rows of 10 × 6 cells, each its own colour.
    std::vector<std::uint32_t> px;
    // Sixty pixels of one colour fill six rows of ten, so each colour becomes one cell and the
    // four make the 10 × 24 sheet.
    for (std::uint32_t c : {kRed, kGreen, kBlue, kYellow})
        for (int i = 0; i < 10 * 6; ++i) px.push_back(c);
    std::string path = WritePng("strip.png", 10, 24, px);
    plat::Handle cells[4];
    ASSERT_EQ(plat::LoadStrip(path.c_str(), 4, 1, 4, 10, 6, cells), 0);
    const Rgb8 want[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int k = 0; k < 4; ++k) {
        plat::ClearScreen();
        // Drawn at (50, 40), a 10 × 6 cell covers x 50 to 59 and y 40 to 45. Both far corners are
        // read inside, and one pixel past each edge must still be black, which also shows that no
        // neighbouring cell leaks in.
        plat::DrawImage(50, 40, cells[k], false);
        EXPECT_EQ(PixelAt(50, 40), want[k]) << "cell " << k;
        EXPECT_EQ(PixelAt(59, 45), want[k]) << "cell " << k;
        EXPECT_EQ(PixelAt(60, 45), (Rgb8{0, 0, 0})) << "cell " << k << " is 10 wide";
        EXPECT_EQ(PixelAt(55, 46), (Rgb8{0, 0, 0})) << "cell " << k << " is 6 high";
    }
}

TEST_F(Drawing, StripGridRunsLeftToRightThenDown) {
    // 2 columns × 2 rows of 4 × 4: red green / blue yellow.
    std::vector<std::uint32_t> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kYellow);
    std::string path = WritePng("grid.png", 8, 8, px);
    plat::Handle cells[4];
    ASSERT_EQ(plat::LoadStrip(path.c_str(), 4, 2, 2, 4, 4, cells), 0);
    // Counting along the rows, cell 1 is the top right (green) and cell 2 the bottom left (blue).
    // Counting down the columns would swap the two.
    plat::DrawImage(0, 0, cells[1], false);
    plat::DrawImage(10, 0, cells[2], false);
    EXPECT_EQ(PixelAt(2, 2), (Rgb8{0, 255, 0}));
    EXPECT_EQ(PixelAt(12, 2), (Rgb8{0, 0, 255}));
}

TEST_F(Drawing, ImagesArePlacedPixelForPixel) {
    // Every pixel its own colour, so a shift or a stretch of one texel shows.
    for (int size : {2, 3, 16, 37}) {
        std::vector<std::uint32_t> px;
        // Steps of 6 keep neighbours distinct and still fit a byte at the largest size: 36 × 6 =
        // 216. The constant blue of 77 makes even the pixel at (0, 0) differ from a cleared
        // screen.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                px.push_back(0xFF000000u | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 6) << 8 | 77);
        plat::Handle h = plat::LoadImage(WritePng("ramp" + std::to_string(size) + ".png", size, size, px).c_str());
        // With every pixel at full alpha, both ways of drawing must give the same picture.
        for (bool trans : {false, true}) {
            plat::ClearScreen();
            plat::DrawImage(31, 17, h, trans);
            int wrong = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (!(PixelAt(31 + x, 17 + y) == (Rgb8{x * 6, y * 6, 77}))) ++wrong;
            EXPECT_EQ(wrong, 0) << "size " << size << " trans " << trans;
        }
    }
}

TEST_F(Drawing, FailedLoadsGiveNoHandleAndDrawNothing) {
    plat::Handle cells[5];
    std::string small = WritePng("small.png", 10, 10, Filled(10, 10, kRed));
    // Five cells 6 high need 30 rows and the picture has 10. The handles start uninitialised, so
    // the check after it passes only if a failed load writes kNoHandle to all five.
    EXPECT_EQ(plat::LoadStrip(small.c_str(), 5, 1, 5, 10, 6, cells), -1) << "image too small";
    for (plat::Handle h : cells) EXPECT_EQ(h, plat::kNoHandle);
    EXPECT_EQ(plat::LoadStrip("no/such/file.png", 5, 1, 5, 10, 6, cells), -1);
    for (plat::Handle h : cells) EXPECT_EQ(h, plat::kNoHandle);
    EXPECT_EQ(plat::LoadImage("no/such/file.png"), plat::kNoHandle);
    // Bytes that are not a PNG.
    std::string notPng = WritePng("fake.png", 1, 1, {kRed});
    // Twenty bytes keep the 8-byte signature but end inside the first chunk, just after the width,
    // so the loader has to fail on a file that begins like a real PNG.
    std::filesystem::resize_file(notPng, 20);
    EXPECT_EQ(plat::LoadImage(notPng.c_str()), plat::kNoHandle);
    EXPECT_EQ(plat::DrawImage(0, 0, plat::kNoHandle, true), -1);
    EXPECT_EQ(plat::DrawRotated(0, 0, 1.0, 0.0, 12345, true, false), -1);
    EXPECT_EQ(PixelAt(0, 0), (Rgb8{0, 0, 0}));
}

TEST_F(Drawing, TransparencyIsIgnoredWhenDrawnOpaque) {
    // Half see-through: left column alpha 0 (but red underneath), right column opaque green.
    std::vector<std::uint32_t> px = {0x00FF0000, kGreen, 0x00FF0000, kGreen};
    plat::Handle h = plat::LoadImage(WritePng("half.png", 2, 2, px).c_str());
    Floor(100);
    plat::DrawImage(10, 10, h, true);
    EXPECT_EQ(PixelAt(10, 10), (Rgb8{100, 100, 100}));
    EXPECT_EQ(PixelAt(11, 10), (Rgb8{0, 255, 0}));
    // Drawn opaque, the left column shows the red stored under its zero alpha, where the draw
    // before let the grey floor through.
    plat::DrawImage(20, 10, h, false);
    EXPECT_EQ(PixelAt(20, 10), (Rgb8{255, 0, 0}));
    EXPECT_EQ(PixelAt(21, 10), (Rgb8{0, 255, 0}));
}

TEST_F(Drawing, BlendStrengthAndBrightnessAreClamped) {
    struct Case {
        plat::Blend mode;
        int param;
        int r, g, b;  // brightness
        Rgb8 want;    // white 8 × 8 drawn over grey 100
    };
    // Strength and each brightness channel are held to 0..255: 300 acts as 255, -5 as 0, and a
    // strength of -3 leaves the floor as it was. In the last row the tinted white is added to the
    // floor: 100 + 50, 100 + 0 and 100 + 100 give 150, 100, 200.
    const Case cases[] = {
        {plat::Blend::None, 255, 255, 255, 255, {255, 255, 255}},
        {plat::Blend::None, 255, 300, -5, 128, {255, 0, 128}},
        {plat::Blend::None, 255, 256, 256, 256, {255, 255, 255}},  // the title's last fade step
        {plat::Blend::Alpha, 270, 255, 255, 255, {255, 255, 255}},
        {plat::Blend::Alpha, -3, 255, 255, 255, {100, 100, 100}},
        {plat::Blend::Alpha, 0, 255, 255, 255, {100, 100, 100}},
        {plat::Blend::Add, 270, 255, 255, 255, {255, 255, 255}},
        {plat::Blend::Add, -20, 255, 255, 255, {100, 100, 100}},
        {plat::Blend::Add, 255, 50, 0, 100, {150, 100, 200}},
    };
    for (const Case& c : cases) {
        // The floor has to be laid with no blending, or it would mix with what the case before
        // left. Brightness is not reset here: each case whose result shows the floor follows one
        // at full brightness, which new cases should keep to.
        plat::SetBlend(plat::Blend::None, 255);
        Floor(100);
        plat::SetBlend(c.mode, c.param);
        plat::SetBright(c.r, c.g, c.b);
        plat::DrawImage(10, 10, white_, true);
        Rgb8 got = PixelAt(12, 12);
        EXPECT_EQ(got, c.want) << "mode " << int(c.mode) << " param " << c.param << " bright " << c.r
                               << "," << c.g << "," << c.b << " got " << got.r << "," << got.g << ","
                               << got.b;
    }
}

TEST_F(Drawing, HalfStrengthMixesHalfway) {
    Floor(100);
    plat::SetBlend(plat::Blend::Alpha, 128);
    plat::DrawImage(10, 10, white_, true);
    Rgb8 alpha = PixelAt(12, 12);
    // 155 × 128 / 255 is 77, so about 177 is expected. The addition below puts 128 on the floor's
    // 100 and reaches 228 without saturating.
    EXPECT_NEAR(alpha.r, 100 + (255 - 100) * 128 / 255, 2);
    plat::SetBlend(plat::Blend::Add, 128);
    plat::DrawImage(30, 10, white_, true);
    EXPECT_NEAR(PixelAt(32, 12).r, 100 + 128, 2);
}

TEST_F(Drawing, BlendedImageIsEvenWithNoSeam) {
    // Drawn as two triangles: their shared diagonal must be neither doubled nor missed.
    Floor(100);
    plat::SetBlend(plat::Blend::Alpha, 128);
    plat::DrawImage(10, 10, white_, true);
    // Centred on (54, 14), the 8 × 8 image covers x 50 to 57 and y 10 to 17, the same rows as the
    // plain one, so one loop can check both ways of drawing. A pixel blended twice would be near
    // 216 instead of 177.
    plat::DrawRotated(54, 14, 1.0, 0.0, white_, true, false);
    for (int x0 : {10, 50}) {
        Rgb8 first = PixelAt(x0, 10);
        for (int y = 10; y < 18; ++y)
            for (int x = x0; x < x0 + 8; ++x) EXPECT_EQ(PixelAt(x, y), first) << x << "," << y;
        // One pixel beyond each of the four sides must still be floor, so an even but oversized
        // image fails too.
        EXPECT_EQ(PixelAt(x0 + 8, 10), (Rgb8{100, 100, 100}));
        EXPECT_EQ(PixelAt(x0, 18), (Rgb8{100, 100, 100}));
        EXPECT_EQ(PixelAt(x0 - 1, 10), (Rgb8{100, 100, 100}));
        EXPECT_EQ(PixelAt(x0, 9), (Rgb8{100, 100, 100}));
    }
}

TEST_F(Drawing, BrightnessStaysUntilChanged) {
    // White times this brightness is pure green, and a single call has to colour all three draws
    // below: see-through, opaque and rotated.
    plat::SetBright(0, 255, 0);
    plat::DrawImage(0, 0, white_, true);
    plat::DrawImage(20, 0, white_, false);
    plat::DrawRotated(44, 4, 1.0, 0.0, white_, true, false);
    EXPECT_EQ(PixelAt(2, 2), (Rgb8{0, 255, 0}));
    EXPECT_EQ(PixelAt(22, 2), (Rgb8{0, 255, 0}));
    EXPECT_EQ(PixelAt(44, 4), (Rgb8{0, 255, 0}));
}

TEST_F(Drawing, BoxLeavesOutItsRightAndBottomEdges) {
    // The box covers x 10 to 14 and y 20 to 22, that is 15 - 10 by 23 - 20 pixels.
    plat::DrawBox(10, 20, 15, 23, plat::Colour(255, 0, 0), true);
    EXPECT_EQ(PixelAt(10, 20), (Rgb8{255, 0, 0}));
    EXPECT_EQ(PixelAt(14, 22), (Rgb8{255, 0, 0}));
    EXPECT_EQ(PixelAt(15, 22), (Rgb8{0, 0, 0}));
    EXPECT_EQ(PixelAt(14, 23), (Rgb8{0, 0, 0}));
    // The result panel: black at alpha 115 over white.
    plat::DrawBox(30, 30, 40, 40, plat::Colour(255, 255, 255), true);
    plat::SetBlend(plat::Blend::Alpha, 115);
    plat::DrawBox(30, 30, 40, 40, plat::Colour(0, 0, 0), true);
    // Black at 115 takes 115 from the white, leaving 140.
    EXPECT_NEAR(PixelAt(35, 35).r, 255 - 255 * 115 / 255, 2);
}

TEST_F(Drawing, OutlineIsOnePixelInsideTheEdgesAndBlendsOnce) {
    plat::SetBlend(plat::Blend::Alpha, 128);
    plat::DrawBox(10, 10, 15, 14, plat::Colour(255, 255, 255), false);
    Rgb8 edge = PixelAt(10, 10);
    // White at 128 over black gives about 128. A second blend would lift it to about 192, so the
    // upper bound of 160 catches corners drawn by two sides.
    EXPECT_GT(edge.r, 100);
    EXPECT_LT(edge.r, 160);
    for (int x = 10; x < 15; ++x) {
        EXPECT_EQ(PixelAt(x, 10), edge) << x;
        EXPECT_EQ(PixelAt(x, 13), edge) << x;
        EXPECT_EQ(PixelAt(x, 14), (Rgb8{0, 0, 0})) << x;
    }
    // Rows 11 and 12 lie between the top and bottom lines: only columns 10 and 14 are inked, and
    // column 15 is already outside.
    for (int y = 11; y < 13; ++y) {
        EXPECT_EQ(PixelAt(10, y), edge) << y;
        EXPECT_EQ(PixelAt(14, y), edge) << y;
        EXPECT_EQ(PixelAt(12, y), (Rgb8{0, 0, 0})) << y;
        EXPECT_EQ(PixelAt(15, y), (Rgb8{0, 0, 0})) << y;
    }
    // Thin boxes: one row, one column.
    plat::DrawBox(30, 30, 35, 31, plat::Colour(255, 255, 255), false);
    plat::DrawBox(40, 30, 41, 36, plat::Colour(255, 255, 255), false);
    // In a box one pixel thick the opposite sides fall on the same pixels, which must still be
    // blended once and so match the edge colour above.
    for (int x = 30; x < 35; ++x) EXPECT_EQ(PixelAt(x, 30), edge);
    for (int y = 30; y < 36; ++y) EXPECT_EQ(PixelAt(40, y), edge) << y;
}

TEST_F(Drawing, RotationIsClockwiseAboutTheCentre) {
    // Left half red, right half blue, 20 × 10.
    std::vector<std::uint32_t> px(200);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) px[y * 20 + x] = x < 10 ? kRed : kBlue;
    plat::Handle h = plat::LoadImage(WritePng("halves.png", 20, 10, px).c_str());
    // A quarter turn clockwise on screen brings the left half to the top.
    plat::DrawRotated(100, 100, 1.0, M_PI / 2, h, true, false);
    // After the turn the 20 × 10 picture covers x 95 to 104 and y 90 to 109. Left unrotated it
    // would reach x 109, so the black pixel at x 108 proves the turn.
    EXPECT_EQ(PixelAt(100, 95), (Rgb8{255, 0, 0}));
    EXPECT_EQ(PixelAt(100, 105), (Rgb8{0, 0, 255}));
    EXPECT_EQ(PixelAt(108, 100), (Rgb8{0, 0, 0})) << "rotated 10 wide";
    // Scaled 2×, unrotated: 40 × 20 centred on (200, 100).
    plat::DrawRotated(200, 100, 2.0, 0.0, h, true, false);
    // The doubled picture covers x 180 to 219 and y 90 to 109. The points at x 182 and 217 would
    // be missed at normal size, which spans only 190 to 209.
    EXPECT_EQ(PixelAt(182, 92), (Rgb8{255, 0, 0}));
    EXPECT_EQ(PixelAt(217, 108), (Rgb8{0, 0, 255}));
    EXPECT_EQ(PixelAt(178, 100), (Rgb8{0, 0, 0}));
    EXPECT_EQ(PixelAt(200, 88), (Rgb8{0, 0, 0}));
}

}  // namespace
