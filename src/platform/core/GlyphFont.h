// One of the game's fonts: each character is rendered once into a page of glyphs, a
// see-through picture of the canvas, and text is drawn from there, so drawing text each
// frame allocates nothing and renders nothing. No SDL: the glyphs come from a GlyphSource.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GlyphSource.h"
#include "platform/core/Sprite.h"

namespace plat::detail {

// Every character the game's texts use, rendered when the font is made.
extern const char* const kGameCharacters;

// Where the pages live and how a glyph is drawn from them: the canvas.
class GlyphPages {
public:
    virtual ~GlyphPages() = default;
    // A new blank see-through picture; -1 on failure.
    virtual int AddPage(int width, int height) = 0;
    // Writes r.w × r.h 0xAARRGGBB words at r on the page; false when they do not fit.
    virtual bool PutGlyph(int picture, Rect r, const std::uint32_t* argb) = 0;
    virtual void DrawGlyph(int picture, Rect src, int x, int y) = 0;
};

class GlyphFont {
public:
    bool Open(GlyphPages& pages, std::unique_ptr<GlyphSource> source);
    // Renders the characters of utf8 that are not yet on a page.
    void Prepare(const char* utf8);
    void Draw(int x, int y, const char* utf8);
    // Advances with kerning, exactly as Draw moves its pen.
    int Width(const char* utf8);
    bool Provides(std::uint32_t ch) const;

private:
    struct Glyph {
        int page = -1;  // the canvas picture; -1: nothing to draw
        Rect src;
        int offsetX = 0;  // from the pen to the left of src
        int offsetY = 0;  // from the top of the line to the top of src
        int advance = 0;
        std::uint32_t ch = 0;
    };

    const Glyph& Find(std::uint32_t ch);
    int Add(std::uint32_t ch);
    bool Place(const GlyphImage& image, Glyph& glyph);
    int FirstPageHeight(const char* utf8) const;

    GlyphPages* pages_ = nullptr;
    std::unique_ptr<GlyphSource> source_;
    int page_ = -1;  // the page being filled
    int pageHeight_ = 0;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    int firstPageHeight_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<std::uint16_t> bmpIndex_;  // character → 1 + index in glyphs_, 0 when absent
    GlyphImage image_;  // the character being added
};

}  // namespace plat::detail
