// The browser back end's page: caption and icon, the clock, and each frame the shared painter
// made put on the page's canvas. The page script (web/page.js) scales the canvas and hands
// every key to BrowserInput.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/core/Canvas.h"
#include "platform/core/SoftwarePainter.h"
#include "platform/core/StartupHeap.h"
#include "platform/web/PageFrame.h"
#include "platform/web/TestMode.h"

namespace {

using plat::detail::Raster;

// clang-format off
EM_JS(void, JsSetCaption, (const char* utf8), {
    document.title = UTF8ToString(utf8);
});

EM_JS(void, JsSetIcon, (const std::uint8_t* png, int size), {
    var url = URL.createObjectURL(new Blob([HEAPU8.slice(png, png + size)], {type: 'image/png'}));
    var link = document.querySelector('link[rel="icon"]') || document.head.appendChild(document.createElement('link'));
    link.rel = 'icon';
    link.href = url;
});

EM_JS(std::uint32_t, JsSeed, (), {
    var url = new URLSearchParams(location.search);
    if (url.has('seed')) return Number(url.get('seed')) >>> 0;
    var word = new Uint32Array(1);
    crypto.getRandomValues(word);
    return word[0];
});

EM_JS(void, JsShowFrame, (const unsigned char* rgba, int width, int height), {
    var canvas = Module.zorbleCanvas;
    if (!canvas) return;
    if (!Module.frameContext) Module.frameContext = canvas.getContext('2d');
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.frameContext.putImageData(new ImageData(pixels, width, height), 0, 0);
});
// clang-format on

std::vector<unsigned char> g_rgba;  // the frame in the canvas's byte order, made once

bool g_started = false;
// The first frames are the start-up's empty one and the first screen coming up: pictures it
// does not show wait until it is out.
constexpr int kFramesBeforeDecodingAhead = 30;
int g_framesShown = 0;
bool g_drawnFrameShown = false;  // the last pass's frame is on the canvas already

// One thread: a page paints on the game's. Made after the canvas, so it goes before the
// pictures it reads.
plat::detail::SoftwarePainter& ThePainter() {
    static plat::detail::SoftwarePainter painter(1);
    return painter;
}

// One waiting picture a frame, once the frame is out and the first screen is up: all are ready
// long before a match needs them, and the title is not held up by pictures it does not show.
void DecodeAhead() {
    if (g_framesShown < kFramesBeforeDecodingAhead)
        ++g_framesShown;
    else
        plat::detail::Canvas::Get().DecodeWaiting();
}

}  // namespace

namespace plat::web {

// The painter's 0xFFRRGGBB words as the canvas's R, G, B, A bytes.
void ShowFrame() {
    const std::uint32_t* frame = ThePainter().Frame().Pixels();
    const std::size_t count = static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = frame[i];
        unsigned char* out = &g_rgba[4 * i];
        out[0] = static_cast<unsigned char>(p >> 16);
        out[1] = static_cast<unsigned char>(p >> 8);
        out[2] = static_cast<unsigned char>(p);
        out[3] = 255;
    }
    JsShowFrame(g_rgba.data(), Raster::kWidth, Raster::kHeight);
}

void ShowDrawnFrame() {
    if (!g_started) return;
    ShowFrame();
    g_drawnFrameShown = true;
    DecodeAhead();
}

}  // namespace plat::web

namespace plat::detail {

// The page's memory is the module's own heap, grown by the browser: nothing to tune at start-up.
void BeginStartupHeap() {}
void AdviseStartupHeap() {}
void EndStartupHeap() {}

}  // namespace plat::detail

namespace plat {

void SetWindowCaption(const char* utf8) {
    if (utf8) JsSetCaption(utf8);
}

void SetWindowIcon(const std::uint8_t* png, std::size_t size) {
    if (png && size > 0) JsSetIcon(png, static_cast<int>(size));
}

void SetWindowResizable(bool) {}  // the page always scales the picture to fit
void PreferSoftwarePainting(bool) {}  // a page always paints in software
void SetPaintThreads(int) {}

int InitKit() {
    if (g_started) return 0;
    g_rgba.assign(static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight * 4, 0);
    detail::Canvas::Get().Open(ThePainter());
    detail::Canvas::Get().DecodeOnFirstUse(true);
    SeedRandom(web::TestMode::On() ? web::TestMode::Seed() : JsSeed());
    g_started = true;
    ClearScreen();
    // The canvas is black already: the empty frame of start-up need not be put on it (the
    // test mode's frames are counted, so it keeps it).
    g_drawnFrameShown = !web::TestMode::On();
    return 0;
}

void SetBilinearFilter(bool on) { detail::Canvas::Get().SetLinear(on); }

// Shows the frame the last pass drew, unless the host showed it already.
int Present() {
    if (g_drawnFrameShown) {
        g_drawnFrameShown = false;
    } else if (g_started) {
        web::ShowFrame();
        DecodeAhead();
    }
    if (web::TestMode::On()) web::TestMode::Presented();
    return 0;
}

int ProcessMessages() { return web::TestMode::On() ? web::TestMode::Messages() : 0; }
void ClearScreen() { detail::Canvas::Get().Clear(); }

std::uint32_t Millis() {
    if (web::TestMode::On()) return web::TestMode::Millis();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

}  // namespace plat
