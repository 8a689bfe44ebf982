// The off-screen back end: the shared drawing code painting into its own 800×600 frame (no
// display, no video driver), a simulated clock and a scripted keyboard.
#include "platform/offscreen/Offscreen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/core/Canvas.h"
#include "platform/core/PngCodec.h"
#include "platform/os/PngFile.h"
#include "platform/core/SoftwarePainter.h"
#include "platform/core/StartupHeap.h"

namespace {

constexpr int kWidth = plat::detail::Raster::kWidth;
constexpr int kHeight = plat::detail::Raster::kHeight;

int g_fps = 60;
std::uint32_t g_clockStart = 0;
int g_presents = 0;
int (*g_messageHook)(int) = nullptr;
bool g_started = false;
int g_paintThreads = 2;
std::vector<unsigned char> g_rgb;  // SaveFrame's rows, made once
std::string g_caption;

// Made after the canvas, so it goes before the pictures it reads.
plat::detail::SoftwarePainter& ThePainter() {
    static plat::detail::SoftwarePainter painter(g_paintThreads);
    return painter;
}

}  // namespace

namespace plat {

void SetWindowCaption(const char* utf8) { g_caption = utf8 ? utf8 : ""; }
void SetWindowIcon(const std::uint8_t*, std::size_t) {}
void SetWindowResizable(bool) {}
void PreferSoftwarePainting(bool) {}  // it always paints in software
void SetPaintThreads(int count) { g_paintThreads = count; }

// The random generator is left alone: the sim seeds it before the game starts.
int InitKit() {
    if (g_started) return 0;
    g_rgb.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
    detail::Canvas::Get().Open(ThePainter());
    g_started = true;
    ClearScreen();
    return 0;
}

void SetBilinearFilter(bool on) { detail::Canvas::Get().SetLinear(on); }

// Nothing to show: the picture stays in the surface until the next clear, so a frame can
// still be saved after the pass that drew it.
int Present() {
    detail::Canvas::Get().Flush();  // the pass's frame is painted, as a shown one would be
    detail::EndStartupHeap();  // start-up is over with its first frame
    ++g_presents;
    return 0;
}

int ProcessMessages() { return g_messageHook ? g_messageHook(g_presents) : 0; }

void ClearScreen() { detail::Canvas::Get().Clear(); }

std::uint32_t Millis() {
    return g_clockStart + static_cast<std::uint32_t>(static_cast<std::uint64_t>(g_presents) * 1000u /
                                                     static_cast<std::uint64_t>(g_fps));
}

namespace offscreen {

void SetFps(int fps) { g_fps = fps > 0 ? fps : 60; }
void SetClockStart(std::uint32_t ms) { g_clockStart = ms; }
int Presents() { return g_presents; }
void SetPresents(int n) { g_presents = n; }
const char* Caption() { return g_caption.c_str(); }
void SetMessageHook(int (*hook)(int)) { g_messageHook = hook; }
void SetPainting(bool on) { detail::Canvas::Get().SetPainting(on); }

bool SaveFrame(const char* path) {
    if (!g_started) return false;
    const std::uint32_t* frame = ThePainter().Frame().Pixels();
    for (int y = 0; y < kHeight; ++y) {
        const std::uint32_t* row = frame + static_cast<std::size_t>(y) * kWidth;
        unsigned char* out = &g_rgb[static_cast<std::size_t>(y) * kWidth * 3];
        for (int x = 0; x < kWidth; ++x) {
            out[3 * x] = static_cast<unsigned char>(row[x] >> 16);
            out[3 * x + 1] = static_cast<unsigned char>(row[x] >> 8);
            out[3 * x + 2] = static_cast<unsigned char>(row[x]);
        }
    }
    return detail::WritePngRgb(path, kWidth, kHeight, g_rgb.data());
}

}  // namespace offscreen

}  // namespace plat
