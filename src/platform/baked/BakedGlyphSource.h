// Glyphs baked at build time from the desktop's own rendering (zorble-glyphs), for the browser.
#pragma once
#include "platform/core/GlyphBook.h"
#include "platform/core/GlyphSource.h"

namespace plat::detail {

class BakedGlyphSource : public GlyphSource {
public:
    BakedGlyphSource(const GlyphBook& book, int font) : book_(book), font_(font) {}

    bool Provides(std::uint32_t ch) const override;
    int Advance(std::uint32_t ch) override;
    int Kerning(std::uint32_t prev, std::uint32_t ch) override;
    bool Render(std::uint32_t ch, GlyphImage& out) override;
    bool Measure(std::uint32_t ch, int& width, int& height) override;
    int LineHeight() override;

private:
    const GlyphBook& book_;
    int font_;
};

}  // namespace plat::detail
