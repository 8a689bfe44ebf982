/*
 * Draws pictures, turned pictures and filled rectangles through an SDL renderer, from a table of
 * textures indexed by picture number. Upload fills a picture's slot and Refresh rewrites part of
 * it; Draw and DrawTurned both go through Ready, which picks the texture and sets its tint, alpha
 * and blend. SDL keeps those settings on the texture between draws, so they are set anew each
 * time. The renderer is borrowed and must outlive the painter, whose destructor destroys the
 * textures.
 */
#include "platform/sdl/GpuPainter.h"

#include <cmath>
#include <numbers>

namespace plat::detail {

namespace {

SDL_ScaleMode Filter(bool linear) { return linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest; }

// Added, mixed by the alpha, or, opaque at full strength, copied.
SDL_BlendMode BlendOf(Ink ink) {
    // Add is tested first, so an additive ink stays additive whatever its opaque flag or alpha.
    if (ink.mix == Mix::Add) return SDL_BLENDMODE_ADD;
    // Opaque at tint alpha 255 is a plain copy; opaque at 128 must still mix with what lies below,
    // so it blends.
    return ink.opaque && ink.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

SDL_Rect ToSdl(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

}  // namespace

void GpuPainter::ApplyFilter(const Textures& t) const {
    if (t.texture) SDL_SetTextureScaleMode(t.texture, Filter(linear_));
    if (t.opaque) SDL_SetTextureScaleMode(t.opaque, Filter(linear_));
}

void GpuPainter::SetLinear(bool on) {
    // Stored before the loop because ApplyFilter reads it; textures made later pick it up the same
    // way.
    linear_ = on;
    for (const Textures& t : textures_) ApplyFilter(t);
}

bool GpuPainter::Upload(int picture, const Sprite& sprite) {
    if (picture < 0 || !sprite.HasPixels()) return false;
    // Growing leaves empty slots between: uploading picture 5 into a table of 2 makes it 6 long,
    // and draws of 2 to 4 return -1 until those are uploaded.
    if (static_cast<int>(textures_.size()) <= picture) textures_.resize(static_cast<std::size_t>(picture) + 1);
    Textures& t = textures_[picture];
    t.width = sprite.Width();
    t.height = sprite.Height();
    t.seeThrough = sprite.SeeThrough();
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.width, t.height);
    if (!t.texture) return false;
    SDL_UpdateTexture(t.texture, nullptr, sprite.Straight(), t.width * 4);
    ApplyFilter(t);
    return true;
}

void GpuPainter::Refresh(int picture, const Sprite& sprite, Rect r) {
    if (picture < 0 || picture >= static_cast<int>(textures_.size()) || !textures_[picture].texture) return;
    SDL_Rect rect = ToSdl(r);
    // The first pixel of r: in a sprite 100 wide, r at (10, 2) starts 2 * 100 + 10 = 210 pixels
    // in. The pitch below stays the whole sprite's row, 400 bytes, so each row of r is found under
    // the last. Nothing clips r here, so it must lie inside the picture.
    const std::uint32_t* from = sprite.Straight() + static_cast<std::size_t>(r.y) * sprite.Width() + r.x;
    SDL_UpdateTexture(textures_[picture].texture, &rect, from, sprite.Width() * 4);
}

void GpuPainter::ReleaseAll() {
    for (Textures& t : textures_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.opaque) SDL_DestroyTexture(t.opaque);
    }
    textures_.clear();
}

// Drawing a see-through picture opaque needs its alpha forced to 255. The game never draws
// one so, and a twin for every such picture would load start-up with textures no draw asks
// for, so the twin is made on the first such draw, on the GPU from the picture's own texture: cleared to
// opaque black, then the picture's colour copied in over it, its alpha left out.
SDL_Texture* GpuPainter::TextureFor(Textures& t, bool opaque) {
    if (!opaque || !t.seeThrough || !t.texture) return t.texture;
    if (t.opaque) return t.opaque;
    SDL_Texture* twin = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          t.width, t.height);
    if (!twin) return nullptr;
    // Colour is source times one plus target times zero, so it is copied; alpha is source times
    // zero plus target times one, so the 255 from the clear stays. A pixel (10, 20, 30) with alpha
    // 0 ends as (10, 20, 30) with alpha 255.
    static const SDL_BlendMode kColourOnly = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // The twin may be made in the middle of a frame, so the target, draw colour and blend mode are
    // noted here and put back afterwards.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 r, g, b, a;
    SDL_BlendMode drawBlend;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    bool made = SDL_SetRenderTarget(renderer_, twin) == 0;
    if (made) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // The tint of an earlier draw may still be set on the texture and would be baked into the
        // twin.
        SDL_SetTextureColorMod(t.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.texture, 255);
        // Not every SDL renderer supports custom blend modes; where this one fails, the twin is
        // given up and the draw returns -1.
        made = SDL_SetTextureBlendMode(t.texture, kColourOnly) == 0 &&
               SDL_RenderCopy(renderer_, t.texture, nullptr, nullptr) == 0;
        SDL_SetRenderTarget(renderer_, target);
    }
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    if (!made) {
        SDL_DestroyTexture(twin);
        return nullptr;
    }
    // Set before ApplyFilter, which reaches the twin only through t.
    t.opaque = twin;
    ApplyFilter(t);
    return twin;
}

