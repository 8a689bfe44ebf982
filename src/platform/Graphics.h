// Images, strips, drawing state, boxes and text. Handles are signed 32-bit, -1 when a
// load failed; drawing a failed handle does nothing.
#pragma once
#include <cstdint>

namespace plat {

using Handle = std::int32_t;
constexpr Handle kNoHandle = -1;

enum class Blend { None, Alpha, Add };

// Optional, before a run of loads: the files the LoadImage and LoadStrip calls that follow
// will name, read now and decoded on every core while those calls upload them in turn.
// The loads answer exactly as without it. The decoding is over once each file is loaded,
// or at PrepareImages(nullptr, 0), which drops what was not loaded.
void PrepareImages(const char* const* paths, int count);
Handle LoadImage(const char* path);
// Cuts an image into total cells (cols × rows of cellW × cellH), cell 0 top-left, left to right
// then top to bottom. Fills out[0..total) with handles (all -1 on failure). 0 or -1.
int LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out);

// Top-left at (x, y).
int DrawImage(int x, int y, Handle image, bool trans);
// Centred on (x, y), scaled, rotated by angle radians clockwise on screen.
int DrawRotated(int x, int y, double scale, double angle, Handle image, bool trans, bool flip);
// Filled or outlined box; the right and bottom edges are excluded.
int DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled);
// param 0..255; larger values act as 255, negative as 0.
void SetBlend(Blend mode, int param);
// Per-channel brightness 0..255 (clamped) applied to every later image draw.
void SetBright(int r, int g, int b);
std::uint32_t Colour(int r, int g, int b);

// Font type bits: 1 edge, 2 anti-aliased, 32 8×8 sampling.
Handle CreateFont(const char* face, int size, int type);
// UTF-8 text, top-left at (x, y); the edge, when the font has one, is black.
int DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle font);
int TextWidth(const char* utf8, Handle font);

}  // namespace plat
