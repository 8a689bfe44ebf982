#include "platform/common/Canvas.h"

#include <cmath>

#include "platform/Files.h"
#include "platform/common/FontFace.h"
#include "platform/common/PngCodec.h"
#include "platform/common/TexturedQuad.h"

namespace plat::detail {

namespace {

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
Uint8 Scale(int v, int by) { return static_cast<Uint8>(v * by / 255); }

}  // namespace

Canvas& Canvas::Get() {
    static Canvas canvas;
    return canvas;
}

void Canvas::Attach(SDL_Renderer* renderer) { renderer_ = renderer; }

void Canvas::SetLinear(bool on) {
    linear_ = on;
    SDL_ScaleMode mode = on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    for (Picture& p : pictures_) {
        SDL_SetTextureScaleMode(p.texture, mode);
        if (p.opaque) SDL_SetTextureScaleMode(p.opaque, mode);
    }
    for (auto& font : fonts_) font->SetLinear(on);
}

// Decodes the file once and uploads it; a picture with see-through pixels gets a second,
// opaque copy for the draws that ignore its alpha channel.
int Canvas::AddPicture(const char* path) {
    if (!renderer_) return -1;
    std::vector<unsigned char> bytes;
    Pixels pixels;
    if (!ReadWholeFile(path, bytes) || !DecodePng(bytes, pixels)) return -1;
    Picture picture;
    picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC,
                                        pixels.width, pixels.height);
    if (!picture.texture) return -1;
    SDL_UpdateTexture(picture.texture, nullptr, pixels.data.data(), pixels.width * 4);
    bool seeThrough = false;
    for (std::uint32_t& px : pixels.data) {
        if ((px >> 24) != 0xFF) seeThrough = true;
        px |= 0xFF000000u;  // BGRA32 reads as one ARGB word
    }
    if (seeThrough) {
        picture.opaque = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGRA32,
                                           SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
        if (picture.opaque)
            SDL_UpdateTexture(picture.opaque, nullptr, pixels.data.data(), pixels.width * 4);
    }
    SDL_ScaleMode mode = linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_SetTextureScaleMode(picture.texture, mode);
    if (picture.opaque) SDL_SetTextureScaleMode(picture.opaque, mode);
    pictures_.push_back(picture);
    return static_cast<int>(pictures_.size()) - 1;
}

Handle Canvas::LoadImage(const char* path) {
    int picture = AddPicture(path);
    if (picture < 0) return kNoHandle;
    int w = 0, h = 0;
    SDL_QueryTexture(pictures_[picture].texture, nullptr, nullptr, &w, &h);
    images_.push_back(Image{picture, SDL_Rect{0, 0, w, h}});
    return static_cast<Handle>(images_.size()) - 1;
}

int Canvas::LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH,
                      Handle* out) {
    for (int k = 0; k < total; ++k) out[k] = kNoHandle;
    if (total <= 0 || cols <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0 || total > cols * rows)
        return -1;
    int picture = AddPicture(path);
    if (picture < 0) return -1;
    int w = 0, h = 0;
    SDL_QueryTexture(pictures_[picture].texture, nullptr, nullptr, &w, &h);
    if (cols * cellW > w || rows * cellH > h) return -1;  // too small to hold every cell
    for (int k = 0; k < total; ++k) {
        images_.push_back(Image{picture, SDL_Rect{(k % cols) * cellW, (k / cols) * cellH, cellW, cellH}});
        out[k] = static_cast<Handle>(images_.size()) - 1;
    }
    return 0;
}

const Canvas::Image* Canvas::Find(Handle image) const {
    if (!renderer_ || image < 0 || image >= static_cast<Handle>(images_.size())) return nullptr;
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
            mod.blend = SDL_BLENDMODE_BLEND;
            mod.colour.a = static_cast<Uint8>(param_);
            break;
        case Blend::Add:
            mod.blend = SDL_BLENDMODE_ADD;
            mod.colour.r = Scale(brightR_, param_);
            mod.colour.g = Scale(brightG_, param_);
            mod.colour.b = Scale(brightB_, param_);
            break;
    }
    return mod;
}

