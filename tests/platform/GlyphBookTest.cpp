// The browser build measures text with the desktop's baked advances and kerning.
#include <gtest/gtest.h>

#include "platform/common/GlyphBook.h"

namespace {

using plat::detail::GlyphBook;

GlyphBook::Font SmallFont() {
    GlyphBook::Font f;
    f.size = 48;
    f.edge = 1;
    f.glyphs = {{'1', 20}, {'2', 22}, {0x70B9, 45}};  // 1 2 点
    f.kerns = {{'1', '2', -3}};
    return f;
}

TEST(GlyphBookTest, MeasuresWithKerningAfterARoundTrip) {
    GlyphBook baked;
    baked.Add(SmallFont());
    std::vector<unsigned char> bytes = baked.Serialise();
    GlyphBook book;
    ASSERT_TRUE(book.Parse(bytes.data(), bytes.size()));
    int font = book.Find(48, true);
    ASSERT_EQ(font, 0);
    EXPECT_EQ(book.Find(48, false), -1);
    struct Case {
        const char* text;
        int width;
    };
    for (Case c : {Case{"", 0}, Case{"1", 20}, Case{"12", 39}, Case{"21", 42}, Case{"12点", 84},
                   Case{"x", 0}, Case{"\xff", 0}}) {
        EXPECT_EQ(book.Width(font, c.text), c.width) << c.text;
    }
    EXPECT_EQ(book.Width(1, "1"), 0);
    EXPECT_EQ(book.Width(-1, "1"), 0);
    EXPECT_EQ(book.Width(0, nullptr), 0);
}

TEST(GlyphBookTest, RefusesEveryCutAndDamagedBook) {
    GlyphBook baked;
    baked.Add(SmallFont());
    std::vector<unsigned char> bytes = baked.Serialise();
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
    hugeCount[8 + 3] = 0x7F;  // fonts
    std::vector<unsigned char> hugeGlyphs = bytes;
    hugeGlyphs[12 + 8 + 3] = 0x7F;  // glyphs of the first font
    for (const auto& damaged : {longer, badMagic, hugeCount, hugeGlyphs}) {
        GlyphBook book;
        EXPECT_FALSE(book.Parse(damaged.data(), damaged.size()));
    }
    GlyphBook book;
    EXPECT_FALSE(book.Parse(nullptr, 12));
}

}  // namespace
