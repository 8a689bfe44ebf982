#include "platform/baked/BakedGlyphSource.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <cstdio>
#endif
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/FontFace.h"
#include "platform/baked/BakedGlyphs.h"

namespace plat::detail {

namespace {

// The book stands for the font file: every face the game asks for is the one baked.
constexpr const char* kBakedFace = "baked";

constexpr std::uint32_t kPackedMagic = 0x5A4C475A;  // "ZGLZ", then the raw size, then zlib
constexpr std::uint32_t kMostRawSize = 64u << 20;

std::uint32_t Word(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A book that does not unpack or parse has no fonts: every font then fails to open.
GlyphBook Unpack() {
    GlyphBook book;
    if (kBakedGlyphsSize < 8 || Word(kBakedGlyphs) != kPackedMagic) return book;
    std::uint32_t rawSize = Word(kBakedGlyphs + 4);
    if (rawSize > kMostRawSize) return book;
    std::vector<unsigned char> raw(rawSize);
    uLongf got = rawSize;
    if (uncompress(raw.data(), &got, kBakedGlyphs + 8, static_cast<uLong>(kBakedGlyphsSize - 8)) == Z_OK &&
        got == rawSize)
        book.Parse(raw.data(), raw.size());
    return book;
}

const GlyphBook& Book() {
    static const GlyphBook book = Unpack();
    return book;
}

}  // namespace

std::string FindFontFile(const char*) { return kBakedFace; }

std::unique_ptr<GlyphSource> OpenGlyphSource(const char*, int size, bool edge) {
    int font = Book().Find(size, edge);
    if (font < 0) {
        // A font the game makes was left out of the baking: its text would be missing.
#ifdef __EMSCRIPTEN__
        emscripten_log(EM_LOG_ERROR, "no baked glyphs for a %d px font%s", size, edge ? " with an edge" : "");
#else
        std::fprintf(stderr, "zorble: no baked glyphs for a %d px font%s\n", size, edge ? " with an edge" : "");
#endif
        return nullptr;
    }
    return std::make_unique<BakedGlyphSource>(Book(), font);
}

bool BakedGlyphSource::Provides(std::uint32_t ch) const {
    const GlyphBook::Glyph* g = book_.GlyphOf(font_, ch);
    return g && g->provided != 0;
}

int BakedGlyphSource::Advance(std::uint32_t ch) {
    const GlyphBook::Glyph* g = book_.GlyphOf(font_, ch);
    return g ? g->advance : 0;
}

int BakedGlyphSource::Kerning(std::uint32_t prev, std::uint32_t ch) { return book_.Kerning(font_, prev, ch); }

bool BakedGlyphSource::Render(std::uint32_t ch, GlyphImage& out) {
    const GlyphBook::Glyph* g = book_.GlyphOf(font_, ch);
    if (!g || g->width == 0 || g->height == 0 || !GlyphBook::Unpack(*g, out.argb)) return false;
    out.width = g->width;
    out.height = g->height;
    out.offsetX = g->offsetX;
    out.offsetY = g->offsetY;
    return true;
}

bool BakedGlyphSource::Measure(std::uint32_t ch, int& width, int& height) {
    const GlyphBook::Glyph* g = book_.GlyphOf(font_, ch);
    if (!g || g->measuredWidth < 0) return false;
    width = g->measuredWidth;
    height = g->measuredHeight;
    return true;
}

int BakedGlyphSource::LineHeight() { return book_.At(font_) ? book_.At(font_)->lineHeight : 0; }

}  // namespace plat::detail
