// Puts pictures on the renderer's target with a colour modulation and a blend mode.
//
// A GPU renderer draws straight from each picture's texture. SDL's software renderer cannot
// always: its copy re-plans the blit, and allocates, whenever a texture's blend mode or
// modulation switches on or off, and its rotated copy makes scratch surfaces on every call.
// So under the software renderer each picture's texture is drawn directly only in its home
// kind (plain, or alpha-blended when it has see-through pixels, unmodulated), planned when it
// is loaded; any other draw is copied from the picture's pixels into one of twelve staging
// textures, one per combination of blend mode, colour modulation on/off and alpha modulation
// on/off, each of which keeps its blit plan for good.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace plat::detail {

// A picture, 32-bit BGRA (SDL's ARGB8888 word), and its textures on a GPU renderer.
struct Picture {
    int width = 0;
    int height = 0;
    // Kept only where drawing still reads them: every picture under the software renderer
    // (staging), and glyph pages (refreshed as characters are added). A GPU renderer's
    // image lives in its textures alone.
    std::vector<std::uint32_t> pixels;
    bool seeThrough = false;          // some pixel is not fully opaque
    SDL_Texture* texture = nullptr;
    SDL_Texture* opaque = nullptr;    // GPU only, alpha forced to 255, made on its first opaque draw
    int homeKind = 0;                 // software only: the one kind its own texture is drawn in
};

class Painter {
public:
    Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    void Attach(SDL_Renderer* renderer);
    SDL_Renderer* Renderer() const { return renderer_; }
    // Bilinear filtering for scaled and rotated drawing, for pictures uploaded from now on.
    void SetLinear(bool on);
    void ApplyFilter(Picture& picture) const;
    // Makes room to stage a region this large (software renderer only; may allocate, so
    // called when pictures are loaded). False when it cannot.
    bool Reserve(int width, int height);

    // What a picture is for: an image may be drawn opaque and never changes; a glyph page
    // is only drawn see-through and gains characters.
    enum class Use { Image, GlyphPage };
    // Readies a picture for drawing (its textures, or room to stage it). False on failure.
    bool Upload(Picture& picture, Use use);
    // After picture.pixels changed inside rect.
    void Refresh(Picture& picture, const SDL_Rect& rect);
    void Release(Picture& picture);

    // src drawn unscaled with its top-left at (x, y). opaque: the alpha channel is ignored.
    int Copy(Picture& picture, const SDL_Rect& src, int x, int y, bool opaque, SDL_Color mod,
             SDL_BlendMode blend);
    // src centred on (x, y), scaled, turned by angle radians clockwise on screen.
    int CopyRotated(Picture& picture, const SDL_Rect& src, int x, int y, double scale,
                    double angle, bool flip, bool opaque, SDL_Color mod, SDL_BlendMode blend);

private:
    // GPU: the texture to draw, the opaque twin when a see-through picture is drawn opaque.
    SDL_Texture* TextureFor(Picture& picture, bool opaque);
    SDL_Texture* Stage(const Picture& picture, const SDL_Rect& src, bool opaque, int kind);
    // Has SDL plan the blit of texture in its present kind, leaving the picture black.
    void Plan(SDL_Texture* texture);
    void ReleaseStaging();

    static constexpr int kStages = 12;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool linear_ = false;
    SDL_Texture* stages_[kStages] = {};
    int stageW_ = 0, stageH_ = 0;
    std::vector<std::uint32_t> scratch_;  // rows with their alpha forced, for opaque draws
};

}  // namespace plat::detail
