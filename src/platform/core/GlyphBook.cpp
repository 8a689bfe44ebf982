/*
 * Turns fonts, with their metrics, kerning pairs and deflated glyph pictures, into one flat run of
 * 32-bit words and bytes, and back again. Serialise and Parse must agree on the order of the
 * fields; Parse builds the whole book aside and puts it in place only once the last byte is
 * accounted for. Pack and Unpack convert a single picture between 0xAARRGGBB words and deflated
 * grey and alpha pairs, so parsing inflates nothing. The lookups take the index that Find returns,
 * and an index outside the book, such as its -1, yields null or 0.
 */
#include "platform/core/GlyphBook.h"

#include <zlib.h>

#include "platform/core/Utf8.h"

namespace plat::detail {

namespace {

constexpr std::uint32_t kMagic = 0x594C475A;  // "ZGLY"
// Parse takes this exact number only, so a change to the layout has to raise it, or older bytes
// would be read into the wrong fields.
constexpr std::uint32_t kVersion = 3;
// Far more than the game's three fonts and hundred-odd characters need.
constexpr std::uint32_t kMostFonts = 64;
constexpr std::uint32_t kMostEntries = 1u << 16;

// Low byte first, whatever the machine's own order: kMagic, 0x594C475A, goes out as 5A 47 4C 59.
void Put(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A cursor over bytes it does not own, which must outlive it. A Get that finds too little left
// moves nothing and leaves its target as it was; null bytes count as empty input.
class Reader {
public:
    Reader(const unsigned char* bytes, std::size_t size) : p_(bytes), left_(bytes ? size : 0) {}
    bool Get(std::uint32_t& v) {
        if (left_ < 4) return false;
        v = static_cast<std::uint32_t>(p_[0]) | static_cast<std::uint32_t>(p_[1]) << 8 |
            static_cast<std::uint32_t>(p_[2]) << 16 | static_cast<std::uint32_t>(p_[3]) << 24;
        p_ += 4;
        left_ -= 4;
        return true;
    }
    bool Get(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!Get(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Get(std::vector<unsigned char>& bytes, std::size_t count) {
        // Checked before the copy, so a damaged length cannot ask for more memory than the input
        // itself holds.
        if (left_ < count) return false;
        bytes.assign(p_, p_ + count);
        p_ += count;
        left_ -= count;
        return true;
    }
    // Whether count more words are there, before room is made for them.
    bool Holds(std::size_t count) const { return left_ / 4 >= count; }
    bool AtEnd() const { return left_ == 0; }

private:
    const unsigned char* p_;
    std::size_t left_;
};

// Reads the fields in the order Serialise writes them. A failure may leave g half filled, which
// does no harm because Parse then drops the whole list.
bool ReadGlyph(Reader& in, GlyphBook::Glyph& g) {
    if (!in.Get(g.ch) || !in.Get(g.advance) || !in.Get(g.provided) || !in.Get(g.measuredWidth) ||
        !in.Get(g.measuredHeight) || !in.Get(g.offsetX) ||
        !in.Get(g.offsetY) || !in.Get(g.width) || !in.Get(g.height))
        return false;
    if (g.width < 0 || g.height < 0 || g.width > GlyphBook::kMostSide || g.height > GlyphBook::kMostSide)
        return false;
    std::uint32_t packed = 0;
    return in.Get(packed) && in.Get(g.packed, packed);
}

// Grey and alpha: the two bytes a glyph's pixel needs.
constexpr std::size_t kPixelBytes = 2;

}  // namespace

std::vector<unsigned char> GlyphBook::Serialise() const {
    std::vector<unsigned char> out;
    Put(out, kMagic);
    Put(out, kVersion);
    Put(out, static_cast<std::uint32_t>(fonts_.size()));
    for (const Font& f : fonts_) {
        for (std::int32_t v : {f.size, f.edge, f.lineHeight}) Put(out, static_cast<std::uint32_t>(v));
        Put(out, static_cast<std::uint32_t>(f.glyphs.size()));
        Put(out, static_cast<std::uint32_t>(f.kerns.size()));
        for (const Glyph& g : f.glyphs) {
            Put(out, g.ch);
            for (std::int32_t v : {g.advance, g.provided, g.measuredWidth, g.measuredHeight, g.offsetX, g.offsetY,
                                   g.width, g.height})
                Put(out, static_cast<std::uint32_t>(v));
            Put(out, static_cast<std::uint32_t>(g.packed.size()));
            out.insert(out.end(), g.packed.begin(), g.packed.end());
        }
        for (const Kern& k : f.kerns) {
            Put(out, k.first);
            Put(out, k.second);
            Put(out, static_cast<std::uint32_t>(k.amount));
        }
    }
    return out;
}

bool GlyphBook::Parse(const unsigned char* bytes, std::size_t size) {
    Reader in(bytes, size);
    std::uint32_t magic = 0, version = 0, count = 0;
    if (!in.Get(magic) || !in.Get(version) || !in.Get(count)) return false;
    if (magic != kMagic || version != kVersion || count > kMostFonts) return false;
    std::vector<Font> fonts(count);
    for (Font& f : fonts) {
        std::uint32_t glyphs = 0, kerns = 0;
        if (!in.Get(f.size) || !in.Get(f.edge) || !in.Get(f.lineHeight) || !in.Get(glyphs) || !in.Get(kerns))
            return false;
        // The least a glyph takes is 10 words (the character, eight numbers and the packed
        // length), and a kerning pair takes 3. Checking that much is there comes before the
        // resizes below. With both counts capped at 65536 the sum is at most 851968, so it cannot
        // wrap.
        if (glyphs > kMostEntries || kerns > kMostEntries || !in.Holds(glyphs * 10u + kerns * 3u)) return false;
        f.glyphs.resize(glyphs);
        for (Glyph& g : f.glyphs)
            if (!ReadGlyph(in, g)) return false;
        f.kerns.resize(kerns);
        for (Kern& k : f.kerns)
            if (!in.Get(k.first) || !in.Get(k.second) || !in.Get(k.amount)) return false;
    }
    // Bytes left over mean the counts and the data disagree, so the book is refused. Until the
    // move below, the fonts already held stay untouched.
    if (!in.AtEnd()) return false;
    fonts_ = std::move(fonts);
    return true;
}

bool GlyphBook::Pack(int width, int height, const std::vector<std::uint32_t>& argb, Glyph& glyph) {
    if (width < 0 || height < 0 || width > kMostSide || height > kMostSide ||
        argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    std::vector<unsigned char> pairs;
    pairs.reserve(argb.size() * kPixelBytes);
    for (std::uint32_t p : argb) {
        unsigned char r = static_cast<unsigned char>(p >> 16), g = static_cast<unsigned char>(p >> 8),
                      b = static_cast<unsigned char>(p);
        // One grey byte stands for all three colours, so a coloured pixel cannot be kept.
        // 0x80FFFFFF becomes the pair FF 80.
        if (r != g || g != b) return false;
        pairs.push_back(r);
        pairs.push_back(static_cast<unsigned char>(p >> 24));
    }
    // compress2 takes the room available in size and leaves the bytes used there, hence the shrink
    // after it. The glyph is written only once everything has succeeded.
    uLongf size = compressBound(static_cast<uLong>(pairs.size()));
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, pairs.data(), static_cast<uLong>(pairs.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(size);
    glyph.width = width;
    glyph.height = height;
    glyph.packed = std::move(packed);
    return true;
}

bool GlyphBook::Unpack(const Glyph& glyph, std::vector<std::uint32_t>& argb) {
    argb.clear();
    if (glyph.width < 0 || glyph.height < 0 || glyph.width > kMostSide || glyph.height > kMostSide) return false;
    std::size_t pixels = static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height);
    argb.resize(pixels);
    // The pairs are inflated into the back half of argb's own bytes and spread forward: the
    // word written at i never reaches a pair not yet read.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(argb.data());
    unsigned char* pairs = bytes + pixels * kPixelBytes;
    uLongf got = static_cast<uLongf>(pixels * kPixelBytes);
    // The stream must inflate to exactly two bytes a pixel; a shorter one is refused too. An empty
    // picture with no packed bytes also comes this way, and counts as success with argb empty.
    if (pixels == 0 ||
        uncompress(pairs, &got, glyph.packed.data(), static_cast<uLong>(glyph.packed.size())) != Z_OK ||
        got != pixels * kPixelBytes) {
        argb.clear();
        return pixels == 0 && glyph.packed.empty();
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        // Both bytes are read before the word is written, since the last word covers its own pair:
        // with 4 pixels the pairs fill bytes 8 to 15, and word 3 fills bytes 12 to 15, over pair 3
        // at 14 and 15.
        std::uint32_t grey = pairs[2 * i], alpha = pairs[2 * i + 1];
        argb[i] = alpha << 24 | grey << 16 | grey << 8 | grey;
    }
    return true;
}

int GlyphBook::Find(int size, bool edge) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].size == size && (fonts_[i].edge != 0) == edge) return static_cast<int>(i);
    return -1;
}

// The pointer leads into fonts_, so a later Add or successful Parse can leave it dangling.
const GlyphBook::Font* GlyphBook::At(int font) const {
    return font >= 0 && font < static_cast<int>(fonts_.size()) ? &fonts_[static_cast<std::size_t>(font)] : nullptr;
}

const GlyphBook::Glyph* GlyphBook::GlyphOf(int font, std::uint32_t ch) const {
    const Font* f = At(font);
    if (f)
        for (const Glyph& g : f->glyphs)
            if (g.ch == ch) return &g;
    return nullptr;
}

// A pair not listed means 0, as only the others are stored. The order matters: first is the
// character on the left.
int GlyphBook::Kerning(int font, std::uint32_t prev, std::uint32_t ch) const {
    const Font* f = At(font);
    if (f)
        for (const Kern& k : f->kerns)
            if (k.first == prev && k.second == ch) return k.amount;
    return 0;
}

int GlyphBook::Width(int font, const char* utf8) const {
    if (!At(font) || !utf8) return 0;
    int width = 0;
    std::uint32_t prev = 0;
    for (const char* p = utf8; std::uint32_t ch = NextChar(p);) {
        // prev is 0 only before the first character, which has nothing to kern against. Advances
        // of 10 and 12 with a kern of -1 give 21. A character the font lacks adds no advance, yet
        // still becomes prev.
        if (prev) width += Kerning(font, prev, ch);
        if (const Glyph* g = GlyphOf(font, ch)) width += g->advance;
        prev = ch;
    }
    return width;
}

}  // namespace plat::detail