SDL_Texture* GpuPainter::Ready(int picture, Ink ink) {
    if (picture < 0 || picture >= static_cast<int>(textures_.size())) return nullptr;
    SDL_Texture* texture = TextureFor(textures_[picture], ink.opaque);
    if (!texture) return nullptr;
    SDL_SetTextureColorMod(texture, ink.tint.r, ink.tint.g, ink.tint.b);
    SDL_SetTextureAlphaMod(texture, ink.tint.a);
    SDL_SetTextureBlendMode(texture, BlendOf(ink));
    return texture;
}

int GpuPainter::Draw(int picture, Rect src, int x, int y, Ink ink) {
    SDL_Texture* texture = Ready(picture, ink);
    if (!texture) return -1;
    SDL_Rect from = ToSdl(src), to{x, y, src.w, src.h};
    return SDL_RenderCopy(renderer_, texture, &from, &to) == 0 ? 0 : -1;
}

int GpuPainter::DrawTurned(int picture, Rect src, int cx, int cy, double scale, double angle, bool flip, Ink ink) {
    SDL_Texture* texture = Ready(picture, ink);
    if (!texture) return -1;
    double width = src.w * scale, height = src.h * scale;
    SDL_Rect from = ToSdl(src);
    // (cx, cy) is where the middle lands: a 40 by 20 src at scale 2 becomes 80 by 40, so at (100,
    // 100) its corner is (60, 80). Floats keep the half pixels of odd sizes.
    SDL_FRect to{static_cast<float>(cx - width / 2.0), static_cast<float>(cy - height / 2.0),
                 static_cast<float>(width), static_cast<float>(height)};
    // Radians to SDL's degrees: pi / 2 becomes 90. The null centre below makes SDL turn the
    // picture about the middle of its destination, which is (cx, cy).
    double degrees = angle * 180.0 / std::numbers::pi;
    return SDL_RenderCopyExF(renderer_, texture, &from, &to, degrees, nullptr,
                             flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0 ? 0 : -1;
}

int GpuPainter::Fill(Rect r, std::uint32_t rgb, Ink ink) {
    // A fill has no alpha of its own, so only the tint's alpha decides between overwriting and
    // mixing.
    ink.opaque = true;
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 gives 255, 128 and 0
    // before the tint. SDL's colour modulation is for textures, so the tint is multiplied in here.
    auto channel = [rgb](int shift, std::uint8_t times) {
        return static_cast<Uint8>(Mul255(static_cast<int>((rgb >> shift) & 255), times));
    };
    SDL_SetRenderDrawBlendMode(renderer_, BlendOf(ink));
    SDL_SetRenderDrawColor(renderer_, channel(16, ink.tint.r), channel(8, ink.tint.g), channel(0, ink.tint.b),
                           ink.tint.a);
    SDL_Rect rect = ToSdl(r);
    return SDL_RenderFillRect(renderer_, &rect) == 0 ? 0 : -1;
}

void GpuPainter::Clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

std::uint32_t GpuPainter::PixelAt(int x, int y) {
    // Starts at 0 so that a failed read gives black.
    std::uint32_t px = 0;
    SDL_Rect rect{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return px & 0xFFFFFFu;
}

}  // namespace plat::detail
