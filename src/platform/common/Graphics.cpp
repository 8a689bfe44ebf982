/*
 * Hands out increasing handle numbers from one counter shared by images, strips and fonts, and
 * answers the drawing and settings calls with a plain 0.
 */
#include "platform/Graphics.h"

#include <vector>

#include "platform/Files.h"

// Stand-in: loads succeed when the file can be read; nothing is drawn.
namespace plat {

namespace {
Handle g_next = 0;
}

Handle LoadImage(const char* path) {
    std::vector<unsigned char> bytes;
    return ReadWholeFile(path, bytes) ? g_next++ : kNoHandle;
}

// The sheet itself uses up a handle first: with the counter at 5 and total 3, out gets 6, 7 and 8.
// When the file can't be read, each slot is still written, with kNoHandle.
int LoadStrip(const char* path, int total, int, int, int, int, Handle* out) {
    Handle h = LoadImage(path);
    for (int i = 0; i < total; ++i) out[i] = h == kNoHandle ? kNoHandle : g_next++;
    return h == kNoHandle ? -1 : 0;
}

int DrawImage(int, int, Handle, bool) { return 0; }
int DrawRotated(int, int, double, double, Handle, bool, bool) { return 0; }
int DrawBox(int, int, int, int, std::uint32_t, bool) { return 0; }
int SetBlend(Blend, int) { return 0; }
int SetBright(int, int, int) { return 0; }
std::uint32_t Colour(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r & 255) << 16) | (static_cast<std::uint32_t>(g & 255) << 8) |
           static_cast<std::uint32_t>(b & 255);
}
Handle CreateFont(const char*, int, int, int, int, int, bool) { return g_next++; }
int DrawText(int, int, const char*, std::uint32_t, Handle) { return 0; }
// Ten per byte, so "abc" gives 30 and an empty string 0.
int TextWidth(const char* utf8, Handle) {
    int w = 0;
    for (const char* p = utf8; *p; ++p) w += 10;
    return w;
}

}  // namespace plat
