#include "result/Result_C.h"

#include <cmath>

#include "base/MatchState.h"
#include "base/Assets.h"
#include "base/Input.h"
#include "base/ReplayTap.h"
#include "base/Words.h"

namespace {

constexpr int kOptionsFrame = 80;     // the options show and the keys are read from here
constexpr int kScoresAfter = 40;      // the scores show once frameCount is above this
constexpr int kBonusAfter = 120;      // the bonus message shows once frameCount is above this
constexpr int kDismissAfter = 240;    // any input dismisses it once frameCount is above this
constexpr std::uint32_t kBonusScore = 150000;  // the message needs more than this

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};

// A score "%d点" centred on cx.
void DrawScore(Font font, int cx, int y, std::uint32_t score) {
    const int s = static_cast<int>(score);
    const int w = TextWidth(font, Words("%d点"), s);
    DrawText(font, cx - w / 2, y, kWhite, Words("%d点"), s);
}

void DrawCentred(Font font, int cx, int y, Rgb colour, const char* text) {
    const int w = TextWidth(font, "%s", text);
    DrawText(font, cx - w / 2, y, colour, "%s", text);
}

}  // namespace

int Result_C::Init() {
    choice = 0;
    frameCount = 0;
    cloudTimer = 0;
    return 0;
}

bool Result_C::BonusPending() const { return ScoreP1 > kBonusScore && !bonusDismissed; }

int Result_C::Update() {
    ++frameCount;
    if (frameCount >= kOptionsFrame) {
        if (KeyHold[KEY_UP] == 1) {
            ++choice;
            RestartSe(SE_buble04);
        }
        if (KeyHold[KEY_DOWN] == 1) {
            --choice;
            RestartSe(SE_buble04);
        }
        if (choice < 0) choice = 1;
        if (choice > 1) choice = 0;
        // While the bonus message waits to be dismissed, Z confirms nothing.
        if (KeyHold[KEY_Z] == 1 && !BonusPending()) {
            RestartSe(SE_wood06);
            return choice == 0 ? RESULT_RETRY : RESULT_TO_TITLE;
        }
    }
    ++cloudTimer;
    // The creature variant never shows the message but still dismisses it for the run.
    if ((BonusPending() || CreatureVariant == Variant::Zorbles) && frameCount > kDismissAfter &&
        g_replayTap.AnyInputDown() != 0)
        bonusDismissed = 1;
    return RESULT_STAY;
}

void Result_C::Animate() {
    if (BonusPending() && CreatureVariant == Variant::Normal && frameCount > kBonusAfter && !bonusSoundPlayed) {
        PlaySe(SE_open05);
        bonusSoundPlayed = 1;
    }
}

int Result_C::Draw() {
    Animate();
    DrawImg(IMG_back_01, 0, 0, true);

    ::SetBlend(plat::Blend::Add, 255);
    const double sway = std::sin(cloudTimer / 200.0);
    DrawImg(IMG_back_cloud_left, static_cast<int>(sway * -50.0 - 50.0), 0, true);
    DrawImg(IMG_back_cloud_right, static_cast<int>(sway * 50.0 + 50.0), 0, true);
    ::SetBlend(plat::Blend::None, 255);

    const int pose = (frameCount / 12) % 2 == 0 ? 0 : 4;
    if (PlayMode == Mode::TwoPlayers) {
        DrawImg(IMG_cliff_01, 527, 449, true);
        DrawCell(STRIP_player, pose, 305, 150, true);
        DrawImg(IMG_cliff_01_2, -113, 449, true);
        DrawCell(STRIP_player_2, pose, -140, 150, true);
    } else {
        DrawImg(IMG_cliff_01, 427, 449, true);
        DrawCell(STRIP_player, pose, 165, 150, true);
    }

    ::SetBlend(plat::Blend::Alpha, 115);
    DrawBox(17, 21, 778, 580, Rgb{0, 0, 0}, true);
    ::SetBlend(plat::Blend::None, 255);

    DrawCentred(FontLarge, 400, PlayMode == Mode::TwoPlayers ? 65 : 95, kWhite, Words("結果"));

    if (frameCount > kScoresAfter) {
        if (PlayMode == Mode::TwoPlayers) {
            // Player one stands on the right, player two on the left.
            DrawScore(FontSmall, 600, 185, ScoreP1);
            DrawScore(FontSmall, 200, 185, ScoreP2);
            if (ScoreP1 > ScoreP2)
                DrawCentred(FontMedium, 400, 265, kRed, Words("勝者:右"));
            else if (ScoreP1 < ScoreP2)
                DrawCentred(FontMedium, 400, 265, kRed, Words("勝者:左"));
            else
                DrawCentred(FontMedium, 400, 265, kYellow, Words("引き分け"));
        } else {
            DrawScore(FontMedium, 400, 255, ScoreP1);
        }
    }

    if (frameCount >= kOptionsFrame)
        DrawImg(choice == 0 ? IMG_result_retry : IMG_result_title, 0, 400, true);

    if (BonusPending() && CreatureVariant == Variant::Normal && frameCount > kBonusAfter)
        DrawImg(IMG_result_mess, 132, 140, true);
    return 0;
}

int Result_C::Term() { return 0; }
