/*
 * Draws one page as a darkened backdrop, a heading, five items of picture and words, and a footer.
 * Draw picks the page's row from a table, and DrawItem sets each item's picture beside its label
 * and two lines, passing the two lines through NameKeys so that they show the keys in use. The two
 * fonts are made on the first draw and shared by the words and the pictures, so the picture
 * methods count on Draw having run first. The page number comes from the caller; no state here
 * turns pages.
 */
#include "shell/HowToPlayPages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Settings.h"
#include "base/Assets.h"
#include "shell/ControlsScreen.h"
#include "base/Words.h"

namespace {

constexpr int kShade = 165;  // how dark the backdrop is under the words
// Item i starts at kTop + i * kRow: 62, 160, 258, 356 and 454. The fifth row ends at 552, just
// clear of the footer at 566, so a sixth item or taller rows would run into it.
constexpr int kTop = 62;
constexpr int kRow = 98;
constexpr int kLine = 27;
constexpr int kPictureX = 105;  // the pictures' column, centred here
constexpr int kTextX = 215;
// Each page must fill all five: Draw walks the whole row, and an item left out of the table would
// have null lines for NameKeys to read.
constexpr int kItems = 5;
constexpr int kExampleCombo = 5;
constexpr int kLivesShown = 3;  // a normal one-player match's
// Room for one line after its key names are put in, in bytes; Japanese letters take several bytes
// each.
constexpr int kLineBytes = 160;

std::uint32_t Yellow() { return plat::Colour(255, 230, 60); }
std::uint32_t White() { return plat::Colour(255, 255, 255); }

// A line with its keys named as they are now, moved or not: {swing}, {left}, {right}, {up},
// {down} stand for the keys of those roles.
void NameKeys(const char* line, char* out, int size) {
    struct Token {
        const char* text;
        plat::KeyRole role;
    };
    // No token is the beginning of another, so at most one matches at a given place and their
    // order doesn't matter.
    static const Token kTokens[] = {{"{swing}", plat::kKeySwing}, {"{left}", plat::kKeyLeftSwing},
                                    {"{right}", plat::kKeyRightSwing}, {"{up}", plat::kKeyUp},
                                    {"{down}", plat::kKeyDown}};
    int n = 0;
    // One byte is kept back for the closing zero; a line too long for out is cut short.
    while (*line && n < size - 1) {
        const Token* token = nullptr;
        for (const Token& t : kTokens)
            if (std::strncmp(line, t.text, std::strlen(t.text)) == 0) token = &t;
        if (!token) {
            // Copied byte by byte, which leaves letters of several bytes whole because a token can
            // only match at its opening brace.
            out[n++] = *line++;
            continue;
        }
        int wrote = std::snprintf(out + n, size - n, "%s", ControlsScreen::KeyOf(token->role).c_str());
        // snprintf returns the length the name needed, not what fitted. With size 160 and n at
        // 150, a 12-byte name gives 12 against 10 left, so n becomes 159 and the loop ends instead
        // of running past out.
        n = wrote < size - n ? n + wrote : size - 1;
        line += std::strlen(token->text);
    }
    out[n] = '\0';
}

}  // namespace

