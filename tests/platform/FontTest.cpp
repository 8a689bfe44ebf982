// The game's text: the face it falls back on, the characters it needs, and drawing from the
// glyph cache.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "PlatformFixture.h"
#include "platform/Graphics.h"
#include "platform/Window.h"
#include "platform/core/Canvas.h"
#include "platform/core/FontFace.h"
#include "platform/core/GlyphFont.h"
#include "platform/core/Utf8.h"

namespace {

// Follows the game's text from choosing a font file, through decoding UTF-8 and checking glyph
// coverage, to measuring and drawing. The FontFace and Utf8 tests call the core functions directly
// and need no screen, while the Text fixture makes two fonts on the off-screen kit and reads the
// ink back. NextChar drives the character loops: it moves the pointer forward and returns 0 at the
// end of the string, which ends the loop.
constexpr const char* kGameFace = "HGS創英角ﾎﾟｯﾌﾟ体";

// Every text the game draws, as its formats fill them.
const char* const kGameTexts[] = {"0123456789", "点", "連", "秒", ".", "-", "結果",
                                  "勝者:右", "勝者:左", "引き分け", "12345点", "99連",
                                  "59.9秒", "-1200点"};

TEST(FontFace, SubstituteIsChosenWhenTheGameFaceIsMissing) {
    std::string file = plat::detail::FindFontFile(kGameFace);
    ASSERT_FALSE(file.empty());
    // Only a true match of the game's face may replace the substitute; fontconfig's answer
    // for a missing family (DejaVu Sans here) must never be taken.
    EXPECT_EQ(file.find("DejaVu"), std::string::npos) << file;
    EXPECT_EQ(plat::detail::FindFontFile("No Such Face At All"), plat::detail::kSubstituteFontFile);
}

TEST(FontFace, ChosenFaceHasEveryCharacterTheGameDraws) {
    // SDL_ttf must be started before a font is opened, and another test in the same process may
    // already have done so.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    std::string file = plat::detail::FindFontFile(kGameFace);
    TTF_Font* font = TTF_OpenFont(file.c_str(), 48);
    ASSERT_NE(font, nullptr) << file;
    for (const char* text : kGameTexts) {
        for (const char* p = text; std::uint32_t ch = plat::detail::NextChar(p);)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << "U+" << std::hex << ch << " in " << text;
    }
    TTF_CloseFont(font);
}

TEST(Utf8, BrokenSequencesNeverRunPastTheEnd) {
    // The literal is split before the a because a hex escape takes in every hex digit that
    // follows, so \xB9a would be read as one number. The first three bytes decode as 0x7000 + 0x80
    // + 0x39 = 0x70B9.
    const char text[] = "\xE7\x82\xB9" "a\xE7\x82" "\xFF";
    const char* p = text;
    EXPECT_EQ(plat::detail::NextChar(p), 0x70B9u);
    EXPECT_EQ(plat::detail::NextChar(p), std::uint32_t('a'));
    EXPECT_EQ(plat::detail::NextChar(p), 0xFFFDu);  // cut short
    // The cut sequence E7 82 and the stray FF give one replacement character per byte, three in
    // all, so a bad byte costs only itself and the terminator is still found.
    EXPECT_EQ(plat::detail::NextChar(p), 0xFFFDu);
    EXPECT_EQ(plat::detail::NextChar(p), 0xFFFDu);
    EXPECT_EQ(plat::detail::NextChar(p), 0u);
}

class Text : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        if (IsSkipped()) return;
        medium_ = plat::CreateFont(kGameFace, 64, 34);
        small_ = plat::CreateFont(kGameFace, 48, 35);
        ASSERT_NE(medium_, plat::kNoHandle);
        ASSERT_NE(small_, plat::kNoHandle);
    }
    // The columns where anything brighter than the floor was drawn, in [x0, x1).
    static void InkColumns(int x0, int x1, int y0, int y1, int& first, int& last) {
        // Both stay -1 when no column holds ink, which the fade test relies on.
        first = last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (PixelAt(x, y).r > 128) {
                    if (first < 0) first = x;
                    last = x;
                    // Leaves only the scan down this column. The columns to the right are still
                    // visited, so last ends on the rightmost ink.
                    break;
                }
    }
    plat::Handle medium_ = plat::kNoHandle, small_ = plat::kNoHandle;
};

