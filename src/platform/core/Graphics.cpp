// The game's drawing calls, all served by the one canvas of the running back end.
#include "platform/Graphics.h"

#include "platform/core/Canvas.h"
#include "platform/core/OutOfMemory.h"

namespace plat {

using detail::Canvas;
using detail::UnlessOutOfMemory;

// Without room to read ahead, every picture is loaded on its own.
void PrepareImages(const char* const* paths, int count) {
    // The comma makes the lambda yield true whatever the canvas call gives, so false can only be
    // the fallback value. The second call then hands the canvas an empty list.
    if (!UnlessOutOfMemory(false, [&] { return Canvas::Get().PrepareImages(paths, count), true; }))
        Canvas::Get().PrepareImages(nullptr, 0);
}

Handle LoadImage(const char* path) {
    return UnlessOutOfMemory(kNoHandle, [&] { return Canvas::Get().LoadImage(path); });
}

// out must have room for total handles. On any result but 0 all of them are set to kNoHandle, so a
// strip that failed half way leaves no handles from its first cells with the caller.
int LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out) {
    int result = UnlessOutOfMemory(-1, [&] { return Canvas::Get().LoadStrip(path, total, cols, rows, cellW, cellH, out); });
    if (result != 0)
        for (int k = 0; k < total; ++k) out[k] = kNoHandle;
    return result;
}

// Drawing goes straight to the canvas, without the out-of-memory wrapper that the loading calls
// use.
int DrawImage(int x, int y, Handle image, bool trans) {
    return Canvas::Get().DrawImage(x, y, image, trans);
}

int DrawRotated(int x, int y, double scale, double angle, Handle image, bool trans, bool flip) {
    return Canvas::Get().DrawRotated(x, y, scale, angle, image, trans, flip);
}

int DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
    return Canvas::Get().DrawBox(x1, y1, x2, y2, colour, filled);
}

void SetBlend(Blend mode, int param) { Canvas::Get().SetBlend(mode, param); }
void SetBright(int r, int g, int b) { Canvas::Get().SetBright(r, g, b); }

// Like LoadImage, gives kNoHandle when memory runs out, so a caller has one value to test for.
Handle CreateFont(const char* face, int size, int type) {
    return UnlessOutOfMemory(kNoHandle, [&] { return Canvas::Get().CreateFont(face, size, type); });
}

int DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle font) {
    return Canvas::Get().DrawText(x, y, utf8, colour, font);
}

int TextWidth(const char* utf8, Handle font) { return Canvas::Get().TextWidth(utf8, font); }

}  // namespace plat
