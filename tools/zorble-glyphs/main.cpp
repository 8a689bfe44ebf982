// zorble-glyphs OUT_FILE [SOURCE...]: renders every font the game makes as the desktop game makes
// them (same face, sizes, edges and characters) and writes them for the browser build, which has
// no font renderer: line heights, advances, kerning and every glyph's picture. The characters
// are printable ASCII, the score's, and every one in the string literals of the SOURCE files.
// OUT_FILE is left untouched when it already holds the same bytes.
#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FontFace.h"
#include "platform/core/GlyphBook.h"
#include "platform/core/GlyphFont.h"
#include "platform/core/GlyphSource.h"
#include "platform/core/Utf8.h"
#include "base/Assets.h"
#include "TextLiterals.h"

namespace {

using plat::detail::GlyphBook;

constexpr std::uint32_t kPackedMagic = 0x5A4C475A;  // "ZGLZ"
constexpr int kDefaultSize = 16;  // what the game gets for a size of 0 or less
constexpr int kEdgeBit = 1;
// Printable ASCII: the English words and anything else a text may hold.
constexpr std::uint32_t kFirstAscii = 0x20, kLastAscii = 0x7E;

std::vector<std::uint32_t> GameCharacters(const std::vector<std::uint32_t>& literals) {
    std::vector<std::uint32_t> chars;
    for (std::uint32_t ch = kFirstAscii; ch <= kLastAscii; ++ch) chars.push_back(ch);
    auto add = [&chars](std::uint32_t ch) {
        if (std::find(chars.begin(), chars.end(), ch) == chars.end()) chars.push_back(ch);
    };
    for (const char* p = plat::detail::kGameCharacters; std::uint32_t ch = plat::detail::NextChar(p);) add(ch);
    for (std::uint32_t ch : literals) add(ch);
    return chars;
}

// Every font the game makes: the catalogue's and the shell's screens' lettering.
std::vector<FontRecipe> GameFonts() {
    std::vector<FontRecipe> fonts;
    for (int f = 0; f < FONT_COUNT; ++f) fonts.push_back(FontRecipeOf(static_cast<Font>(f)));
    for (int f = 0; f < SCREEN_FONT_COUNT; ++f) fonts.push_back(ScreenFontRecipe(static_cast<ScreenFont>(f)));
    return fonts;
}

bool SameAsFile(const char* path, const std::vector<unsigned char>& bytes) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    std::vector<unsigned char> old(bytes.size() + 1);
    std::size_t got = std::fread(old.data(), 1, old.size(), in);
    std::fclose(in);
    return got == bytes.size() && std::equal(bytes.begin(), bytes.end(), old.begin());
}

bool Bake(const std::string& file, const FontRecipe& recipe, const std::vector<std::uint32_t>& chars,
          GlyphBook::Font& out) {
    out.size = recipe.size > 0 ? recipe.size : kDefaultSize;
    out.edge = recipe.type > 0 && (recipe.type & kEdgeBit) != 0 ? 1 : 0;
    std::unique_ptr<plat::detail::GlyphSource> source =
        plat::detail::OpenGlyphSource(file.c_str(), out.size, out.edge != 0);
    if (!source) return false;
    out.lineHeight = source->LineHeight();
    for (std::uint32_t ch : chars) {
        GlyphBook::Glyph g;
        g.ch = ch;
        g.advance = source->Advance(ch);
        g.provided = source->Provides(ch) ? 1 : 0;
        int w = 0, h = 0;
        if (source->Measure(ch, w, h)) {
            g.measuredWidth = w;
            g.measuredHeight = h;
        }
        plat::detail::GlyphImage image;
        // A picture larger than a book holds is left out, and the character draws nothing.
        if (source->Render(ch, image) && image.width <= GlyphBook::kMostSide && image.height <= GlyphBook::kMostSide) {
            if (!GlyphBook::Pack(image.width, image.height, image.argb, g)) {
                std::fprintf(stderr, "zorble-glyphs: U+%04X at %d px is not white over black\n",
                             static_cast<unsigned>(ch), out.size);
                return false;
            }
            g.offsetX = image.offsetX;
            g.offsetY = image.offsetY;
        }
        out.glyphs.push_back(std::move(g));
        for (std::uint32_t next : chars) {
            int kern = source->Kerning(ch, next);
            if (kern != 0) out.kerns.push_back({ch, next, kern});
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zorble-glyphs OUT_FILE [SOURCE...]\n");
        return 2;
    }
    TextLiterals literals;
    for (int i = 2; i < argc; ++i) {
        std::string error;
        if (!literals.Read(argv[i], error)) {
            std::fprintf(stderr, "zorble-glyphs: %s\n", error.c_str());
            return 1;
        }
    }
    const std::vector<std::uint32_t> chars = GameCharacters(literals.Characters());
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "zorble-glyphs: cannot start the font renderer: %s\n", TTF_GetError());
        return 1;
    }
    GlyphBook book;
    for (const FontRecipe& recipe : GameFonts()) {
        std::string file = plat::detail::FindFontFile(recipe.face);
        GlyphBook::Font font;
        if (file.empty() || !Bake(file, recipe, chars, font)) {
            std::fprintf(stderr, "zorble-glyphs: cannot bake %s at %d px\n", recipe.face, recipe.size);
            return 1;
        }
        book.Add(std::move(font));
    }
    // Deflated behind its raw size: glyph pictures are mostly empty and shrink tenfold.
    std::vector<unsigned char> raw = book.Serialise();
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> bytes(8 + packed);
    const std::uint32_t header[2] = {kPackedMagic, static_cast<std::uint32_t>(raw.size())};
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(header[i / 4] >> (8 * (i % 4)));
    if (compress2(bytes.data() + 8, &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "zorble-glyphs: cannot compress the fonts\n");
        return 1;
    }
    bytes.resize(8 + packed);
    TTF_Quit();
    // The browser build is remade only when the fonts' bytes change.
    if (SameAsFile(argv[1], bytes)) return 0;
    std::FILE* out = std::fopen(argv[1], "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "zorble-glyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
