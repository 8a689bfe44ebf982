// The browser build measures and draws text with the desktop's baked fonts.
#include <gtest/gtest.h>

#include "platform/core/GlyphBook.h"

namespace {

using plat::detail::GlyphBook;

// White over a black edge, half-seen, and the see-through colours a rasteriser leaves.
std::vector<std::uint32_t> TenPixels() { return {0xFF000000, 0xFFFFFFFF, 0x80FFFFFF, 0, 0x00010101, 0x01FEFEFE}; }

// Builds the font the book tests share: three glyphs, of which only 点 has a picture, and one
// kerning pair. It checks Pack with EXPECT because ASSERT can be used only in functions that
// return void.
GlyphBook::Font SmallFont() {
    GlyphBook::Font f;
    f.size = 48;
    f.edge = 1;
    f.lineHeight = 60;
    for (auto [ch, advance] : {std::pair<std::uint32_t, int>{'1', 20}, {'2', 22}, {0x70B9, 45}}) {  // 1 2 点
        f.glyphs.emplace_back();
        f.glyphs.back().ch = ch;
        f.glyphs.back().advance = advance;
    }
    // Taken after the loop, since growing the vector would leave an earlier reference dangling.
    GlyphBook::Glyph& ten = f.glyphs[2];
    ten.offsetX = -1;
    ten.offsetY = -1;
    EXPECT_TRUE(GlyphBook::Pack(2, 3, TenPixels(), ten));
    f.kerns = {{'1', '2', -3}};
    return f;
}

TEST(GlyphBookTest, MeasuresWithKerningAfterARoundTrip) {
    GlyphBook baked;
    baked.Add(SmallFont());
    std::vector<unsigned char> bytes = baked.Serialise();
    GlyphBook book;
    ASSERT_TRUE(book.Parse(bytes.data(), bytes.size()));
    // The second argument picks the edged font: the same size without an edge is not found and
    // gives -1.
    int font = book.Find(48, true);
    ASSERT_EQ(font, 0);
    EXPECT_EQ(book.Find(48, false), -1);
    struct Case {
        const char* text;
        int width;
    };
    // The pair 1 2 is tightened by 3, so 20 + 22 - 3 = 39, while 2 1 has no pair and stays 42.
    // With 点 the sum is 39 + 45 = 84. A character the font lacks, or a broken byte, adds nothing.
    for (Case c : {Case{"", 0}, Case{"1", 20}, Case{"12", 39}, Case{"21", 42}, Case{"12点", 84},
                   Case{"x", 0}, Case{"\xff", 0}}) {
        EXPECT_EQ(book.Width(font, c.text), c.width) << c.text;
    }
    const GlyphBook::Glyph* ten = book.GlyphOf(font, 0x70B9);
    ASSERT_NE(ten, nullptr);
    // Nine entries against the six pixels of a 2 × 3 glyph: the comparison below holds only if
    // Unpack also shrinks the vector.
    std::vector<std::uint32_t> argb = {7, 7, 7, 7, 7, 7, 7, 7, 7};  // room left from another glyph
    ASSERT_TRUE(GlyphBook::Unpack(*ten, argb));
    EXPECT_EQ(argb, TenPixels());
    EXPECT_EQ(ten->width, 2);
    EXPECT_EQ(ten->height, 3);
    EXPECT_EQ(ten->offsetX, -1);
    EXPECT_EQ(book.At(font)->lineHeight, 60);
    EXPECT_EQ(book.GlyphOf(font, 'x'), nullptr);
    EXPECT_EQ(book.Width(1, "1"), 0);
    EXPECT_EQ(book.Width(-1, "1"), 0);
    EXPECT_EQ(book.Width(0, nullptr), 0);
}

TEST(GlyphBookTest, RefusesEveryCutAndDamagedBook) {
    GlyphBook baked;
    baked.Add(SmallFont());
    std::vector<unsigned char> bytes = baked.Serialise();
    // Every proper prefix is tried, the empty one included, so a cut inside any field is covered.
    // A refused book must also hold no font afterwards.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        GlyphBook book;
        EXPECT_FALSE(book.Parse(bytes.data(), n)) << n;
        EXPECT_EQ(book.Find(48, true), -1);
    }
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    std::vector<unsigned char> badMagic = bytes;
    badMagic[0] ^= 1;
    std::vector<unsigned char> hugeCount = bytes;
    // Setting the top byte turns the count of 1 into 0x7F000001, over two billion fonts, far more
    // than the bytes that follow can hold.
    hugeCount[8 + 3] = 0x7F;  // fonts
    std::vector<unsigned char> hugeGlyphs = bytes;
    hugeGlyphs[12 + 12 + 3] = 0x7F;  // glyphs of the first font
    GlyphBook wide;
    GlyphBook::Font font = SmallFont();
    // The width is set by hand because Pack itself refuses this size. Parse has to check it again.
    font.glyphs[0].width = GlyphBook::kMostSide + 1;
    font.glyphs[0].height = 1;
    wide.Add(font);
    std::vector<unsigned char> tooWide = wide.Serialise();
    for (const auto& damaged : {longer, badMagic, hugeCount, hugeGlyphs, tooWide}) {
        GlyphBook book;
        EXPECT_FALSE(book.Parse(damaged.data(), damaged.size()));
    }
    GlyphBook book;
    EXPECT_FALSE(book.Parse(nullptr, 12));
}

