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
    // SDL plans (and allocates) a blit the first time a texture is copied: plan all twelve
    // now rather than in the middle of a match.
    for (int kind = 0; kind < kStages; ++kind) {
        static const SDL_BlendMode kBlends[3] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
        Uint8 colour = (kind & 2) ? 254 : 255, alpha = (kind & 1) ? 254 : 255;
        SDL_SetTextureColorMod(stages_[kind], colour, colour, colour);
        SDL_SetTextureAlphaMod(stages_[kind], alpha);
        SDL_SetTextureBlendMode(stages_[kind], kBlends[kind / 4]);
        Plan(stages_[kind]);
    }
    SDL_RenderFlush(renderer_);
    return true;
}

void Painter::Plan(SDL_Texture* texture) {
    SDL_Rect pixel{0, 0, 1, 1};
    SDL_RenderCopy(renderer_, texture, &pixel, &pixel);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &pixel);
}

bool Painter::Upload(Picture& picture, Use use) {
    picture.seeThrough = false;
    for (std::uint32_t px : picture.pixels)
        if ((px >> 24) != 0xFF) {
            picture.seeThrough = true;
            break;
        }
    if (!renderer_) return false;
    picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        picture.width, picture.height);
    if (!picture.texture) return false;
    SDL_UpdateTexture(picture.texture, nullptr, picture.pixels.data(), picture.width * 4);
    if (software_) {
        picture.homeKind = picture.seeThrough ? 4 : 0;
        SDL_SetTextureBlendMode(picture.texture, picture.seeThrough ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        Plan(picture.texture);
        SDL_RenderFlush(renderer_);
        return true;
    }
    if (use == Use::Image) picture.pixels = {};  // the texture holds them now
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

// Drawing a see-through picture opaque needs its alpha forced to 255. The game never draws
// one so, and a twin for every such picture would be a third of start-up's textures, so the
// twin is made on the first such draw, on the GPU from the picture's own texture: cleared to
// opaque black, then the picture's colour copied in over it, its alpha left out.
SDL_Texture* Painter::TextureFor(Picture& picture, bool opaque) {
    if (!opaque || !picture.seeThrough || !picture.texture) return picture.texture;
    if (picture.opaque) return picture.opaque;
    SDL_Texture* twin = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          picture.width, picture.height);
    if (!twin) return nullptr;
    static const SDL_BlendMode kColourOnly = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 r, g, b, a;
    SDL_BlendMode drawBlend;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    bool made = SDL_SetRenderTarget(renderer_, twin) == 0;
    if (made) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture.texture, 255);
        made = SDL_SetTextureBlendMode(picture.texture, kColourOnly) == 0 &&
               SDL_RenderCopy(renderer_, picture.texture, nullptr, nullptr) == 0;
        SDL_SetRenderTarget(renderer_, target);
    }
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    if (!made) {
        SDL_DestroyTexture(twin);
        return nullptr;
    }
    picture.opaque = twin;
    ApplyFilter(picture);
    return twin;
}

int Painter::Copy(Picture& picture, const SDL_Rect& src, int x, int y, bool opaque, SDL_Color mod,
                  SDL_BlendMode blend) {
    if (!renderer_) return -1;
    SDL_Texture* texture = nullptr;
    SDL_Rect from = src;
    if (software_) {
        // On a picture with no see-through pixel, unmodulated blending is a plain copy.
        if (!picture.seeThrough) {
            opaque = false;
            if (blend == SDL_BLENDMODE_BLEND && mod.a == 255) blend = SDL_BLENDMODE_NONE;
        }
        int kind = BlendIndex(blend) * 4 + ((mod.r & mod.g & mod.b) != 255 ? 2 : 0) + (mod.a != 255 ? 1 : 0);
        if (kind == picture.homeKind && !opaque && picture.texture) {
            texture = picture.texture;
        } else {
            texture = Stage(picture, src, opaque, kind);
            from = SDL_Rect{0, 0, src.w, src.h};
        }
    } else {
        texture = TextureFor(picture, opaque);
    }
    if (!texture) return -1;
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_Rect to{x, y, src.w, src.h};
    return SDL_RenderCopy(renderer_, texture, &from, &to) == 0 ? 0 : -1;
}

int Painter::CopyRotated(Picture& picture, const SDL_Rect& src, int x, int y, double scale,
                         double angle, bool flip, bool opaque, SDL_Color mod, SDL_BlendMode blend) {
    if (!renderer_) return -1;
    // Unturned and unscaled, it is a plain copy on whole pixels.
    if (angle == 0.0 && scale == 1.0 && !flip)
        return Copy(picture, src, x - src.w / 2, y - src.h / 2, opaque, mod, blend);
    double width = src.w * scale, height = src.h * scale;
    if (!software_) {
        SDL_Texture* texture = TextureFor(picture, opaque);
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
    if (!picture.seeThrough) {
        opaque = false;
        if (blend == SDL_BLENDMODE_BLEND && mod.a == 255) blend = SDL_BLENDMODE_NONE;
    }
    // The triangles take the texture's blend mode and leave its modulation at 255, so the
    // picture's own texture serves when the blend mode is its home one.
    SDL_Texture* texture = nullptr;
    SDL_Rect from = src;
    int texW = picture.width, texH = picture.height;
    if (BlendIndex(blend) * 4 == picture.homeKind && !opaque && picture.texture) {
        texture = picture.texture;
    } else {
        texture = Stage(picture, src, opaque, BlendIndex(blend) * 4);
        from = SDL_Rect{0, 0, src.w, src.h};
        texW = stageW_;
        texH = stageH_;
    }
    if (!texture) return -1;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, blend);
    float u0 = static_cast<float>(from.x) / static_cast<float>(texW);
    float u1 = static_cast<float>(from.x + from.w) / static_cast<float>(texW);
    float v0 = static_cast<float>(from.y) / static_cast<float>(texH);
    float v1 = static_cast<float>(from.y + from.h) / static_cast<float>(texH);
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