TEST_F(Text, WidthMatchesTheDrawnText) {
    int w = plat::TextWidth("12345点", medium_);
    // Five digits and one full-width character at size 64 should come to between 3 and 6 full
    // cells, 192 to 384 pixels.
    EXPECT_GT(w, 64 * 3);
    EXPECT_LT(w, 64 * 6);
    plat::DrawText(100, 100, "12345点", plat::Colour(255, 255, 255), medium_);
    int first = 0, last = 0;
    // The scan begins 40 pixels left of the drawing position so that ink placed too early would be
    // seen.
    InkColumns(60, 600, 100, 200, first, last);
    ASSERT_GE(first, 100);
    EXPECT_LE(first, 110);
    EXPECT_NEAR(last, 100 + w, 8);
    // Widths add up glyph by glyph; an empty text is 0 wide.
    EXPECT_EQ(plat::TextWidth("", medium_), 0);
    EXPECT_EQ(plat::TextWidth("勝者:右", medium_),
              plat::TextWidth("勝者", medium_) + plat::TextWidth(":右", medium_));
}

TEST_F(Text, ColourAndFadeApply) {
    plat::DrawText(10, 10, "連", plat::Colour(255, 0, 0), medium_);
    bool red = false;
    for (int y = 10; y < 90 && !red; ++y)
        for (int x = 10; x < 80 && !red; ++x) {
            Rgb8 p = PixelAt(x, y);
            // Only a pixel the glyph covers fully reaches pure red, as the smoothed rim is darker
            // over black.
            red = p.r == 255 && p.g == 0 && p.b == 0;
        }
    EXPECT_TRUE(red);
    plat::ClearScreen();
    plat::SetBlend(plat::Blend::Alpha, 0);
    plat::DrawText(10, 10, "連", plat::Colour(255, 255, 255), medium_);
    int first = 0, last = 0;
    InkColumns(0, 120, 0, 120, first, last);
    EXPECT_EQ(first, -1) << "text at strength 0 leaves no ink";
}

TEST_F(Text, SmallFontHasABlackEdge) {
    plat::DrawBox(0, 0, 300, 120, plat::Colour(128, 128, 128), true);
    plat::DrawText(20, 20, "-", plat::Colour(255, 255, 255), small_);
    plat::DrawText(120, 20, "-", plat::Colour(255, 255, 255), medium_);
    // Down the middle column of the dash: grey, then black edge, then white fill.
    auto darkAboveFill = [](int x) {
        bool dark = false;
        for (int y = 0; y < 120; ++y) {
            Rgb8 p = PixelAt(x, y);
            if (p.r < 40) dark = true;
            if (p.r > 220) return dark;
        }
        return false;
    };
    int mid = 20 + plat::TextWidth("-", small_) / 2;
    int midMedium = 120 + plat::TextWidth("-", medium_) / 2;
    EXPECT_TRUE(darkAboveFill(mid));
    EXPECT_FALSE(darkAboveFill(midMedium));
}

TEST_F(Text, GameCharactersAreCachedWhenTheFontIsMade) {
    plat::detail::GlyphFont* font = plat::detail::Canvas::Get().Font(medium_);
    ASSERT_NE(font, nullptr);
    for (const char* p = plat::detail::kGameCharacters; std::uint32_t ch = plat::detail::NextChar(p);)
        EXPECT_TRUE(font->Provides(ch));
    // A character first drawn later still draws.
    plat::DrawText(10, 10, "A", plat::Colour(255, 255, 255), medium_);
    int first = 0, last = 0;
    InkColumns(0, 120, 0, 120, first, last);
    EXPECT_GE(first, 0);
}

TEST_F(Text, BadFontHandlesDrawNothing) {
    EXPECT_EQ(plat::DrawText(0, 0, "1", plat::Colour(255, 255, 255), plat::kNoHandle), -1);
    EXPECT_EQ(plat::DrawText(0, 0, "1", plat::Colour(255, 255, 255), 999), -1);
    // A width cannot report an error as -1 without upsetting sums, so a bad handle measures 0,
    // like an empty text.
    EXPECT_EQ(plat::TextWidth("1", plat::kNoHandle), 0);
}

}  // namespace
