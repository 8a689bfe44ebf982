/*
 * Holds the game's pictures, images and fonts and turns each draw into a Painter copy or an SDL
 * rectangle. An image handle indexes images_, whose entry names a picture by index and a rectangle
 * within it, so the cells of a strip share one picture. Blend mode, strength and brightness are
 * lasting state, read at the moment of each draw. A renderer must be attached before anything is
 * loaded, and Release ends the life of every handle.
 */
#include "platform/common/Canvas.h"

#include <cmath>

#include "platform/Files.h"
#include "platform/common/FontFace.h"
#include "platform/common/PngCodec.h"
#include "platform/common/StartupHeap.h"

namespace plat::detail {

namespace {

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Takes v as a fraction of 255, rounding down: 200 by 128 gives 25600 / 255 = 100, and 255 leaves
// v unchanged. Both must lie in 0 to 255 for the result to fit a byte.
Uint8 Scale(int v, int by) { return static_cast<Uint8>(v * by / 255); }

}  // namespace

Canvas& Canvas::Get() {
    static Canvas canvas;
    return canvas;
}

void Canvas::Attach(SDL_Renderer* renderer) { painter_.Attach(renderer); }

void Canvas::SetLinear(bool on) {
    painter_.SetLinear(on);
    // Pictures and font pages already made need the new filter applied one by one.
    for (Picture& p : pictures_) painter_.ApplyFilter(p);
    for (auto& font : fonts_) font->ApplyFilter();
}

// Decodes the file once and hands it to the painter; stageW × stageH is the largest part of
// it drawn at once.
int Canvas::AddPicture(const char* path, int stageW, int stageH) {
    if (!painter_.Renderer()) return -1;
    Pixels pixels;
    bool decoded = false;
    // When the prefetch has the file, its verdict stands: a picture it failed to decode is not
    // read again here.
    if (!prefetch_.Take(path, pixels, decoded)) {
        std::vector<unsigned char> bytes;
        decoded = ReadWholeFile(path, bytes) && DecodePng(bytes, pixels);
    }
    if (!decoded) return -1;
    Picture picture;
    picture.width = pixels.width;
    picture.height = pixels.height;
    picture.pixels = std::move(pixels.data);
    if (stageW <= 0) stageW = picture.width;
    if (stageH <= 0) stageH = picture.height;
    // The picture joins pictures_ only after both steps succeed, so a failure uses up no index.
    if (!painter_.Reserve(stageW, stageH) || !painter_.Upload(picture, Painter::Use::Image)) {
        painter_.Release(picture);
        return -1;
    }
    pictures_.push_back(std::move(picture));
    AdviseStartupHeap();
    return static_cast<int>(pictures_.size()) - 1;
}

void Canvas::PrepareImages(const char* const* paths, int count) {
    if (!painter_.Renderer()) return;
    if (paths) BeginStartupHeap();  // until the first frame
    prefetch_.Start(paths, count);
}

Handle Canvas::LoadImage(const char* path) {
    int picture = AddPicture(path, 0, 0);
    if (picture < 0) return kNoHandle;
    images_.push_back(Image{picture, SDL_Rect{0, 0, pictures_[picture].width, pictures_[picture].height}});
    return static_cast<Handle>(images_.size()) - 1;
}

int Canvas::LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH,
                      Handle* out) {
    // Filled before any check, so every failure leaves the caller with kNoHandle throughout.
    for (int k = 0; k < total; ++k) out[k] = kNoHandle;
    if (total <= 0 || cols <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0 || total > cols * rows)
        return -1;
    int picture = AddPicture(path, cellW, cellH);
    if (picture < 0) return -1;
    // The whole grid must fit, even when total leaves its last cells unused.
    if (cols * cellW > pictures_[picture].width || rows * cellH > pictures_[picture].height)
        return -1;  // too small to hold every cell
    for (int k = 0; k < total; ++k) {
        // Cells run left to right, then down: with 4 columns of 32 by 32 cells, k = 6 is column 2
        // of row 1, at (64, 32).
        images_.push_back(Image{picture, SDL_Rect{(k % cols) * cellW, (k / cols) * cellH, cellW, cellH}});
        out[k] = static_cast<Handle>(images_.size()) - 1;
    }
    return 0;
}

// The pointer leads into images_, so it holds only until the next load or Release.
const Canvas::Image* Canvas::Find(Handle image) const {
    if (!painter_.Renderer() || image < 0 || image >= static_cast<Handle>(images_.size())) return nullptr;
    return &images_[image];
}

// How an image draw mixes with the picture below: the blend mode with its strength, and
// the brightness as a colour modulation.
Canvas::Modulation Canvas::ForImage(bool trans) const {
    Modulation mod;
    mod.colour = SDL_Color{static_cast<Uint8>(brightR_), static_cast<Uint8>(brightG_),
                           static_cast<Uint8>(brightB_), 255};
    switch (blend_) {
        case Blend::None:
            mod.blend = trans ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
            break;
        case Blend::Alpha:
            // Alpha mode blends whether or not trans is set; the callers pass !trans on separately
            // as the opaque flag.
            mod.blend = SDL_BLENDMODE_BLEND;
            mod.colour.a = static_cast<Uint8>(param_);
            break;
        case Blend::Add:
            mod.blend = SDL_BLENDMODE_ADD;
            // Adding takes its strength through the colours and leaves alpha at 255: brightness
            // 200 at strength 128 adds with 100.
            mod.colour.r = Scale(brightR_, param_);
            mod.colour.g = Scale(brightG_, param_);
            mod.colour.b = Scale(brightB_, param_);
            break;
    }
    return mod;
}

