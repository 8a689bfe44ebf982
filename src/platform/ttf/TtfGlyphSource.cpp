/*
 * Renders glyphs with SDL_ttf from one or two faces opened on the same file and size: a fill, and
 * an outlined one when an edge is wanted. OpenGlyphSource hands out a source only after Open
 * succeeded, so the other methods can count on the fill face. Advance and kerning come from the
 * fill, while Measure and LineHeight take the edge face when there is one. Render joins both into
 * one ARGB image with its offset from the pen.
 */
#include "platform/ttf/TtfGlyphSource.h"

namespace plat::detail {

namespace {

// The outline's thickness in pixels; it also sets how far Render shifts the fill and the finished
// image.
constexpr int kEdge = 1;

}  // namespace

std::unique_ptr<GlyphSource> OpenGlyphSource(const char* file, int size, bool edge) {
    // SDL_ttf counts its initialisations, so it is started only when it is not yet running.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
    auto source = std::make_unique<TtfGlyphSource>();
    if (!source->Open(file, size, edge)) return nullptr;
    return source;
}

TtfGlyphSource::~TtfGlyphSource() {
    if (edge_) TTF_CloseFont(edge_);
    if (fill_) TTF_CloseFont(fill_);
}

bool TtfGlyphSource::Open(const char* file, int size, bool edge) {
    fill_ = TTF_OpenFont(file, size);
    if (!fill_) return false;
    if (edge) {
        edge_ = TTF_OpenFont(file, size);
        // The fill face stays open here; the destructor closes it.
        if (!edge_) return false;
        TTF_SetFontOutline(edge_, kEdge);
    }
    return true;
}

bool TtfGlyphSource::Provides(std::uint32_t ch) const { return fill_ && TTF_GlyphIsProvided32(fill_, ch) != 0; }

int TtfGlyphSource::Advance(std::uint32_t ch) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // The fill's own advance, so an edge does not spread the letters apart; 0 when the metrics
    // cannot be had.
    return TTF_GlyphMetrics32(fill_, ch, &minX, &maxX, &minY, &maxY, &advance) == 0 ? advance : 0;
}

int TtfGlyphSource::Kerning(std::uint32_t prev, std::uint32_t ch) {
    return TTF_GetFontKerningSizeGlyphs32(fill_, prev, ch);
}

bool TtfGlyphSource::Measure(std::uint32_t ch, int& width, int& height) {
    // A string of one UTF-16 unit and its end. A character from 0x10000 up would need two units,
    // so it is refused.
    const Uint16 text[2] = {static_cast<Uint16>(ch), 0};
    return ch < 0x10000 && TTF_SizeUNICODE(edge_ ? edge_ : fill_, text, &width, &height) == 0;
}

int TtfGlyphSource::LineHeight() { return TTF_FontHeight(edge_ ? edge_ : fill_); }

// The edge face in black with the fill on top, so one copy of the glyph draws both and the
// colour modulation tints only the fill.
bool TtfGlyphSource::Render(std::uint32_t ch, GlyphImage& out) {
    // A space has no ink to draw; false tells the caller there is no image.
    if (ch == ' ' || !Provides(ch)) return false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(fill_, ch, &minX, &maxX, &minY, &maxY, &advance);
    SDL_Surface* fill = TTF_RenderGlyph32_Blended(fill_, ch, SDL_Color{255, 255, 255, 255});
    if (!fill) return false;
    SDL_Surface* shown = fill;
    if (edge_) {
        SDL_Surface* edge = TTF_RenderGlyph32_Blended(edge_, ch, SDL_Color{0, 0, 0, 255});
        // If the edge cannot be rendered, the glyph is still shown with its fill alone.
        if (edge) {
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            // The outline adds kEdge pixels on each side, so the fill goes that far in from the
            // edge image's corner.
            SDL_Rect at{kEdge, kEdge, fill->w, fill->h};
            SDL_BlitSurface(fill, nullptr, edge, &at);
            shown = edge;
        }
    }
    // The rendered glyph starts at the pen, or left of it when its ink overhangs.
    out.offsetX = (minX < 0 ? minX : 0) - (shown != fill ? kEdge : 0);
    // With an edge and minX of -2 the offsets are -3 and -1; without one they are -2 and 0.
    out.offsetY = shown != fill ? -kEdge : 0;
    // The copy below reads whole 32-bit pixels, so any other format is converted first.
    SDL_Surface* argb = shown->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? shown
                            : SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_ARGB8888, 0);
    bool ok = argb != nullptr;
    if (ok) {
        out.width = argb->w;
        out.height = argb->h;
        out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
        SDL_LockSurface(argb);
        for (int y = 0; y < out.height; ++y) {
            // Rows are found by pitch, which may be more than width times 4, while the output is
            // packed without gaps.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                                     static_cast<std::size_t>(y) * argb->pitch);
            std::copy(row, row + out.width, &out.argb[static_cast<std::size_t>(y) * out.width]);
        }
        SDL_UnlockSurface(argb);
        // Only a converted copy is freed here; otherwise argb is shown itself, which is freed
        // below.
        if (argb != shown) SDL_FreeSurface(argb);
    }
    if (shown != fill) SDL_FreeSurface(shown);
    SDL_FreeSurface(fill);
    return ok;
}

}  // namespace plat::detail
