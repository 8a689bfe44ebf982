#include "objects/Obj_mis_C.h"

#include "match/MatchState.h"
#include "objects/Rules.h"
#include "shell/Assets.h"

int Obj_mis_C::Init() {
    active = 0;
    return 0;
}

void Obj_mis_C::Launch(double fallSpeed, double atX, double atY) {
    speed = fallSpeed;
    x = atX;
    y = atY;
    active = 1;
    cut = 0;
    zoneTop = objrules::kZoneTop;
    zoneBottom = objrules::kZoneBottom;
}

int Obj_mis_C::Update() {
    const double k = 60 / FrameRate;

    y += speed * k;
    speed += 0.1;
    if (y > 1200) active = 0;  // the rest of the frame still runs

    if (zoneTop <= y && y <= zoneBottom && cut == 0 && objrules::AnyoneCutting()) {
        cut = 1;
        ComboCount = 0;
        objrules::SetOffBlast();
        --LivesLeft;
        if (PlayMode == 2) {
            // The longer swing is held responsible, whoever's blade touched it; a tie costs both.
            const int a = P1SwingFrames, b = P2SwingFrames;
            if (a > b) {
                objrules::ScaleScore(ScoreP1, 0.9);
            } else if (b > a) {
                objrules::ScaleScore(ScoreP2, 0.9);
            } else {
                objrules::ScaleScore(ScoreP1, 0.9);
                objrules::ScaleScore(ScoreP2, 0.9);
            }
        }
    }

    // A cut missile falls on unseen and still counts as a target while in the window.
    inZone = (zoneTop - 10 * speed <= y && y <= zoneBottom - 5 * speed) ? 1 : 0;
    return 0;
}

int Obj_mis_C::Draw() {
    if (cut == 0)
        DrawRot(CreatureVariant == 1 ? IMG_fall_zrb_missile : IMG_fall_missile, static_cast<int>(x),
                static_cast<int>(y), 1.0, 0, true);
    return 0;
}