int Canvas::DrawImage(int x, int y, Handle handle, bool trans) {
    // Noted before any check, so a draw with a bad handle counts too. The handle is checked before
    // painting_, so the answer is the same with painting off.
    drawn_ = true;
    const Image* image = Find(handle);
    if (!image) return -1;
    if (!painting_) return 0;
    Modulation mod = ForImage(trans);
    return painter_.Copy(pictures_[image->picture], image->src, x, y, !trans, mod.colour, mod.blend);
}

int Canvas::DrawRotated(int x, int y, double scale, double angle, Handle handle, bool trans,
                        bool flip) {
    drawn_ = true;
    const Image* image = Find(handle);
    if (!image) return -1;
    if (!painting_) return 0;
    Modulation mod = ForImage(trans);
    return painter_.CopyRotated(pictures_[image->picture], image->src, x, y, scale, angle, flip, !trans,
                                mod.colour, mod.blend);
}

int Canvas::DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
    drawn_ = true;
    SDL_Renderer* renderer = painter_.Renderer();
    if (!renderer) return -1;
    // An empty or reversed box is a success that draws nothing, not an error.
    if (x2 <= x1 || y2 <= y1 || !painting_) return 0;
    int r = static_cast<int>((colour >> 16) & 255), g = static_cast<int>((colour >> 8) & 255),
        b = static_cast<int>(colour & 255), a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (blend_ == Blend::Alpha) {
        blend = SDL_BLENDMODE_BLEND;
        a = param_;
    } else if (blend_ == Blend::Add) {
        blend = SDL_BLENDMODE_ADD;
        r = Scale(r, param_);
        g = Scale(g, param_);
        b = Scale(b, param_);
    }
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(r), static_cast<Uint8>(g),
                           static_cast<Uint8>(b), static_cast<Uint8>(a));
    int w = x2 - x1, h = y2 - y1;  // right and bottom edges left out
    if (filled) {
        SDL_Rect rect{x1, y1, w, h};
        return SDL_RenderFillRect(renderer, &rect) == 0 ? 0 : -1;
    }
    // The outline as four strips that never overlap, so a blended corner is not mixed twice
    // (SDL's own outline allocates on some renderers).
    SDL_Rect strips[4] = {{x1, y1, w, 1}, {x1, y2 - 1, w, 1}, {x1, y1 + 1, 1, h - 2}, {x2 - 1, y1 + 1, 1, h - 2}};
    // A height of 1 needs just the top strip and a height of 2 the top and bottom, as the sides
    // would have no rows. At a width of 1 the left and right sides coincide, so the right one is
    // left out.
    int count = h > 2 ? (w > 1 ? 4 : 3) : h;
    int result = 0;
    for (int i = 0; i < count; ++i) result |= SDL_RenderFillRect(renderer, &strips[i]);
    return result == 0 ? 0 : -1;
}

int Canvas::SetBlend(Blend mode, int param) {
    blend_ = mode;
    // Clamped here so that the later casts to Uint8 cannot wrap.
    param_ = Clamp255(param);
    return 0;
}

int Canvas::SetBright(int r, int g, int b) {
    brightR_ = Clamp255(r);
    brightG_ = Clamp255(g);
    brightB_ = Clamp255(b);
    return 0;
}

// The first face asked for decides the file for all later fonts, and an empty result is remembered
// as well.
const std::string& Canvas::FontFile(const char* face) {
    if (!fontLooked_) {
        fontFile_ = FindFontFile(face);
        fontLooked_ = true;
    }
    return fontFile_;
}

Handle Canvas::CreateFont(const char* face, int size, int type) {
    if (!painter_.Renderer()) return kNoHandle;
    const std::string& file = FontFile(face);
    if (file.empty()) return kNoHandle;
    auto font = std::make_unique<GlyphFont>();
    // A size of zero or less becomes 16, and an odd positive type asks for the edge: 1 and 3 do, 2
    // does not.
    if (!font->Open(painter_, file.c_str(), size > 0 ? size : 16, type > 0 && (type & 1) != 0))
        return kNoHandle;
    // Held by pointer, so a GlyphFont keeps its address when the list grows.
    fonts_.push_back(std::move(font));
    return static_cast<Handle>(fonts_.size()) - 1;
}

GlyphFont* Canvas::Font(Handle font) {
    if (!painter_.Renderer() || font < 0 || font >= static_cast<Handle>(fonts_.size())) return nullptr;
    return fonts_[font].get();
}

int Canvas::DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle handle) {
    drawn_ = true;
    GlyphFont* font = Font(handle);
    if (!font || !utf8) return -1;
    if (!painting_) return 0;
    // Always as trans, since a glyph's surroundings are see-through.
    Modulation mod = ForImage(true);
    int r = static_cast<int>((colour >> 16) & 255), g = static_cast<int>((colour >> 8) & 255),
        b = static_cast<int>(colour & 255);
    // The text colour is scaled by the modulation, which in Add mode already carries the strength.
    // Colour 0xFF8000 at brightness 128 becomes (128, 64, 0).
    mod.colour.r = Scale(r, mod.colour.r);
    mod.colour.g = Scale(g, mod.colour.g);
    mod.colour.b = Scale(b, mod.colour.b);
    font->Draw(x, y, utf8, mod.colour, mod.blend);
    return 0;
}

int Canvas::TextWidth(const char* utf8, Handle handle) {
    GlyphFont* font = Font(handle);
    // Measuring also renders characters the font has not met yet, so it can add glyph pages.
    return font && utf8 ? font->Width(utf8) : 0;
}

void Canvas::Release() {
    prefetch_.Finish();
    // Fonts give their pages back to the painter as they are destroyed, so they and the pictures
    // go before the renderer is detached.
    fonts_.clear();
    for (Picture& p : pictures_) painter_.Release(p);
    pictures_.clear();
    images_.clear();
    painter_.Attach(nullptr);
}

}  // namespace plat::detail