void HowToPlayPages::Draw(int page) {
    // Each item gives its Japanese words, then its English ones. Key tokens work in the second and
    // third string alone; the label is drawn as written.
    static const Item kPageItems[kPages][kItems] = {
        {
            {Picture::Zone,
             {"切断ゾーン", "落ちてくる物は、この帯の中でだけ斬れる。", "真ん中で斬るほど点が高い。"},
             {"The cutting zone", "Things can be cut only while inside this band.", "Cut near its middle for more points."}},
            {Picture::CutLog,
             {"丸太", "一度斬れば割れる。", "ゾーンの真ん中に近いほど高得点。"},
             {"Log", "One cut splits it.", "The nearer the zone's middle, the more points."}},
            {Picture::Zorble,
             {"ゾーブル", "連打でたたき続けると弾ける。", "飛び散るかけらが得点になる。"},
             {"Zorble", "Hammer it with a flurry until it bursts;", "its flying fragments score."}},
            {Picture::Missile,
             {"ミサイル", "斬ってはだめ! 爆発してライフが1つ減る", "(ふたりでは自分の得点が1割減る)。"},
             {"Missile", "Never cut it! It blows up: a life is lost", "(two players: a tenth of your score)."}},
            {Picture::Combo,
             {"連続", "続けて斬るほど連続の数が増えて、", "点が何倍にもなる。"},
             {"Combo", "Cuts in a row build a combo", "that multiplies the points."}},
        },
        {
            {Picture::OnePlayer,
             {"ひとりで遊ぶ", "{swing} で斬る。振っている間にもう一度押すと", "連打になる。何度も押すと連打が続く。"},
             {"One player", "{swing} swings the sword. Press it again during", "a swing for a flurry, and keep pressing."}},
            {Picture::TwoPlayers,
             {"ふたりで遊ぶ", "左の剣士は {left}、右の剣士は {right}。", "60秒で点の多い方の勝ち。"},
             {"Two players", "Left swordsman: {left}. Right: {right}.", "After 60 seconds, the higher score wins."}},
            {Picture::Pad,
             {"パッド", "A B X Y で斬る (ふたりでは1台目が左、", "2台目が右の剣士)。A で決定、Start で設定"},
             {"Pads", "A, B, X or Y swings; two players: pad 1 left,", "pad 2 right. A confirms, Start: settings."}},
            {Picture::Menus,
             {"メニュー", "{up} {down} で選び、{swing} / Enter で決める。", "Esc: 設定   M: 消音   F11: 全画面"},
             {"Menus", "{up}, {down}: choose   {swing} / Enter: confirm", "Esc: settings   M: mute   F11: fullscreen"}},
            {Picture::Lives,
             {"ライフ", "ひとりは3つ (むずかしいは1つ)。", "むずかしいでは、見逃した丸太やゾーブルでも減る。"},
             {"Lives", "One player: 3 lives, 1 on Hard. On Hard,", "a log or zorble let by costs a life too."}},
        },
    };
    // Keeps the table lookup in range: just pages 0 and 1 have a row.
    if (page < 0 || page >= kPages) return;
    // Both fonts are made together, so testing heading_ answers for body_ too.
    if (heading_ == plat::kNoHandle) {
        heading_ = CreateScreenFont(ScreenText);
        body_ = CreateScreenFont(ScreenLineText);
    }
    plat::SetBright(255, 255, 255);  // the title may be fading in underneath
    DrawImg(IMG_back_01, 0, 0, true);
    // The picture is covered with black at strength kShade to let the words stand out. Blending is
    // then turned off again, or the words and pictures after it would be drawn half clear as well.
    plat::SetBlend(plat::Blend::Alpha, kShade);
    plat::DrawBox(0, 0, 800, 600, plat::Colour(0, 0, 0), true);
    plat::SetBlend(plat::Blend::None, 255);

    char heading[64];
    // Pages count from 0 inside and from 1 on screen: page 0 reads 1/2.
    std::snprintf(heading, sizeof heading, "%s  %d/%d", Say("遊び方", "How to play"), page + 1, kPages);
    // Half the text's width left of 400 centres it on the 800-pixel screen; the footer does the
    // same.
    plat::DrawText(400 - plat::TextWidth(heading, heading_) / 2, 14, heading, Yellow(), heading_);
    for (int i = 0; i < kItems; ++i) DrawItem(kPageItems[page][i], kTop + i * kRow);
    // The words match what HowToPlay::Update does with a key: on page 0 any key turns to page 1,
    // and on page 1 the next key goes past the last page and closes.
    const char* footer = page + 1 < kPages ? Say("どのキーでも次へ    Esc: 戻る", "Any key: next    Esc: back")
                                           : Say("どのキーでも閉じる    Esc: 前へ", "Any key: close    Esc: previous");
    plat::DrawText(400 - plat::TextWidth(footer, body_) / 2, 566, footer, White(), body_);
}

void HowToPlayPages::DrawItem(const Item& item, int top) {
    const char* const* words = SpeakingEnglish() ? item.en : item.ja;
    // The picture is centred on the row's middle, 49 pixels below its top, while the words hang
    // from the top.
    DrawPicture(item.picture, top + kRow / 2);
    plat::DrawText(kTextX, top + 6, words[0], Yellow(), body_);
    // The label sits 6 pixels below the row's top, so these two lines start 33 and 60 pixels below
    // it.
    for (int i = 1; i <= 2; ++i) {
        char line[kLineBytes];
        NameKeys(words[i], line, sizeof line);
        plat::DrawText(kTextX, top + 6 + i * kLine, line, White(), body_);
    }
}

