// Puts pictures on the renderer's target with a colour modulation and a blend mode.
//
// A GPU renderer draws straight from each picture's texture. SDL's software renderer cannot:
// its copy re-plans the blit, and allocates, whenever a texture's blend mode or modulation
// switches on or off, and its rotated copy makes scratch surfaces on every call. So under the
// software renderer the pictures stay in memory, and each draw is copied into one of twelve
// staging textures, one per combination of blend mode, colour modulation on/off and alpha
// modulation on/off: each staging texture keeps its blit plan for good.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace plat::detail {

// A picture, 32-bit BGRA (SDL's ARGB8888 word), and its textures on a GPU renderer.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool seeThrough = false;          // some pixel is not fully opaque
    SDL_Texture* texture = nullptr;   // GPU only
    SDL_Texture* opaque = nullptr;    // GPU only, alpha forced to 255; null without see-through pixels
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

    // Readies a picture for drawing (its textures, or room to stage it). False on failure.
    bool Upload(Picture& picture);
    // After picture.pixels changed inside rect.
    void Refresh(Picture& picture, const SDL_Rect& rect);
    void Release(Picture& picture);

    // src drawn unscaled with its top-left at (x, y). opaque: the alpha channel is ignored.
    int Copy(const Picture& picture, const SDL_Rect& src, int x, int y, bool opaque, SDL_Color mod,
             SDL_BlendMode blend);
    // src centred on (x, y), scaled, turned by angle radians clockwise on screen.
    int CopyRotated(const Picture& picture, const SDL_Rect& src, int x, int y, double scale,
                    double angle, bool flip, bool opaque, SDL_Color mod, SDL_BlendMode blend);

private:
    SDL_Texture* Stage(const Picture& picture, const SDL_Rect& src, bool opaque, int kind);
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
