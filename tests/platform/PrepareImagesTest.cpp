// Pictures decoded ahead (PrepareImages) load and draw exactly as pictures loaded one by one,
// in any order, with files missing or broken, and with the batch left unfinished.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "ProcStatus.h"
#include "platform/Graphics.h"
#include "platform/Window.h"
#include "platform/core/Canvas.h"

namespace {

// Every pixel its own colour; the right half see-through (alpha 0) over red.
std::vector<std::uint32_t> Pattern(int w, int h, int seed) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(x < w / 2 ? 0xFF000000u | std::uint32_t((x * 9 + seed) & 255) << 16 |
                                         std::uint32_t((y * 7 + seed) & 255) << 8 | 33
                                   : 0x00FF0000u);
    return px;
}

class PrepareImages : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        if (IsSkipped()) return;
        for (int i = 0; i < 3; ++i)
            paths_.push_back(WritePng("prep" + std::to_string(i) + ".png", 12 + i, 10, Pattern(12 + i, 10, i * 40)));
        strip_ = WritePng("prepstrip.png", 8, 12, Pattern(8, 12, 99));
        broken_ = std::filesystem::path(paths_[0]).replace_filename("broken.png").string();
        std::ofstream(broken_) << "\x89PNG not really";
        missing_ = std::filesystem::path(paths_[0]).replace_filename("missing.png").string();
    }

    // What a picture looks like drawn see-through and opaque, at full and half strength,
    // over a grey floor.
    static std::vector<Rgb8> Look(plat::Handle h) {
        std::vector<Rgb8> seen;
        const plat::Blend modes[] = {plat::Blend::None, plat::Blend::Alpha};
        for (plat::Blend mode : modes) {
            for (bool trans : {true, false}) {
                plat::SetBlend(plat::Blend::None, 255);
                plat::DrawBox(0, 0, 40, 40, plat::Colour(90, 90, 90), true);
                plat::SetBlend(mode, 128);
                plat::DrawImage(3, 4, h, trans);
                plat::SetBlend(plat::Blend::None, 255);
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 20; ++x) seen.push_back(PixelAt(x, y));
            }
        }
        return seen;
    }

    std::vector<std::string> paths_;
    std::string strip_, broken_, missing_;
};

TEST_F(PrepareImages, PreparedLoadsDrawAsDirectLoads) {
    std::vector<plat::Handle> direct;
    for (const std::string& p : paths_) direct.push_back(plat::LoadImage(p.c_str()));
    plat::Handle directCells[2];
    ASSERT_EQ(plat::LoadStrip(strip_.c_str(), 2, 1, 2, 8, 6, directCells), 0);

    const char* batch[] = {paths_[0].c_str(), missing_.c_str(), strip_.c_str(), broken_.c_str(),
                           paths_[1].c_str(), paths_[2].c_str()};
    plat::PrepareImages(batch, 6);
    std::vector<plat::Handle> prepared;
    prepared.push_back(plat::LoadImage(batch[0]));
    EXPECT_EQ(plat::LoadImage(batch[1]), plat::kNoHandle);
    plat::Handle cells[2];
    ASSERT_EQ(plat::LoadStrip(batch[2], 2, 1, 2, 8, 6, cells), 0);
    EXPECT_EQ(plat::LoadImage(batch[3]), plat::kNoHandle);
    prepared.push_back(plat::LoadImage(batch[4]));
    prepared.push_back(plat::LoadImage(batch[5]));

    for (std::size_t i = 0; i < paths_.size(); ++i) {
        ASSERT_NE(prepared[i], plat::kNoHandle);
        EXPECT_EQ(Look(prepared[i]), Look(direct[i])) << paths_[i];
    }
    for (int k = 0; k < 2; ++k) EXPECT_EQ(Look(cells[k]), Look(directCells[k])) << "cell " << k;

    // Drawn opaque at half strength, the see-through half shows its red half mixed in.
    plat::DrawBox(0, 0, 40, 40, plat::Colour(90, 90, 90), true);
    plat::SetBlend(plat::Blend::Alpha, 128);
    plat::DrawImage(3, 4, prepared[0], false);
    plat::SetBlend(plat::Blend::None, 255);
    Rgb8 mixed = PixelAt(3 + 10, 4 + 2);
    EXPECT_NEAR(mixed.r, 90 + (255 - 90) * 128 / 255, 2);
    EXPECT_NEAR(mixed.g, 90 - 90 * 128 / 255, 2);
}

TEST_F(PrepareImages, AnyOrderRepeatsAndUnpreparedFilesStillLoad) {
    const char* batch[] = {paths_[0].c_str(), paths_[1].c_str()};
    plat::PrepareImages(batch, 2);
    plat::Handle second = plat::LoadImage(paths_[1].c_str());
    plat::Handle other = plat::LoadImage(paths_[2].c_str());  // not in the batch
    plat::Handle first = plat::LoadImage(paths_[0].c_str());
    plat::Handle again = plat::LoadImage(paths_[0].c_str());  // taken already: read afresh
    for (plat::Handle h : {second, other, first, again}) ASSERT_NE(h, plat::kNoHandle);
    EXPECT_NE(first, again);
    EXPECT_EQ(Look(first), Look(again));
    EXPECT_NE(Look(first), Look(second));
}

