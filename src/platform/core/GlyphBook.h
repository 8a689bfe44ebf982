// The game's fonts as the desktop makes them, for a back end with no font renderer of its own
// (the browser): each font's line height, advances, kerning and glyph pictures for the game's
// characters, baked at build time from the same font file, so text is as wide and looks the
// same as on the desktop. Each glyph's picture stays deflated until the font first draws it,
// so start-up unpacks only the few characters it shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::detail {

class GlyphBook {
public:
    struct Glyph {
        std::uint32_t ch = 0;
        std::int32_t advance = 0;
        std::int32_t provided = 1;  // the face has the character
        std::int32_t measuredWidth = -1, measuredHeight = -1;  // -1: the face cannot size it
        std::int32_t offsetX = 0, offsetY = 0;
        std::int32_t width = 0, height = 0;  // 0 × 0: nothing to draw
        // width × height pairs of grey and alpha, deflated: glyphs are white over black.
        std::vector<unsigned char> packed;
    };
    struct Kern {
        std::uint32_t first = 0, second = 0;
        std::int32_t amount = 0;
    };
    struct Font {
        std::int32_t size = 0;
        std::int32_t edge = 0;  // 1: drawn with a black edge
        std::int32_t lineHeight = 0;
        std::vector<Glyph> glyphs;
        std::vector<Kern> kerns;  // only the pairs that are not 0
    };

    // The largest glyph picture a book may hold, each way.
    static constexpr std::int32_t kMostSide = 1024;

    // Fills the glyph's size and packed picture from width × height 0xAARRGGBB words; false
    // (and nothing changed) when a pixel is not grey or the sizes do not fit.
    static bool Pack(int width, int height, const std::vector<std::uint32_t>& argb, Glyph& glyph);
    // The glyph's picture as 0xAARRGGBB words; false (and argb empty) when its bytes are
    // damaged. Reuses argb's room.
    static bool Unpack(const Glyph& glyph, std::vector<std::uint32_t>& argb);

    void Add(Font font) { fonts_.push_back(std::move(font)); }
    std::vector<unsigned char> Serialise() const;
    // False (and nothing kept) when the bytes are not a whole, sane book.
    bool Parse(const unsigned char* bytes, std::size_t size);

    // The font of that size and edge; -1 when the book has none.
    int Find(int size, bool edge) const;
    const Font* At(int font) const;
    // The character's glyph in the font, or null.
    const Glyph* GlyphOf(int font, std::uint32_t ch) const;
    int Kerning(int font, std::uint32_t prev, std::uint32_t ch) const;
    // Advances with kerning, as the desktop's text is measured; 0 for an unknown font.
    int Width(int font, const char* utf8) const;

private:
    std::vector<Font> fonts_;
};

}  // namespace plat::detail
