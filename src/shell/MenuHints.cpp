/*
 * Draws the confirm and settings keys at every menu level, and beside the difficulty entries how
 * many lives each gives.
 */
#include "shell/MenuHints.h"

#include <cstdio>
#include <string>

#include "platform/Graphics.h"
#include "platform/Settings.h"
#include "shell/ControlsScreen.h"
#include "base/Words.h"

namespace {

constexpr int kLevelDifficulty = 2;
constexpr int kCursorNormal = 0;
constexpr int kCursorHard = 1;
constexpr int kConfirmY = 352;      // on the hill, just above the menu's panel
constexpr int kMeaningX = 656;      // right of the panel, beside the entry it explains
constexpr int kMeaningY[2] = {404, 476};  // beside Normal and Hard

void Centred(const char* text, int y, int font) {
    plat::DrawText(400 - plat::TextWidth(text, font) / 2, y, text, plat::Colour(255, 255, 255), font);
}

}  // namespace

void MenuHints::Draw(int level, int cursor, int font) {
    char confirm[96];
    // The swing key's name is asked for on each draw, so a key moved in the settings shows here
    // without further ado.
    std::snprintf(confirm, sizeof confirm, Say("%s / Enter: 決定    Esc: 設定", "%s / Enter: OK    Esc: settings"),
                  ControlsScreen::KeyOf(plat::kKeySwing).c_str());
    Centred(confirm, kConfirmY, font);
    if (level != kLevelDifficulty) return;
    const char* meanings[2] = {Say("ライフ 3つ", "Three lives"), Say("ライフ 1つ", "One life")};
    for (int i : {kCursorNormal, kCursorHard}) {
        // i is at once the cursor's row and the index into meanings and kMeaningY, so the two
        // cursor constants must stay 0 and 1. With the cursor on 1, "One life" is yellow and
        // "Three lives" white.
        const std::uint32_t colour = i == cursor ? plat::Colour(255, 255, 0) : plat::Colour(255, 255, 255);
        plat::DrawText(kMeaningX, kMeaningY[i], meanings[i], colour, font);
    }
}
