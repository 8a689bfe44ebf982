#include "platform/common/GlyphFont.h"

#include <algorithm>

#include "platform/common/Utf8.h"

namespace plat::detail {

const char* const kGameCharacters = "0123456789点連秒.-結果勝者:右左引き分け";

namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 1;  // keeps neighbours out of bilinear sampling
constexpr int kEdge = 1;

}  // namespace

GlyphFont::~GlyphFont() {
    if (painter_)
        for (Picture& page : pages_) painter_->Release(page);
    if (edge_) TTF_CloseFont(edge_);
    if (fill_) TTF_CloseFont(fill_);
}

bool GlyphFont::Open(Painter& painter, const char* file, int size, bool edge) {
    painter_ = &painter;
    fill_ = TTF_OpenFont(file, size);
    if (!fill_) return false;
    if (edge) {
        edge_ = TTF_OpenFont(file, size);
        if (!edge_) return false;
        TTF_SetFontOutline(edge_, kEdge);
    }
    bmpIndex_.assign(0x10000, 0);
    glyphs_.reserve(256);
    firstPageHeight_ = FirstPageHeight(kGameCharacters);
    Prepare(kGameCharacters);
    return true;
}

// The first page is only as tall as the game's characters need, packed as Place packs
// them, and one row more for characters met later: a full page of the largest font is 4 MB
// of pixels and as much again of texture, and making it was a good part of start-up.
int GlyphFont::FirstPageHeight(const char* utf8) const {
    TTF_Font* shown = edge_ ? edge_ : fill_;
    std::vector<std::uint32_t> seen;
    int penX = 0, penY = 0, rowHeight = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        if (ch == ' ' || ch >= 0x10000 || !TTF_GlyphIsProvided32(fill_, ch)) continue;
        if (std::find(seen.begin(), seen.end(), ch) != seen.end()) continue;
        seen.push_back(ch);
        // The size the rendering of this one character will have.
        const Uint16 text[2] = {static_cast<Uint16>(ch), 0};
        int w = 0, h = 0;
        if (TTF_SizeUNICODE(shown, text, &w, &h) != 0) return kPageSize;
        if (penX + w + kPadding > kPageSize) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        penX += w + kPadding;
        if (h + kPadding > rowHeight) rowHeight = h + kPadding;
    }
    int height = penY + rowHeight + TTF_FontHeight(shown) + kPadding;
    return height < kPageSize ? height : kPageSize;
}

void GlyphFont::Prepare(const char* utf8) {
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) Find(ch);
}

bool GlyphFont::Provides(std::uint32_t ch) const {
    return fill_ && TTF_GlyphIsProvided32(fill_, ch) != 0;
}

void GlyphFont::ApplyFilter() {
    for (Picture& page : pages_) painter_->ApplyFilter(page);
}

const GlyphFont::Glyph& GlyphFont::Find(std::uint32_t ch) {
    if (ch < 0x10000) {
        std::uint16_t at = bmpIndex_[ch];
        if (at) return glyphs_[at - 1];
    } else {
        for (const Glyph& g : glyphs_)
            if (g.ch == ch) return g;
    }
    return glyphs_[Add(ch)];
}

// Renders one character on its first use: the edge face in black with the fill on top,
// so one copy of the glyph draws both and the colour modulation tints only the fill.
int GlyphFont::Add(std::uint32_t ch) {
    Glyph glyph;
    glyph.ch = ch;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(fill_, ch, &minX, &maxX, &minY, &maxY, &advance) == 0)
        glyph.advance = advance;
    if (ch != ' ' && TTF_GlyphIsProvided32(fill_, ch)) {
        SDL_Surface* fill = TTF_RenderGlyph32_Blended(fill_, ch, SDL_Color{255, 255, 255, 255});
        SDL_Surface* shown = fill;
        if (fill && edge_) {
            SDL_Surface* edge = TTF_RenderGlyph32_Blended(edge_, ch, SDL_Color{0, 0, 0, 255});
            if (edge) {
                SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
                SDL_Rect at{kEdge, kEdge, fill->w, fill->h};
                SDL_BlitSurface(fill, nullptr, edge, &at);
                shown = edge;
            }
        }
        // The rendered glyph starts at the pen, or left of it when its ink overhangs.
        glyph.offsetX = (minX < 0 ? minX : 0) - (shown != fill ? kEdge : 0);
        glyph.offsetY = shown != fill ? -kEdge : 0;
        if (shown && !Place(shown, glyph)) glyph.page = -1;
        if (shown != fill) SDL_FreeSurface(shown);
        if (fill) SDL_FreeSurface(fill);
    }
    glyphs_.push_back(glyph);
    int index = static_cast<int>(glyphs_.size()) - 1;
    if (ch < 0x10000 && index < 0xFFFF) bmpIndex_[ch] = static_cast<std::uint16_t>(index + 1);
    return index;
}

// Shelf packing: glyphs fill a row left to right; a new page when the last one is full.
bool GlyphFont::Place(SDL_Surface* surface, Glyph& glyph) {
    int w = surface->w, h = surface->h;
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    if (!pages_.empty() && penX_ + w + kPadding > kPageSize) {
        penX_ = 0;
        penY_ += rowHeight_;
        rowHeight_ = 0;
    }
    if (pages_.empty() || penY_ + h + kPadding > pages_.back().height) {
        Picture page;
        page.width = kPageSize;
        page.height = pages_.empty() && firstPageHeight_ > 0 ? firstPageHeight_ : kPageSize;
        if (h + kPadding > page.height) page.height = kPageSize;
        page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 0);
        if (!painter_->Upload(page, Painter::Use::GlyphPage)) return false;
        pages_.push_back(std::move(page));
        penX_ = penY_ = rowHeight_ = 0;
    }
    if (!painter_->Reserve(w, h)) return false;
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    Picture& page = pages_.back();
    glyph.page = static_cast<int>(pages_.size()) - 1;
    glyph.src = SDL_Rect{penX_, penY_, w, h};
    SDL_LockSurface(argb);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                                 static_cast<std::size_t>(y) * argb->pitch);
        std::copy(row, row + w, &page.pixels[static_cast<std::size_t>(penY_ + y) * kPageSize + penX_]);
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
    page.seeThrough = true;
    painter_->Refresh(page, glyph.src);
    penX_ += w + kPadding;
    if (h + kPadding > rowHeight_) rowHeight_ = h + kPadding;
    return true;
}

void GlyphFont::Draw(int x, int y, const char* utf8, SDL_Color mod, SDL_BlendMode blend) {
    if (!fill_) return;
    int penX = x;
    std::uint32_t prev = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        if (prev) penX += TTF_GetFontKerningSizeGlyphs32(fill_, prev, ch);
        const Glyph& glyph = Find(ch);
        if (glyph.page >= 0) {
            painter_->Copy(pages_[glyph.page], glyph.src, penX + glyph.offsetX, y + glyph.offsetY, false,
                           mod, blend);
        }
        penX += glyph.advance;
        prev = ch;
    }
}

int GlyphFont::Width(const char* utf8) {
    if (!fill_) return 0;
    int width = 0;
    std::uint32_t prev = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        if (prev) width += TTF_GetFontKerningSizeGlyphs32(fill_, prev, ch);
        width += Find(ch).advance;
        prev = ch;
    }
    return width;
}

}  // namespace plat::detail