SDL_Texture* Canvas::Prepare(const Image& image, bool trans, Modulation& mod) {
    const Picture& picture = pictures_[image.picture];
    SDL_Texture* texture = !trans && picture.opaque ? picture.opaque : picture.texture;
    mod = ForImage(trans);
    SDL_SetTextureBlendMode(texture, mod.blend);
    return texture;
}

int Canvas::DrawImage(int x, int y, Handle handle, bool trans) {
    const Image* image = Find(handle);
    if (!image) return -1;
    Modulation mod;
    SDL_Texture* texture = Prepare(*image, trans, mod);
    return DrawTexturedRect(renderer_, texture, image->src, x, y, mod.colour);
}

int Canvas::DrawRotated(int x, int y, double scale, double angle, Handle handle, bool trans,
                        bool flip) {
    const Image* image = Find(handle);
    if (!image) return -1;
    Modulation mod;
    SDL_Texture* texture = Prepare(*image, trans, mod);
    double halfW = image->src.w * scale / 2.0;
    double halfH = image->src.h * scale / 2.0;
    double c = std::cos(angle), s = std::sin(angle);
    const double offsets[4][2] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
    SDL_FPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        // Clockwise on screen, where y grows downwards.
        double dx = offsets[i][0] * c - offsets[i][1] * s;
        double dy = offsets[i][0] * s + offsets[i][1] * c;
        corners[i] = SDL_FPoint{static_cast<float>(x + dx), static_cast<float>(y + dy)};
    }
    return DrawTexturedQuad(renderer_, texture, image->src, corners, mod.colour, flip);
}

int Canvas::DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
    if (!renderer_) return -1;
    if (x2 <= x1 || y2 <= y1) return 0;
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
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(r), static_cast<Uint8>(g),
                           static_cast<Uint8>(b), static_cast<Uint8>(a));
    SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};  // right and bottom edges left out
    int result = filled ? SDL_RenderFillRect(renderer_, &rect) : SDL_RenderDrawRect(renderer_, &rect);
    return result == 0 ? 0 : -1;
}

int Canvas::SetBlend(Blend mode, int param) {
    blend_ = mode;
    param_ = Clamp255(param);
    return 0;
}

int Canvas::SetBright(int r, int g, int b) {
    brightR_ = Clamp255(r);
    brightG_ = Clamp255(g);
    brightB_ = Clamp255(b);
    return 0;
}

const std::string& Canvas::FontFile(const char* face) {
    if (!fontLooked_) {
        fontFile_ = FindFontFile(face);
        fontLooked_ = true;
    }
    return fontFile_;
}

Handle Canvas::CreateFont(const char* face, int size, int type) {
    if (!renderer_) return kNoHandle;
    const std::string& file = FontFile(face);
    if (file.empty()) return kNoHandle;
    auto font = std::make_unique<GlyphFont>();
    if (!font->Open(renderer_, file.c_str(), size > 0 ? size : 16, type > 0 && (type & 1) != 0, linear_))
        return kNoHandle;
    fonts_.push_back(std::move(font));
    return static_cast<Handle>(fonts_.size()) - 1;
}

GlyphFont* Canvas::Font(Handle font) {
    if (!renderer_ || font < 0 || font >= static_cast<Handle>(fonts_.size())) return nullptr;
    return fonts_[font].get();
}

int Canvas::DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle handle) {
    GlyphFont* font = Font(handle);
    if (!font || !utf8) return -1;
    Modulation mod = ForImage(true);
    int r = static_cast<int>((colour >> 16) & 255), g = static_cast<int>((colour >> 8) & 255),
        b = static_cast<int>(colour & 255);
    mod.colour.r = Scale(r, mod.colour.r);
    mod.colour.g = Scale(g, mod.colour.g);
    mod.colour.b = Scale(b, mod.colour.b);
    font->Draw(x, y, utf8, mod.colour, mod.blend);
    return 0;
}

int Canvas::TextWidth(const char* utf8, Handle handle) {
    GlyphFont* font = Font(handle);
    return font && utf8 ? font->Width(utf8) : 0;
}

void Canvas::Release() {
    fonts_.clear();
    for (Picture& p : pictures_) {
        SDL_DestroyTexture(p.texture);
        if (p.opaque) SDL_DestroyTexture(p.opaque);
    }
    pictures_.clear();
    images_.clear();
    renderer_ = nullptr;
}

}  // namespace plat::detail
