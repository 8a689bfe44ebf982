// Drawing, once warm, allocates nothing: every path the game uses, frame after frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include "AllocCounter.h"
#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace {

TEST(NoAllocation, CountersSeeAllocations) {
    ASSERT_TRUE(alloc_count::Hooked());
    alloc_count::Start();
    void* p = SDL_malloc(16);
    void* q = ::operator new(16);  // a call, which the compiler may not leave out
    alloc_count::Stop();
    SDL_free(p);
    ::operator delete(q);
    EXPECT_EQ(alloc_count::Count(), 2);
}

// Every drawing path the game uses, frame after frame: images, cells, rotated and scaled
// images with every blend mode, boxes, and every text the game draws in all three fonts.
TEST(NoAllocation, DrawingPathsAllocateNothingOnceWarm) {
    ASSERT_TRUE(alloc_count::Hooked());
    if (!StartKit()) GTEST_SKIP() << "no display";
    std::vector<std::uint32_t> px(64 * 48, 0x80FF8040u);
    for (int i = 0; i < 64 * 24; ++i) px[i] = 0xFF2060A0u;
    plat::Handle image = plat::LoadImage(WritePng("a.png", 64, 48, px).c_str());
    plat::Handle cells[2];
    ASSERT_EQ(plat::LoadStrip(WritePng("s.png", 64, 48, px).c_str(), 2, 1, 2, 64, 24, cells), 0);
    ASSERT_NE(image, plat::kNoHandle);
    plat::Handle fonts[3] = {plat::CreateFont("HGS創英角ﾎﾟｯﾌﾟ体", 90, 34),
                             plat::CreateFont("HGS創英角ﾎﾟｯﾌﾟ体", 64, 34),
                             plat::CreateFont("HGS創英角ﾎﾟｯﾌﾟ体", 48, 35)};
    for (plat::Handle f : fonts) ASSERT_NE(f, plat::kNoHandle);
    plat::SetBilinearFilter(true);
    const char* texts[] = {"0123456789", "12345点", "99連", "59.9秒", "-100点", "結果",
                           "勝者:右",   "勝者:左", "引き分け"};
    std::uint8_t keys[256];
    auto frame = [&](int n) {
        plat::Present();
        plat::ProcessMessages();
        plat::ClearScreen();
        plat::GetKeyStates(keys);
        plat::AnyInputDown();
        plat::SetBright(n % 300, 255, 200);
        plat::DrawImage(n % 700, 10, image, false);
        plat::DrawImage(20, n % 500, cells[n & 1], true);
        const plat::Blend modes[] = {plat::Blend::None, plat::Blend::Alpha, plat::Blend::Add};
        for (plat::Blend mode : modes) {
            plat::SetBlend(mode, 270 - n % 300);
            plat::DrawRotated(400, 300, 0.5 + (n % 10) * 0.3, n * 0.1, image, true, false);
            plat::DrawRotated(200, 300, 1.0, -n * 0.05, image, false, true);
            plat::DrawBox(17, 21, 778, 580, plat::Colour(0, 0, 0), true);
            plat::DrawBox(100, 100, 150, 150, plat::Colour(255, 0, 0), false);
            for (int f = 0; f < 3; ++f)
                for (const char* t : texts) {
                    int w = plat::TextWidth(t, fonts[f]);
                    plat::DrawText(400 - w / 2, 100 * f, t, plat::Colour(255, 255, 255), fonts[f]);
                }
        }
        plat::SetBlend(plat::Blend::None, 255);
        plat::SetBright(255, 255, 255);
    };
    for (int n = 0; n < 20; ++n) frame(n);  // warm: the renderer's command queue reaches its size
    alloc_count::Start();
    for (int n = 20; n < 140; ++n) frame(n);
    alloc_count::Stop();
    EXPECT_EQ(alloc_count::Count(), 0);
}

}  // namespace
