#include "match/Interface_C.h"

#include "base/MatchState.h"
#include "base/Assets.h"
#include "base/Words.h"

namespace {

// Player one's score, its right edge held at x 780 however many digits it has.
void DrawScoreP1() {
    const int score = static_cast<int>(ScoreP1);
    const int w = TextWidth(FontSmall, Words("%d点"), score);
    DrawText(FontSmall, 780 - w, 15, kWhite, Words("%d点"), score);
}

}  // namespace

int Interface_C::Draw() {
    if (PlayMode == Mode::TwoPlayers) {
        DrawText(FontSmall, 20, 15, kWhite, Words("%d点"), static_cast<int>(ScoreP2));
        // Whole seconds and tenths, both truncated, never rounded.
        const int seconds = static_cast<int>(TimeLeft);
        const int tenths = static_cast<int>(TimeLeft * 10.0) % 10;
        const int w = TextWidth(FontMedium, Words("%d.%01d秒"), seconds, tenths);
        DrawText(FontMedium, 400 - w / 2, 15, kWhite, Words("%d.%01d秒"), seconds, tenths);
        DrawScoreP1();
        return 0;
    }
    // Lives run from the right leftwards.
    for (int i = 0; i < LivesLeft; ++i) DrawImg(IMG_life, 730 - 60 * i, 75, true);
    DrawScoreP1();
    return 0;
}
