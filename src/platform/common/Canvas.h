// The drawing shared by both back ends: images, strips, boxes and text through one
// SDL_Renderer, with the game's blend mode and brightness applied to every draw.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/common/GlyphFont.h"
#include "platform/common/Painter.h"
#include "platform/common/PngPrefetch.h"

namespace plat::detail {

class Canvas {
public:
    static Canvas& Get();

    // The back end hands over its renderer once it exists (and null before it destroys it).
    void Attach(SDL_Renderer* renderer);
    SDL_Renderer* Renderer() const { return painter_.Renderer(); }
    void SetLinear(bool on);
    // Off: every draw is checked and answered as usual but leaves no pixels (long soaks).
    void SetPainting(bool on) { painting_ = on; }
    bool Painting() const { return painting_; }
    // Whether any drawing has been asked for yet, whether or not its picture loaded.
    bool HasDrawn() const { return drawn_; }

    // The files the next LoadImage and LoadStrip calls will name, decoded ahead on every core.
    void PrepareImages(const char* const* paths, int count);
    Handle LoadImage(const char* path);
    int LoadStrip(const char* path, int total, int cols, int rows, int cellW, int cellH, Handle* out);
    int DrawImage(int x, int y, Handle image, bool trans);
    int DrawRotated(int x, int y, double scale, double angle, Handle image, bool trans, bool flip);
    int DrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled);
    int SetBlend(Blend mode, int param);
    int SetBright(int r, int g, int b);

    Handle CreateFont(const char* face, int size, int type);
    int DrawText(int x, int y, const char* utf8, std::uint32_t colour, Handle font);
    int TextWidth(const char* utf8, Handle font);
    GlyphFont* Font(Handle font);
    // The file the fonts are made from (looked up once).
    const std::string& FontFile(const char* face);

    // Forgets every image and font (the back end is closing its renderer).
    void Release();

private:
    struct Image {
        int picture = 0;
        SDL_Rect src{};
    };
    struct Modulation {
        SDL_Color colour{};
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    };

    int AddPicture(const char* path, int stageW, int stageH);
    const Image* Find(Handle image) const;
    Modulation ForImage(bool trans) const;

    Painter painter_;
    bool painting_ = true;
    bool drawn_ = false;
    Blend blend_ = Blend::None;
    int param_ = 255;
    int brightR_ = 255, brightG_ = 255, brightB_ = 255;
    std::vector<Picture> pictures_;
    std::vector<Image> images_;
    std::vector<std::unique_ptr<GlyphFont>> fonts_;
    PngPrefetch prefetch_;
    bool fontLooked_ = false;
    std::string fontFile_;
};

}  // namespace plat::detail
