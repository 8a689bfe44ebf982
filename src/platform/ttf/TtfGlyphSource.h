// Glyphs rendered by SDL_ttf from a TrueType file, on the desktop.
#pragma once
#include <SDL_ttf.h>

#include "platform/core/GlyphSource.h"

namespace plat::detail {

class TtfGlyphSource : public GlyphSource {
public:
    TtfGlyphSource() = default;
    TtfGlyphSource(const TtfGlyphSource&) = delete;
    TtfGlyphSource& operator=(const TtfGlyphSource&) = delete;
    ~TtfGlyphSource() override;

    bool Open(const char* file, int size, bool edge);
    bool Provides(std::uint32_t ch) const override;
    int Advance(std::uint32_t ch) override;
    int Kerning(std::uint32_t prev, std::uint32_t ch) override;
    bool Render(std::uint32_t ch, GlyphImage& out) override;
    bool Measure(std::uint32_t ch, int& width, int& height) override;
    int LineHeight() override;

private:
    TTF_Font* fill_ = nullptr;
    TTF_Font* edge_ = nullptr;  // the same face with an outline; null without an edge
};

}  // namespace plat::detail
