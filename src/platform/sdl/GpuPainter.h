// The canvas's draws on a real GPU: each picture one texture, drawn with SDL's colour
// modulation and blend modes, each draw as soon as it is made.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/core/Painter.h"

namespace plat::detail {

class GpuPainter : public Painter {
public:
    explicit GpuPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
    GpuPainter(const GpuPainter&) = delete;
    GpuPainter& operator=(const GpuPainter&) = delete;
    ~GpuPainter() override { ReleaseAll(); }

    bool Upload(int picture, const Sprite& sprite) override;
    bool ReadsPictures() const override { return false; }
    void Refresh(int picture, const Sprite& sprite, Rect r) override;
    int Draw(int picture, Rect src, int x, int y, Ink ink) override;
    int DrawTurned(int picture, Rect src, int cx, int cy, double scale, double angle, bool flip, Ink ink) override;
    int Fill(Rect r, std::uint32_t rgb, Ink ink) override;
    void Clear() override;
    void SetLinear(bool on) override;
    std::uint32_t PixelAt(int x, int y) override;
    void Flush() override {}

private:
    struct Textures {
        int width = 0, height = 0;
        bool seeThrough = false;
        SDL_Texture* texture = nullptr;
        SDL_Texture* opaque = nullptr;  // alpha forced to 255, made on its first opaque draw
    };

    // The texture to draw: the opaque twin when a see-through picture is drawn opaque.
    SDL_Texture* TextureFor(Textures& t, bool opaque);
    SDL_Texture* Ready(int picture, Ink ink);
    void ReleaseAll();
    void ApplyFilter(const Textures& t) const;

    SDL_Renderer* renderer_;
    bool linear_ = false;
    std::vector<Textures> textures_;
};

}  // namespace plat::detail
