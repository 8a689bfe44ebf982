#include "platform/common/Painter.h"

#include <cmath>
#include <numbers>

namespace plat::detail {

namespace {

int BlendIndex(SDL_BlendMode blend) {
    return blend == SDL_BLENDMODE_BLEND ? 1 : blend == SDL_BLENDMODE_ADD ? 2 : 0;
}

SDL_ScaleMode Filter(bool linear) { return linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest; }

}  // namespace

Painter::~Painter() { ReleaseStaging(); }

void Painter::Attach(SDL_Renderer* renderer) {
    ReleaseStaging();
    renderer_ = renderer;
    software_ = false;
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) Reserve(800, 600);
}

void Painter::ReleaseStaging() {
    for (SDL_Texture*& stage : stages_) {
        if (stage) SDL_DestroyTexture(stage);
        stage = nullptr;
    }
    stageW_ = stageH_ = 0;
}

void Painter::SetLinear(bool on) {
    linear_ = on;
    for (SDL_Texture* stage : stages_)
        if (stage) SDL_SetTextureScaleMode(stage, Filter(on));
}

void Painter::ApplyFilter(Picture& picture) const {
    if (picture.texture) SDL_SetTextureScaleMode(picture.texture, Filter(linear_));
    if (picture.opaque) SDL_SetTextureScaleMode(picture.opaque, Filter(linear_));
}

bool Painter::Reserve(int width, int height) {
    if (!software_) return true;
    if (width <= stageW_ && height <= stageH_) return true;
    int w = width > stageW_ ? width : stageW_;
    int h = height > stageH_ ? height : stageH_;
    ReleaseStaging();
    for (SDL_Texture*& stage : stages_) {
        stage = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!stage) {
            ReleaseStaging();
            return false;
        }
        SDL_SetTextureScaleMode(stage, Filter(linear_));
    }
    stageW_ = w;
    stageH_ = h;
    scratch_.assign(static_cast<std::size_t>(w) * h, 0);
    return true;
}

bool Painter::Upload(Picture& picture) {
    picture.seeThrough = false;
    for (std::uint32_t px : picture.pixels)
        if ((px >> 24) != 0xFF) {
            picture.seeThrough = true;
            break;
        }
    if (software_ || !renderer_) return renderer_ != nullptr;
    picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        picture.width, picture.height);
    if (!picture.texture) return false;
    SDL_UpdateTexture(picture.texture, nullptr, picture.pixels.data(), picture.width * 4);
    if (picture.seeThrough) {
        std::vector<std::uint32_t> solid(picture.pixels);
        for (std::uint32_t& px : solid) px |= 0xFF000000u;
        picture.opaque = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
        if (picture.opaque) SDL_UpdateTexture(picture.opaque, nullptr, solid.data(), picture.width * 4);
    }
    ApplyFilter(picture);
    return true;
}

void Painter::Refresh(Picture& picture, const SDL_Rect& rect) {
    if (!picture.texture) return;
    const std::uint32_t* from = &picture.pixels[static_cast<std::size_t>(rect.y) * picture.width + rect.x];
    SDL_UpdateTexture(picture.texture, &rect, from, picture.width * 4);
}

void Painter::Release(Picture& picture) {
    if (picture.texture) SDL_DestroyTexture(picture.texture);
    if (picture.opaque) SDL_DestroyTexture(picture.opaque);
    picture.texture = picture.opaque = nullptr;
}

SDL_Texture* Painter::Stage(const Picture& picture, const SDL_Rect& src, bool opaque, int kind) {
    if (src.w > stageW_ || src.h > stageH_ || src.x < 0 || src.y < 0 ||
        src.x + src.w > picture.width || src.y + src.h > picture.height)
        return nullptr;
    const std::uint32_t* from = &picture.pixels[static_cast<std::size_t>(src.y) * picture.width + src.x];
    int pitch = picture.width * 4;
    if (opaque && picture.seeThrough) {
        for (int y = 0; y < src.h; ++y) {
            const std::uint32_t* row = from + static_cast<std::size_t>(y) * picture.width;
            std::uint32_t* out = &scratch_[static_cast<std::size_t>(y) * src.w];
            for (int x = 0; x < src.w; ++x) out[x] = row[x] | 0xFF000000u;
        }
        from = scratch_.data();
        pitch = src.w * 4;
    }
    SDL_Rect to{0, 0, src.w, src.h};
    SDL_Texture* stage = stages_[kind];
    return SDL_UpdateTexture(stage, &to, from, pitch) == 0 ? stage : nullptr;
}

