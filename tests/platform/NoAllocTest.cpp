// Nothing is allocated while the frame loop runs: every global operator new and every SDL
// allocation (SDL_ttf and SDL_mixer allocate through SDL too) is counted once counting starts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"

// The replaced operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Break here in a debugger to see who allocates.
[[gnu::noinline]] void CountedAllocation() { g_allocations.fetch_add(1); }

void Count() {
    if (g_counting.load(std::memory_order_relaxed)) CountedAllocation();
}

void* CountedMalloc(size_t size) {
    Count();
    return std::malloc(size);
}
void* CountedCalloc(size_t n, size_t size) {
    Count();
    return std::calloc(n, size);
}
void* CountedRealloc(void* p, size_t size) {
    Count();
    return std::realloc(p, size);
}
void CountedFree(void* p) { std::free(p); }

// Before anything of SDL allocates.
const bool g_hooked = SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree) == 0;

}  // namespace

void* operator new(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPasses = 300;
int g_passesRun = 0;

int CloseAfterPasses(int pass) { return pass > kPasses ? 1 : 0; }
void StartCounting() { g_counting = true; }
void CountPass(bool) { ++g_passesRun; }

TEST(NoAllocation, CountersSeeAllocations) {
    ASSERT_TRUE(g_hooked);
    g_allocations = 0;
    g_counting = true;
    void* p = SDL_malloc(16);
    int* q = new int(3);
    g_counting = false;
    SDL_free(p);
    delete q;
    EXPECT_EQ(g_allocations.load(), 2);
}

TEST(NoAllocation, GameLoopAllocatesNothingAfterStartUp) {
    ASSERT_TRUE(g_hooked);
    plat::offscreen::SetMessageHook(CloseAfterPasses);
    g_loopObserver.afterStartup = StartCounting;
    g_loopObserver.afterPass = CountPass;
    g_allocations = 0;
    int result = GameMain();
    g_counting = false;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_passesRun, kPasses);
    EXPECT_EQ(g_allocations.load(), 0);
}

// Every drawing path the game uses, frame after frame: images, cells, rotated and scaled
// images with every blend mode, boxes, and every text the game draws in all three fonts.
TEST(NoAllocation, DrawingPathsAllocateNothingOnceWarm) {
    ASSERT_TRUE(g_hooked);
    ASSERT_TRUE(StartKit());
    std::vector<std::uint32_t> px(64 * 48, 0x80FF8040u);
    for (int i = 0; i < 64 * 24; ++i) px[i] = 0xFF2060A0u;
    plat::Handle image = plat::LoadImage(WritePng("a.png", 64, 48, px).c_str());
    plat::Handle cells[2];
    ASSERT_EQ(plat::LoadStrip(WritePng("s.png", 64, 48, px).c_str(), 2, 1, 2, 64, 24, cells), 0);
    ASSERT_NE(image, plat::kNoHandle);
    plat::Handle fonts[3] = {plat::CreateFont("HGS創英角ﾎﾟｯﾌﾟ体", 90, -1, 34, -1, -1, false),
                             plat::CreateFont("HGS創英角ﾎﾟｯﾌﾟ体", 64, -1, 34, -1, -1, false),
                             plat::CreateFont("HGS創英角ﾎﾟｯﾌﾟ体", 48, -1, 35, -1, -1, false)};
    for (plat::Handle f : fonts) ASSERT_NE(f, plat::kNoHandle);
    plat::SetBilinearFilter(true);
    const char* texts[] = {"0123456789", "12345点", "99連", "59.9秒", "-100点", "結果",
                           "勝者:右",   "勝者:左", "引き分け"};
    std::uint8_t keys[256];
    auto frame = [&](int n) {
        plat::Present();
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
    for (int n = 0; n < 30; ++n) frame(n);  // warm: the renderer's command queue reaches its size
    g_allocations = 0;
    g_counting = true;
    for (int n = 30; n < 330; ++n) frame(n);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