// A glyph's picture is inflated only when it is first drawn: damage found then draws nothing.
TEST(GlyphBookTest, PacksOnlyGreyPicturesAndRefusesDamagedOnes) {
    GlyphBook::Glyph glyph;
    // The first picture has an opaque blue pixel. The second is fully see-through but its channels
    // differ, so greyness is required even where nothing would show.
    for (std::vector<std::uint32_t> coloured : {std::vector<std::uint32_t>{0xFF000000, 0xFF0000FF},
                                                std::vector<std::uint32_t>{0x00000001, 0}}) {
        EXPECT_FALSE(GlyphBook::Pack(2, 1, coloured, glyph));
        EXPECT_TRUE(glyph.packed.empty());
    }
    // Two pixels cannot fill 3 × 1, and the line below is one pixel wider than the limit.
    EXPECT_FALSE(GlyphBook::Pack(3, 1, {0, 0}, glyph));
    EXPECT_FALSE(GlyphBook::Pack(GlyphBook::kMostSide + 1, 1, std::vector<std::uint32_t>(GlyphBook::kMostSide + 1), glyph));

    ASSERT_TRUE(GlyphBook::Pack(2, 3, TenPixels(), glyph));
    std::vector<std::uint32_t> argb;
    GlyphBook::Glyph damaged = glyph;
    // Flipping bits in the middle keeps the length the same, so the size alone cannot give this
    // damage away.
    damaged.packed[damaged.packed.size() / 2] ^= 0x55;
    GlyphBook::Glyph cut = glyph;
    cut.packed.pop_back();
    GlyphBook::Glyph taller = glyph;  // more pixels than were packed
    // 2 × 4 asks for 8 pixels where 6 were packed. The shorter copy below asks for 4, so surplus
    // data must be refused as well.
    taller.height = 4;
    GlyphBook::Glyph shorter = glyph;  // fewer pixels than were packed
    shorter.height = 2;
    GlyphBook::Glyph huge = glyph;
    huge.width = huge.height = GlyphBook::kMostSide + 1;
    for (const GlyphBook::Glyph& g : {damaged, cut, taller, shorter, huge}) {
        // Refilled for each glyph, so an empty vector afterwards shows that this failing call
        // cleared it.
        argb = {1, 2, 3};
        EXPECT_FALSE(GlyphBook::Unpack(g, argb));
        EXPECT_TRUE(argb.empty());
    }
}

}  // namespace