// Offsets are from the row's centre (cx, cy). They are chosen to stay left of kTextX: for the
// zone, the band runs from x 17 to 81 and the swordsman is centred at 137.
void HowToPlayPages::DrawPicture(Picture picture, int cy) {
    const int cx = kPictureX;
    switch (picture) {
        case Picture::Zone: {
            // The zone as a band across the fall, brightest where a cut scores most.
            const int left = cx - 88, right = cx - 24, top = cy - 44, bottom = cy + 44;
            // The two boxes add their light: the whole band, 88 pixels high, gets the first, and
            // the middle 28 get the second on top. Blending goes off before the edges, log and
            // swordsman so that these come out solid.
            plat::SetBlend(plat::Blend::Add, 70);
            plat::DrawBox(left, top, right, bottom, plat::Colour(255, 230, 120), true);
            plat::SetBlend(plat::Blend::Add, 140);
            plat::DrawBox(left, cy - 14, right, cy + 14, plat::Colour(255, 200, 40), true);
            plat::SetBlend(plat::Blend::None, 255);
            plat::DrawBox(left, top, right, top + 2, White(), true);
            plat::DrawBox(left, bottom - 2, right, bottom, White(), true);
            DrawRot(IMG_fall_wood, (left + right) / 2, cy, 0.19, 0.0, true);
            DrawCellRot(STRIP_player, 0, cx + 32, cy + 4, 0.27, 0.0, true);
            break;
        }
        case Picture::CutLog:
            DrawRot(IMG_fall_wood_ue, cx - 30, cy - 18, 0.28, 0.35, true);
            DrawRot(IMG_fall_wood_sita, cx - 8, cy + 22, 0.28, -0.3, true);
            // Drawn after both halves so that the slash lies over the gap between them.
            DrawRot(IMG_slash, cx - 18, cy + 2, 0.3, -0.4, true);
            DrawRot(IMG_rank_yu, cx + 50, cy - 10, 0.5, 0.0, true);
            break;
        case Picture::Zorble:
            DrawRot(IMG_fall_zrb, cx, cy, 0.45, 0.0, true);
            DrawRot(IMG_fall_zrb_mini, cx - 62, cy - 28, 0.7, 0.5, true);
            DrawRot(IMG_fall_zrb_mini, cx + 62, cy - 24, 0.7, -0.7, true);
            DrawRot(IMG_fall_zrb_mini, cx + 56, cy + 30, 0.6, 2.0, true);
            break;
        case Picture::Missile:
            DrawRot(IMG_fall_missile, cx - 55, cy, 0.33, 0.0, true);
            DrawRot(IMG_player_missile, cx + 30, cy + 4, 0.26, 0.0, true);
            break;
        case Picture::Combo: {
            char combo[32];
            // The text from Words serves as the format, so any wording it gives must keep exactly
            // one %d for the combo number.
            std::snprintf(combo, sizeof combo, Words("%d連"), kExampleCombo);
            plat::DrawText(cx - plat::TextWidth(combo, heading_) / 2, cy - 20, combo, White(), heading_);
            break;
        }
        case Picture::OnePlayer: DrawCellRot(STRIP_player, 3, cx, cy + 4, 0.27, 0.0, true); break;
        case Picture::TwoPlayers:
            // The swordsman from STRIP_player_2 stands on the left, the side the words give to the
            // {left} key.
            DrawCellRot(STRIP_player_2, 0, cx - 45, cy + 4, 0.22, 0.0, true);
            DrawCellRot(STRIP_player, 0, cx + 45, cy + 4, 0.22, 0.0, true);
            break;
        case Picture::Pad: DrawPad(cx, cy); break;
        case Picture::Menus:
            // The swing key's cap carries the name of the key now set, as the words beside it do;
            // Esc is written out as it stands.
            DrawKeyCap(cx - 50, cy, ControlsScreen::KeyOf(plat::kKeySwing).c_str());
            DrawKeyCap(cx + 20, cy, "Esc");
            break;
        case Picture::Lives:
            // The three are centred on the column: x 55, 105 and 155.
            for (int i = 0; i < kLivesShown; ++i) DrawRot(IMG_life, cx - 50 + 50 * i, cy, 0.8, 0.0, true);
            break;
    }
}

// A pad's face: the cross on the left, the four swing buttons on the right.
void HowToPlayPages::DrawPad(int cx, int cy) {
    const std::uint32_t grey = plat::Colour(200, 200, 210);
    // Two crossed bars, both centred on cx - 60, make the cross.
    plat::DrawBox(cx - 80, cy - 8, cx - 40, cy + 8, grey, true);
    plat::DrawBox(cx - 68, cy - 20, cx - 52, cy + 20, grey, true);
    struct Button {
        int dx, dy;
        const char* name;
        int r, g, b;
    };
    // dx and dy are measured from the middle of the four buttons, which lies at cx + 30. B, at 26
    // to the right, ends at cx + 68, still short of the words.
    static const Button kButtons[] = {
        {0, -26, "Y", 230, 200, 40}, {-26, 0, "X", 70, 130, 230}, {26, 0, "B", 220, 60, 60}, {0, 26, "A", 60, 180, 80}};
    for (const Button& b : kButtons) {
        int x = cx + 30 + b.dx, y = cy + b.dy;
        plat::DrawBox(x - 12, y - 12, x + 12, y + 12, plat::Colour(b.r, b.g, b.b), true);
        plat::DrawText(x - plat::TextWidth(b.name, body_) / 2, y - 12, b.name, White(), body_);
    }
}

void HowToPlayPages::DrawKeyCap(int cx, int cy, const char* name) {
    // The cap grows with its name, 12 pixels to spare on each side, but is never narrower than 44.
    // A name 10 wide gives 5 + 12 = 17, raised to 22; one 60 wide gives 42, a cap of 84.
    int half = plat::TextWidth(name, body_) / 2 + 12;
    if (half < 22) half = 22;
    plat::DrawBox(cx - half, cy - 20, cx + half, cy + 20, plat::Colour(60, 60, 70), true);
    // The same box again, unfilled, makes the white rim.
    plat::DrawBox(cx - half, cy - 20, cx + half, cy + 20, White(), false);
    plat::DrawText(cx - plat::TextWidth(name, body_) / 2, cy - 13, name, White(), body_);
}
