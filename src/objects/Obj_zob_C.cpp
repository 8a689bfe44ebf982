#include "objects/Obj_zob_C.h"

#include <cstdint>

#include "base/MatchState.h"
#include "objects/Rules.h"
#include "platform/Random.h"
#include "base/Assets.h"
#include "base/Words.h"

namespace {

// An uncut zorble costs a life in hard mode once it is past this line: one step of a double
// above 735.8.
constexpr double kPenaltyLine = 735.8000000000001;
// Doubles between 512 and 1024 are 2^-43 apart, and the difference of two so close is exact.
constexpr double kDoubleStepNear736 = 0x1p-43;
static_assert(kPenaltyLine - 735.8 == kDoubleStepNear736, "the penalty line is the next double above 735.8");

// More cut frames than this and it bursts.
constexpr int kBurstAfter = 100;

constexpr Snd kGunCopies[2] = {SE_gun14_a_1, SE_gun14_a_2};
constexpr Snd kPushSounds[4] = {SE_push19, SE_push20, SE_push20_b, SE_push21};

}  // namespace

int Obj_zob_C::Init() {
    active = 0;
    return 0;
}

void Obj_zob_C::Launch(double fallSpeed, double atX, double atY) {
    Obj_base_C::Launch(fallSpeed, atX, atY);
    beingCut = 0;
    burst = 0;
    cutCount = 0;
    fadeFrames = 0;
    penalised = 0;
    for (Fragment& f : fragments) f.active = 0;
}

int Obj_zob_C::Update() {
    const double k = FrameFactor();

    if (beingCut == 1) {
        Crawl(k);
    } else {
        Fall(k);
    }

    // Fragments move whole pixels per frame; only their gravity follows the frame rate.
    for (Fragment& f : fragments) {
        if (f.active != 1) continue;
        f.x += f.vx;
        f.vy += 0.7 * k;
        f.y += f.vy;
        if (f.y > objrules::kFallenOut) f.active = 0;
    }

    if (InCuttingZone() && burst == 0 && objrules::AnyoneCutting()) {
        if (beingCut == 0) beingCut = 1;
        if (cutCount > kBurstAfter) {
            beingCut = 0;
            burst = 1;
            RestartSe(kGunCopies[plat::Rand(1)]);
            // Fills every free fragment slot; the calls that find none do nothing.
            for (int i = 0; i < kFragments; ++i) SpawnFragment();
        }
        ++cutCount;
        if (cutCount % 2 == 0) {
            SpawnFragment();
            ++ComboCount;  // even when no fragment slot was free
        }
        if (cutCount % 10 == 0) {
            RestartSe(kPushSounds[plat::Rand(3)]);
        }
        speed = 10;
    } else {
        beingCut = 0;
    }

    // The combo number follows the body until the burst, then stays where it was.
    if (burst == 0) {
        textX = x - 100;
        textY = y;
    }

    if (beingCut == 1) {
        fadeFrames = 0;
    } else if (burst == 1) {
        ++fadeFrames;
    }

    // A burst zorble still counts as a target while its unseen body is in the window.
    MarkTarget();

    if (y > kPenaltyLine && Difficulty == Level::Hard && cutCount == 0 && penalised == 0) {
        objrules::SetOffBlast();
        penalised = 1;
        --LivesLeft;
    }
    return 0;
}

void Obj_zob_C::SpawnFragment() {
    Fragment* f = nullptr;
    for (Fragment& candidate : fragments) {
        if (candidate.active != 1) {
            f = &candidate;
            break;
        }
    }
    if (f == nullptr) return;

    // The draws are made in this order: x, y, vx, vy, angle.
    f->active = 1;
    f->x = x - 10 + plat::Rand(20);
    f->y = y - 50 + plat::Rand(100);
    f->vx = plat::Rand(20) - 10;
    f->vy = plat::Rand(30) - 15;
    f->angle = plat::Rand(314) / 100;  // whole radians

    // Scored with the combo as it stood before this cut frame's step.
    const double points = (ComboCount * 0.25 + 1) * 15;
    if (PlayMode == Mode::OnePlayer) {
        objrules::AddPoints(ScoreP1, points);
    } else {
        // Both swordsmen in a swing both score the same fragment.
        if (P1SwingFrames != 0) objrules::AddPoints(ScoreP1, points);
        if (P2SwingFrames != 0) objrules::AddPoints(ScoreP2, points);
    }
}

int Obj_zob_C::Draw() {
    if (burst == 0) DrawRot(IMG_fall_zrb, static_cast<int>(x), static_cast<int>(y), 1.0, 0, true);

    for (const Fragment& f : fragments) {
        if (f.active == 1)
            DrawRot(IMG_fall_zrb_mini, static_cast<int>(f.x), static_cast<int>(f.y), 1.0, f.angle, true);
    }

    if (beingCut == 1 && burst == 0) {
        DrawText(FontMedium, static_cast<int>(textX), static_cast<int>(textY), kWhite, Words("%d連"), ComboCount);
    } else if (burst == 1 && 0 < fadeFrames && fadeFrames < 60) {
        // After the burst the number rises a pixel a frame as it fades.
        ::SetBlend(plat::Blend::Alpha, (60 - fadeFrames) * 5);
        DrawText(FontMedium, static_cast<int>(textX), static_cast<int>(textY - fadeFrames), kWhite,
                 Words("%d連"), ComboCount);
        ::SetBlend(plat::Blend::None, 255);
    }
    return 0;
}