TEST_F(PrepareImages, AnUnfinishedBatchEndsOnRequest) {
    const char* batch[] = {paths_[0].c_str(), paths_[1].c_str(), paths_[2].c_str()};
    plat::PrepareImages(batch, 3);
    plat::Handle only = plat::LoadImage(paths_[1].c_str());
    plat::PrepareImages(nullptr, 0);  // the rest is dropped and the workers end
    plat::Handle later = plat::LoadImage(paths_[2].c_str());
    ASSERT_NE(only, plat::kNoHandle);
    ASSERT_NE(later, plat::kNoHandle);
    // A second batch replaces the first.
    plat::PrepareImages(batch, 3);
    plat::PrepareImages(batch + 2, 1);
    EXPECT_NE(plat::LoadImage(paths_[2].c_str()), plat::kNoHandle);
    EXPECT_NE(plat::LoadImage(paths_[0].c_str()), plat::kNoHandle);
}

// A picture whose header was damaged to claim 16384 × 16384 pixels (1 GB) must not have room
// made for it before its decoder turns it down.
TEST_F(PrepareImages, DamagedHeadersReserveNothing) {
    std::ifstream in(paths_[0], std::ios::binary);
    std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 33u);
    const char huge[8] = {0, 0, 0x40, 0, 0, 0, 0x40, 0};
    std::memcpy(&png[16], huge, sizeof huge);  // width and height; the header's checksum kept
    std::vector<std::string> damaged;
    for (int i = 0; i < 8; ++i) {
        damaged.push_back(std::filesystem::path(paths_[0]).replace_filename("huge" + std::to_string(i) + ".png").string());
        std::ofstream(damaged.back(), std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    }
    const char* batch[8];
    for (int i = 0; i < 8; ++i) batch[i] = damaged[i].c_str();
    long before = ProcStatusKb("VmSize");
    plat::PrepareImages(batch, 8);
    long after = ProcStatusKb("VmSize");
    for (const char* path : batch) EXPECT_EQ(plat::LoadImage(path), plat::kNoHandle);
    plat::PrepareImages(nullptr, 0);
    EXPECT_LT(after - before, 1L << 20) << "kB of address space taken by the batch";
}

// The page decodes a picture when it is first drawn, or one between frames. A file that is no
// picture is refused at its load; one damaged past its header is found when it is decoded,
// draws nothing, and is counted.
TEST_F(PrepareImages, PicturesDecodedOnFirstUseDrawAsDirectLoads) {
    plat::Handle direct[2] = {plat::LoadImage(paths_[0].c_str()), plat::LoadImage(paths_[2].c_str())};
    plat::Handle directCells[2];
    ASSERT_EQ(plat::LoadStrip(strip_.c_str(), 2, 1, 2, 8, 6, directCells), 0);
    std::ifstream in(paths_[1], std::ios::binary);
    std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    png[png.size() - 20] ^= 0x5A;  // in the pixels, past the header
    const std::string damaged = std::filesystem::path(paths_[1]).replace_filename("late.png").string();
    std::ofstream(damaged, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));

    plat::detail::Canvas& canvas = plat::detail::Canvas::Get();
    if (!canvas.DecodeOnFirstUse(true)) GTEST_SKIP() << "a GPU is handed each picture as it loads";
    const int failed = canvas.FailedLoads();
    plat::Handle first = plat::LoadImage(paths_[0].c_str());
    plat::Handle second = plat::LoadImage(paths_[2].c_str());
    plat::Handle cells[2];
    EXPECT_EQ(plat::LoadStrip(strip_.c_str(), 2, 1, 2, 8, 7, cells), -1) << "cells outside the picture";
    ASSERT_EQ(plat::LoadStrip(strip_.c_str(), 2, 1, 2, 8, 6, cells), 0);
    EXPECT_EQ(plat::LoadImage(broken_.c_str()), plat::kNoHandle);
    EXPECT_EQ(plat::LoadImage(missing_.c_str()), plat::kNoHandle);
    plat::Handle late = plat::LoadImage(damaged.c_str());
    ASSERT_NE(late, plat::kNoHandle);
    EXPECT_EQ(canvas.FailedLoads(), failed + 2);

    EXPECT_EQ(Look(first), Look(direct[0]));  // decoded at its first draw
    int decoded = 0;
    while (canvas.DecodeWaiting()) ++decoded;
    EXPECT_EQ(decoded, 4) << "the second picture, the refused strip's, the strip's and the damaged one";
    EXPECT_EQ(canvas.FailedLoads(), failed + 3);
    canvas.DecodeOnFirstUse(false);
    EXPECT_EQ(Look(second), Look(direct[1]));
    for (int k = 0; k < 2; ++k) EXPECT_EQ(Look(cells[k]), Look(directCells[k])) << "cell " << k;
    EXPECT_EQ(Look(late), Look(plat::kNoHandle));
}

}  // namespace
