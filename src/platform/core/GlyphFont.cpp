#include "platform/core/GlyphFont.h"

#include <algorithm>

#include "platform/core/Utf8.h"

namespace plat::detail {

const char* const kGameCharacters = "0123456789点連秒.-結果勝者:右左引き分け";

namespace {

constexpr int kPageSize = 1024;
// Pages after the first are this tall unless a glyph needs more: a glyph or two more is
// a few of the largest font's rows, and each page costs its pixels twice over.
constexpr int kLaterPageHeight = 256;
constexpr int kPadding = 1;  // keeps neighbours out of bilinear sampling

}  // namespace

bool GlyphFont::Open(GlyphPages& pages, std::unique_ptr<GlyphSource> source) {
    pages_ = &pages;
    source_ = std::move(source);
    if (!source_) return false;
    bmpIndex_.assign(0x10000, 0);
    glyphs_.reserve(256);
    firstPageHeight_ = FirstPageHeight(kGameCharacters);
    Prepare(kGameCharacters);
    return true;
}

// The first page is only as tall as the game's characters need, packed as Place packs
// them, and one row more for characters met later: a full page of the largest font is
// megabytes of pixels that start-up would make and mostly never use.
int GlyphFont::FirstPageHeight(const char* utf8) const {
    std::vector<std::uint32_t> seen;
    int penX = 0, penY = 0, rowHeight = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        if (ch == ' ' || ch >= 0x10000 || !source_->Provides(ch)) continue;
        if (std::find(seen.begin(), seen.end(), ch) != seen.end()) continue;
        seen.push_back(ch);
        int w = 0, h = 0;
        if (!source_->Measure(ch, w, h)) return kPageSize;
        if (penX + w + kPadding > kPageSize) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        penX += w + kPadding;
        if (h + kPadding > rowHeight) rowHeight = h + kPadding;
    }
    int height = penY + rowHeight + source_->LineHeight() + kPadding;
    return height < kPageSize ? height : kPageSize;
}

void GlyphFont::Prepare(const char* utf8) {
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) Find(ch);
}

bool GlyphFont::Provides(std::uint32_t ch) const { return source_ && source_->Provides(ch); }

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

// Renders one character on its first use.
int GlyphFont::Add(std::uint32_t ch) {
    Glyph glyph;
    glyph.ch = ch;
    glyph.advance = source_->Advance(ch);
    if (source_->Render(ch, image_)) {
        glyph.offsetX = image_.offsetX;
        glyph.offsetY = image_.offsetY;
        if (!Place(image_, glyph)) glyph.page = -1;
    }
    glyphs_.push_back(glyph);
    int index = static_cast<int>(glyphs_.size()) - 1;
    if (ch < 0x10000 && index < 0xFFFF) bmpIndex_[ch] = static_cast<std::uint16_t>(index + 1);
    return index;
}

// Shelf packing: glyphs fill a row left to right; a new page when the last one is full.
bool GlyphFont::Place(const GlyphImage& image, Glyph& glyph) {
    int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || w + kPadding > kPageSize || h + kPadding > kPageSize ||
        image.argb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return false;
    if (page_ >= 0 && penX_ + w + kPadding > kPageSize) {
        penX_ = 0;
        penY_ += rowHeight_;
        rowHeight_ = 0;
    }
    if (page_ < 0 || penY_ + h + kPadding > pageHeight_) {
        int height = page_ < 0 && firstPageHeight_ > 0 ? firstPageHeight_ : kLaterPageHeight;
        if (h + kPadding > height) height = kPageSize;
        int page = pages_->AddPage(kPageSize, height);
        if (page < 0) return false;
        page_ = page;
        pageHeight_ = height;
        penX_ = penY_ = rowHeight_ = 0;
    }
    glyph.page = page_;
    glyph.src = Rect{penX_, penY_, w, h};
    if (!pages_->PutGlyph(page_, glyph.src, image.argb.data())) return false;
    penX_ += w + kPadding;
    if (h + kPadding > rowHeight_) rowHeight_ = h + kPadding;
    return true;
}

void GlyphFont::Draw(int x, int y, const char* utf8) {
    if (!source_) return;
    int penX = x;
    std::uint32_t prev = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        if (prev) penX += source_->Kerning(prev, ch);
        const Glyph& glyph = Find(ch);
        if (glyph.page >= 0) pages_->DrawGlyph(glyph.page, glyph.src, penX + glyph.offsetX, y + glyph.offsetY);
        penX += glyph.advance;
        prev = ch;
    }
}

int GlyphFont::Width(const char* utf8) {
    if (!source_) return 0;
    int width = 0;
    std::uint32_t prev = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        if (prev) width += source_->Kerning(prev, ch);
        width += Find(ch).advance;
        prev = ch;
    }
    return width;
}

}  // namespace plat::detail
