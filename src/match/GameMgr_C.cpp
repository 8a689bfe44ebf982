#include "match/GameMgr_C.h"

#include <cmath>

#include "match/Interface_C.h"
#include "base/MatchState.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "objects/ObjectMgr_C.h"
#include "platform/Random.h"
#include "base/Assets.h"

namespace {

constexpr int kReadyFrames = 180;
constexpr int kGoFrames = 50;  // "ready_go.png" and the cue from here down
constexpr int kFinishedFrames = 120;

}  // namespace

GameMgr_C::GameMgr_C()
    : player1(new Player_C()), player2(new Player2_C()), hud(new Interface_C()),
      objects(new ObjectMgr_C()) {}

GameMgr_C::~GameMgr_C() {
    delete player1;
    delete player2;
    delete hud;
    delete objects;
}

int GameMgr_C::Init() {
    player1->Init();
    hud->Init();
    objects->Init();
    MatchPhase = Phase::Ready;
    phaseTimer = kReadyFrames;
    ComboCount = 0;
    ScoreP1 = 0;
    ScoreP2 = 0;
    if (PlayMode == Mode::TwoPlayers) {
        player2->Init();
        TimeLeft = 60.0;
        // Player one moves over to the right-hand cliff.
        player1->x += 140;
    }
    return 0;
}

// Ends play: both swordsmen down, and the finished hold begins.
void GameMgr_C::Finish() {
    MatchPhase = Phase::Finished;
    P1State = Stance::Inactive;
    P2State = Stance::Inactive;
    phaseTimer = kFinishedFrames;
}

int GameMgr_C::Update() {
    // Player one before the pool, player two after it: the objects see player one's
    // state of this frame and player two's of the last.
    player1->Update();
    objects->Update();
    hud->Update();
    if (PlayMode == Mode::TwoPlayers) player2->Update();

    switch (MatchPhase) {
        case Phase::Ready:
            if (phaseTimer <= 0) {
                MatchPhase = Phase::Play;
                P1State = Stance::Ready;
                P2State = Stance::Ready;
                if (CreatureVariant == Variant::Normal) PlayLoop(BGM_001);
                if (CreatureVariant == Variant::Zorbles) PlayLoop(BGM_002);
            }
            if (phaseTimer == kGoFrames) PlaySe(SE_ata_a30);
            --phaseTimer;
            break;
        case Phase::Play:
            if (PlayMode == Mode::TwoPlayers) {
                // Tested before the step, so the clock runs one step below zero before
                // it is clamped.
                if (TimeLeft <= 0.0) {
                    TimeLeft = 0.0;
                    Finish();
                } else {
                    TimeLeft -= 1.0 / FrameRate;
                }
            } else if (LivesLeft <= 0) {
                Finish();
            }
            break;
        case Phase::Finished:
            if (phaseTimer <= 0) {
                StopSe(BGM_001);
                StopSe(BGM_002);
                PlaySe(SE_ata_a24);
                return MATCH_OVER;
            }
            --phaseTimer;
            P1State = Stance::Inactive;
            P2State = Stance::Inactive;
            break;
        default:
            break;
    }

    // Blasts run out in every phase, even across into the next match.
    if (BlastTimerP1 > 0) --BlastTimerP1;
    if (BlastTimerP2 > 0) --BlastTimerP2;
    ++frameCount;

    // Drawn every frame, whatever the variant, so the random sequence is the same.
    if (plat::Rand(2000) == 1 && CreatureVariant == Variant::Zorbles) {
        RestartSe(SE_animal02);
    }
    return MATCH_GOES_ON;
}

void GameMgr_C::Animate() {
    player1->Animate();
    if (PlayMode == Mode::TwoPlayers) player2->Animate();
}

int GameMgr_C::Draw() {
    DrawImg(IMG_back_01, 0, 0, true);

    ::SetBlend(plat::Blend::Add, 255);
    const double sway = std::sin(frameCount / 200.0);
    DrawImg(IMG_back_cloud_left, static_cast<int>(sway * -50.0 - 50.0), 0, true);
    DrawImg(IMG_back_cloud_right, static_cast<int>(sway * 50.0 + 50.0), 0, true);
    ::SetBlend(plat::Blend::None, 255);

    if (PlayMode == Mode::TwoPlayers) {
        DrawImg(IMG_cliff_01, 527, 449, true);
        DrawImg(IMG_cliff_01_2, -93, 449, true);
    } else {
        DrawImg(IMG_cliff_01, 427, 449, true);
    }

    objects->Draw();
    player1->Draw();
    if (PlayMode == Mode::TwoPlayers) player2->Draw();
    hud->Draw();

    const int captionX = PlayMode == Mode::TwoPlayers ? 400 : 300;
    if (MatchPhase == Phase::Ready)
        DrawRot(phaseTimer > kGoFrames ? IMG_ready : IMG_ready_go, captionX, 300, 1.0, 0.0, true);
    else if (MatchPhase == Phase::Finished)
        DrawRot(IMG_moji_end, captionX, 300, 1.0, 0.0, true, PlayMode != Mode::TwoPlayers);

    // Only player one's blast timer drives the overlay.
    if (BlastTimerP1 > 30) DrawExplosion((62 - BlastTimerP1) / 8);
    return 0;
}

int GameMgr_C::Term() {
    player1->Term();
    player2->Term();
    hud->Term();
    objects->Term();
    return 0;
}