int Painter::Copy(const Picture& picture, const SDL_Rect& src, int x, int y, bool opaque, SDL_Color mod,
                  SDL_BlendMode blend) {
    if (!renderer_) return -1;
    SDL_Texture* texture = nullptr;
    SDL_Rect from = src;
    if (software_) {
        int kind = BlendIndex(blend) * 4 + ((mod.r & mod.g & mod.b) != 255 ? 2 : 0) + (mod.a != 255 ? 1 : 0);
        texture = Stage(picture, src, opaque, kind);
        from = SDL_Rect{0, 0, src.w, src.h};
    } else {
        texture = opaque && picture.opaque ? picture.opaque : picture.texture;
    }
    if (!texture) return -1;
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_Rect to{x, y, src.w, src.h};
    return SDL_RenderCopy(renderer_, texture, &from, &to) == 0 ? 0 : -1;
}

int Painter::CopyRotated(const Picture& picture, const SDL_Rect& src, int x, int y, double scale,
                         double angle, bool flip, bool opaque, SDL_Color mod, SDL_BlendMode blend) {
    if (!renderer_) return -1;
    // Unturned and unscaled, it is a plain copy on whole pixels.
    if (angle == 0.0 && scale == 1.0 && !flip)
        return Copy(picture, src, x - src.w / 2, y - src.h / 2, opaque, mod, blend);
    double width = src.w * scale, height = src.h * scale;
    if (!software_) {
        SDL_Texture* texture = opaque && picture.opaque ? picture.opaque : picture.texture;
        if (!texture) return -1;
        SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(texture, mod.a);
        SDL_SetTextureBlendMode(texture, blend);
        SDL_FRect to{static_cast<float>(x - width / 2.0), static_cast<float>(y - height / 2.0),
                     static_cast<float>(width), static_cast<float>(height)};
        double degrees = angle * 180.0 / std::numbers::pi;
        return SDL_RenderCopyExF(renderer_, texture, &src, &to, degrees, nullptr,
                                 flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0 ? 0 : -1;
    }
    // Software: two triangles from a staging texture, the modulation on the vertices (the
    // staging texture's own stays at 255, so its blit plan never changes).
    SDL_Texture* texture = Stage(picture, src, opaque, BlendIndex(blend) * 4);
    if (!texture) return -1;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, blend);
    float u0 = 0.0f, u1 = static_cast<float>(src.w) / static_cast<float>(stageW_);
    float v0 = 0.0f, v1 = static_cast<float>(src.h) / static_cast<float>(stageH_);
    if (flip) std::swap(u0, u1);
    double c = std::cos(angle), s = std::sin(angle);
    const double offsets[4][2] = {{-width / 2.0, -height / 2.0}, {width / 2.0, -height / 2.0},
                                  {width / 2.0, height / 2.0}, {-width / 2.0, height / 2.0}};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Six corners, the second triangle's copies of the shared diagonal moved by 1/1024 pixel:
    // the software renderer turns two triangles that exactly form an upright rectangle back
    // into a copy (with the modulation on the texture), and it places corners on whole
    // pixels, so the picture is the same.
    static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
    SDL_Vertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        int k = kCorners[i];
        // Clockwise on screen, where y grows downwards.
        double dx = offsets[k][0] * c - offsets[k][1] * s;
        double dy = offsets[k][0] * s + offsets[k][1] * c;
        vertices[i] = SDL_Vertex{SDL_FPoint{static_cast<float>(x + dx), static_cast<float>(y + dy)}, mod, uv[k]};
    }
    vertices[3].position.x += 1.0f / 1024.0f;
    vertices[4].position.x += 1.0f / 1024.0f;
    return SDL_RenderGeometry(renderer_, texture, vertices, 6, nullptr, 0) == 0 ? 0 : -1;
}

}  // namespace plat::detail
