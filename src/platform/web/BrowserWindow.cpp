// The browser back end's page: caption and icon, the clock, and the frame put on the canvas.
// The page script (web/page.js) owns the canvas and hands every key to BrowserInput.
#include <emscripten.h>

#include <cstdint>

#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/web/WebCanvas.h"

namespace {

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
// clang-format on

}  // namespace

namespace plat {

void SetWindowCaption(const char* utf8) {
    if (utf8) JsSetCaption(utf8);
}

void SetWindowIcon(const std::uint8_t* png, std::size_t size) {
    if (png && size > 0) JsSetIcon(png, static_cast<int>(size));
}

void SetLogFile(bool) {}
void SetWindowResizable(bool) {}  // the page always scales the picture to fit
void SetWindowed(bool) {}
void SetScreenMode(const ScreenMode&) {}

int InitKit() {
    detail::WebCanvas::Get().Open();
    SeedRandom(JsSeed());
    return 0;
}

void SetBilinearFilter(bool) {}
void SetRunWhileInactive(bool) {}
void SetDefaultFontFace(const char*) {}

int Present() { return 0; }
int ProcessMessages() { return 0; }
void ClearScreen() {}
void ClearDebugText() {}

std::uint32_t Millis() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

}  // namespace plat
