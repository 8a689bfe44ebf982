// One of the game's fonts: SDL_ttf renders each character once into an atlas texture, and
// text is drawn from there, so drawing text each frame allocates nothing and uploads nothing.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <vector>

#include "platform/common/Painter.h"

namespace plat::detail {

// Every character the game's texts use, rendered when the font is made.
extern const char* const kGameCharacters;

class GlyphFont {
public:
    GlyphFont() = default;
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;
    ~GlyphFont();

    // edge: a 1-pixel black edge drawn under every glyph.
    bool Open(Painter& painter, const char* file, int size, bool edge);
    // Renders the characters of utf8 that are not yet in the atlas.
    void Prepare(const char* utf8);
    void Draw(int x, int y, const char* utf8, SDL_Color mod, SDL_BlendMode blend);
    // Advances with kerning, exactly as Draw moves its pen.
    int Width(const char* utf8);
    bool Provides(std::uint32_t ch) const;
    void ApplyFilter();

private:
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space, or a character the face lacks)
        SDL_Rect src{};
        int offsetX = 0;  // from the pen to the left of src
        int offsetY = 0;  // from the top of the line to the top of src
        int advance = 0;
        std::uint32_t ch = 0;
    };

    const Glyph& Find(std::uint32_t ch);
    int Add(std::uint32_t ch);
    bool Place(SDL_Surface* surface, Glyph& glyph);
    int FirstPageHeight(const char* utf8) const;

    Painter* painter_ = nullptr;
    TTF_Font* fill_ = nullptr;
    TTF_Font* edge_ = nullptr;  // the same face with an outline; null without an edge
    std::vector<Picture> pages_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    int firstPageHeight_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<std::uint16_t> bmpIndex_;  // character → 1 + index in glyphs_, 0 when absent
};

}  // namespace plat::detail
