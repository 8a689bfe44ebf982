// zorble-glyphs OUT_FILE: measures the game's fonts as the desktop game makes them (same face,
// sizes and characters) and writes their advances and kerning for the browser build.
#include <SDL_ttf.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/FontFace.h"
#include "platform/common/GlyphBook.h"
#include "platform/common/GlyphFont.h"
#include "platform/common/Utf8.h"
#include "shell/Assets.h"

namespace {

using plat::detail::GlyphBook;

constexpr int kDefaultSize = 16;  // what the game gets for a size of 0 or less
constexpr int kEdgeBit = 1;

std::vector<std::uint32_t> GameCharacters() {
    std::vector<std::uint32_t> chars;
    for (const char* p = plat::detail::kGameCharacters; std::uint32_t ch = plat::detail::NextChar(p);)
        chars.push_back(ch);
    return chars;
}

bool Measure(const std::string& file, const FontSpec& spec, GlyphBook::Font& out) {
    out.size = spec.size > 0 ? spec.size : kDefaultSize;
    out.edge = spec.type > 0 && (spec.type & kEdgeBit) != 0 ? 1 : 0;
    TTF_Font* font = TTF_OpenFont(file.c_str(), out.size);
    if (!font) return false;
    std::vector<std::uint32_t> chars = GameCharacters();
    for (std::uint32_t ch : chars) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        GlyphBook::Glyph g;
        g.ch = ch;
        if (TTF_GlyphMetrics32(font, ch, &minX, &maxX, &minY, &maxY, &advance) == 0) g.advance = advance;
        out.glyphs.push_back(g);
        for (std::uint32_t next : chars) {
            int kern = TTF_GetFontKerningSizeGlyphs32(font, ch, next);
            if (kern != 0) out.kerns.push_back({ch, next, kern});
        }
    }
    TTF_CloseFont(font);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorble-glyphs OUT_FILE\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "zorble-glyphs: cannot start the font renderer: %s\n", TTF_GetError());
        return 1;
    }
    GlyphBook book;
    for (int f = 0; f < FONT_COUNT; ++f) {
        FontSpec spec = FontSpecOf(static_cast<Font>(f));
        std::string file = plat::detail::FindFontFile(spec.face);
        GlyphBook::Font font;
        if (file.empty() || !Measure(file, spec, font)) {
            std::fprintf(stderr, "zorble-glyphs: no font for %s\n", FontName(static_cast<Font>(f)));
            return 1;
        }
        book.Add(std::move(font));
    }
    std::vector<unsigned char> bytes = book.Serialise();
    std::FILE* out = std::fopen(argv[1], "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "zorble-glyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    TTF_Quit();
    return 0;
}
