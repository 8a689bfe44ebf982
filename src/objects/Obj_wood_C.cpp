/*
 * Runs a log from launch to its cut or miss. Update moves it first, then tests for a cut, then for
 * a miss, and settled makes sure that just one of the two outcomes counts. Cut scores by height
 * and combo and sets up two halves, a flash and a text, which Update and Draw carry on by
 * framesSinceCut. The unseen body keeps falling meanwhile, and the slot stays live until it has
 * fallen out.
 */
#include "objects/Obj_wood_C.h"

#include <cmath>

#include "base/MatchState.h"
#include "objects/Rules.h"
#include "platform/Random.h"
#include "base/Assets.h"
#include "base/Words.h"

namespace {

// By height tier, 0 (edge of the zone) to 3 (its middle).
constexpr double kSingleFactor[4] = {1.0, 0.75, 1.0, 1.5};
constexpr double kSharedFactor[4] = {1.0, 0.325, 0.5, 0.75};
// Tiers 0 and 1 have a copy of the sound each, so neither cuts the other short.
constexpr Snd kTierSound[4] = {SE_bosu05_tier0, SE_bosu05_tier1, SE_bosu04, SE_bosu03};
// Tier 0 has no rank picture; IMG_COUNT only fills the place, and Draw skips it by testing the
// tier.
constexpr Img kRankImage[4] = {IMG_COUNT, IMG_rank_ka, IMG_rank_ryou, IMG_rank_yu};

}  // namespace

int Obj_wood_C::Init() {
    active = 0;
    cut = 0;
    framesSinceCut = 0;
    settled = 0;
    return 0;
}

void Obj_wood_C::Launch(double fallSpeed, double atX, double atY) {
    Obj_base_C::Launch(fallSpeed, atX, atY);
    cut = 0;
    framesSinceCut = 0;
    settled = 0;
}

int Obj_wood_C::Update() {
    const double k = FrameFactor();

    Fall(k);

    if (InCuttingZone() && cut == 0 && objrules::AnyoneCutting()) Cut();

    if (cut == 1) {
        // Cut runs earlier in the same Update, so this is already 1 when the cut is first drawn.
        ++framesSinceCut;
        upperX += upperVx * k;
        upperVy += 0.7 * k;
        lowerVy += 0.7 * k;
        lowerX += lowerVx * k;
        upperY += upperVy * k;
        lowerY += lowerVy * k;
    }

    MarkTarget();

    // Let through uncut: in hard mode a life and a blast, and the combo survives;
    // otherwise the combo is lost. Either way only once per log.
    const double missLine = zoneBottom * 1.5;
    if (y > missLine && Difficulty == Level::Hard && cut == 0 && settled == 0) {
        objrules::SetOffBlast();
        --LivesLeft;
        settled = 1;
    }
    if (y > missLine && cut == 0 && settled == 0) {
        settled = 1;
        ComboCount = 0;
    }
    return 0;
}

void Obj_wood_C::Cut() {
    cut = 1;
    framesSinceCut = 0;
    settled = 1;
    tier = 0;
    ++ComboCount;

    const int step = (zoneBottom - zoneTop) / 6;
    // With a step of 50, a distance of 70 fails at n = 3, drops to 20 and passes at n = 2; beyond
    // 150 the tier stays 0.
    int d = static_cast<int>(std::fabs(objrules::kZoneMiddle - y));
    for (int n = 3; n > 0; --n) {
        if (d <= step) {
            tier = n;
            break;
        }
        d -= step;
    }

    // The combo already includes this cut: a fourth cut in a row gives 200, which tier 3 makes
    // 300, or 150 each when shared.
    const double base = (ComboCount * 0.25 + 1) * 100;
    if (PlayMode == Mode::OnePlayer) {
        objrules::AddPoints(ScoreP1, base * kSingleFactor[tier]);
    } else {
        // The longer swing takes the points; a tie shares them.
        const objrules::Swing swing = objrules::LongerSwing();
        const double factor = swing == objrules::Swing::Tie ? kSharedFactor[tier] : kSingleFactor[tier];
        if (objrules::P1Answers(swing)) objrules::AddPoints(ScoreP1, base * factor);
        if (objrules::P2Answers(swing)) objrules::AddPoints(ScoreP2, base * factor);
    }

    RestartSe(kTierSound[tier]);

    squirrel = 0;
    if (plat::Rand(100) < 5) squirrel = 1;

    upperX = lowerX = flashX = x;
    flashY = y;
    upperY = y - 176 + 111;
    lowerY = y + 176 - 96;
    upperVx = 5;
    lowerVx = -5;
    upperVy = -5;
    lowerVy = -5;

    flashAngle = plat::Rand(314) / 100;  // whole radians
    // Set afresh, so how long the halves stay depends on where the log was cut, not on how fast it
    // fell.
    speed = 10;
}

int Obj_wood_C::Draw() {
    if (cut == 0) {
        DrawRot(CreatureVariant == Variant::Zorbles ? IMG_fall_zrb_wood : IMG_fall_wood, static_cast<int>(x),
                static_cast<int>(y), 1.0, 0, true);
        return 0;
    }

    const int f = framesSinceCut;
    Img lower = squirrel == 1 ? IMG_fall_wood_sita_risu : IMG_fall_wood_sita;
    // Zorble pictures replace even the squirrel half.
    if (CreatureVariant == Variant::Zorbles) lower = IMG_fall_zrb_wood_sita;
    DrawRot(lower, static_cast<int>(lowerX), static_cast<int>(lowerY), 1.0, f / -10.0, true);
    DrawRot(CreatureVariant == Variant::Zorbles ? IMG_fall_zrb_wood_ue : IMG_fall_wood_ue,
            static_cast<int>(upperX), static_cast<int>(upperY), 1.0, f / 10.0, true);

    // The flash fades from 250 at f = 1 to 90 at f = 9.
    if (f < 10) {
        ::SetBlend(plat::Blend::Add, 270 - 20 * f);
        DrawRot(IMG_slash, static_cast<int>(flashX), static_cast<int>(flashY), 1.0, flashAngle, true);
        ::SetBlend(plat::Blend::None, 255);
    }

    // The strength is down to 255 at f = 9 and to 5 at f = 59, while the text climbs one pixel a
    // frame.
    if (f < 60) {
        ::SetBlend(plat::Blend::Alpha, (60 - f) * 5);
        const int w = TextWidth(FontMedium, Words("%d連"), ComboCount);
        DrawText(FontMedium, static_cast<int>(flashX - w / 2), static_cast<int>(flashY - f), kWhite,
                 Words("%d連"), ComboCount);
        if (tier >= 1 && tier <= 3)
            DrawRot(kRankImage[tier], static_cast<int>(flashX), static_cast<int>(flashY - f - 80), 1.0,
                    0, true);
        ::SetBlend(plat::Blend::None, 255);
    }
    return 0;
}
