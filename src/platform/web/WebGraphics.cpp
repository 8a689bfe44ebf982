// The game's drawing calls in the browser build, served by the one web canvas.
#include "platform/Graphics.h"

#include "platform/web/WebCanvas.h"

namespace plat {

using detail::WebCanvas;

// Pictures are decoded one by one as they are loaded: a page has one thread.
void PrepareImages(const char* const*, int) {}

Handle LoadImage(const char* path) { return WebCanvas::Get().LoadImage(path); }

int LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out) {
    return WebCanvas::Get().LoadStrip(path, total, cols, rows, cellW, cellH, out);
}

int DrawImage(int, int, Handle image, bool) { return WebCanvas::Get().DrawImage(image); }

int DrawRotated(int, int, double, double, Handle image, bool, bool) {
    return WebCanvas::Get().DrawImage(image);
}

int DrawBox(int, int, int, int, std::uint32_t, bool) { return 0; }

int SetBlend(Blend mode, int param) { return WebCanvas::Get().SetBlend(mode, param); }
int SetBright(int r, int g, int b) { return WebCanvas::Get().SetBright(r, g, b); }

// Thickness, character set, edge size and italic do not change the one face the game has.
Handle CreateFont(const char*, int size, int, int type, int, int, bool) {
    return WebCanvas::Get().CreateFont(size, type);
}

int DrawText(int, int, const char* utf8, std::uint32_t, Handle font) {
    return WebCanvas::Get().DrawText(utf8, font);
}

int TextWidth(const char* utf8, Handle font) { return WebCanvas::Get().TextWidth(utf8, font); }

}  // namespace plat
