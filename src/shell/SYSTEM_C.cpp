#include "shell/SYSTEM_C.h"

#include "match/GameMgr_C.h"
#include "match/MatchState.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "result/Result_C.h"
#include "shell/Assets.h"
#include "shell/Input.h"
#include "shell/SettingsScreen.h"
#include "title/Title_C.h"

std::uint32_t RateStamp = 0;
int RateFrames = 0;
SYSTEM_C* g_System = nullptr;

SYSTEM_C::SYSTEM_C() { SceneState = 0; }

SYSTEM_C::~SYSTEM_C() {
    delete matchScene;
    delete titleScene;
    delete resultScene;
}

int SYSTEM_C::Init() {
    plat::SetLogFile(false);
    plat::SetWindowResizable(true);
    plat::SetWindowed(true);
    plat::SetScreenMode({800, 600, 32, 60});
    if (plat::InitKit() != 0) return -1;
    plat::SetBilinearFilter(true);
    plat::SetRunWhileInactive(true);
    plat::SetArchiveExtension("dat");
    plat::SetArchiveKeyString(ZORBLE_KEY_STRING);
    SceneState = 0;
    matchScene = new GameMgr_C();
    titleScene = new Title_C();
    resultScene = new Result_C();
    // PlayMode is still 2 here, so this first reset takes the two-player branch; the title's
    // Init right after sets the menu's values, and every match starts with a fresh Init.
    matchScene->Init();
    titleScene->Init();
    LoadImagesAndFonts();
    LoadSounds();
    RateFrames = 0;
    RateStamp = plat::Millis();
    plat::SetDefaultFontFace("HGS創英角ﾎﾟｯﾌﾟ体");
    PlayLoop(BGM_003);
    return 0;
}

void MeasureFrameRate() {
    if (RateFrames >= 60) {
        // Unsigned subtraction: a wrap of the clock still gives the true small difference.
        double elapsed = static_cast<double>(static_cast<std::uint32_t>(plat::Millis() - RateStamp));
        FrameRate = 1000.0 / (elapsed / 60.0);
        RateStamp = plat::Millis();
        RateFrames = 0;
    }
    ++RateFrames;
}

int SYSTEM_C::Update() {
    SampleKeys();
    bool quit = false;
    if (g_settingsScreen.Update(quit)) return quit ? 1 : 0;  // the game holds still underneath
    MeasureFrameRate();
    switch (SceneState) {
        case 0:
            switch (titleScene->Update()) {
                case 1:
                    StopSe(BGM_003);
                    SceneState = 1;
                    matchScene->Init();
                    CreatureVariant = 0;
                    break;
                case 2:
                    StopSe(BGM_003);
                    SceneState = 1;
                    matchScene->Init();
                    CreatureVariant = 1;
                    break;
                case 3:
                    return 1;
                default:
                    break;
            }
            break;
        case 1:
            if (matchScene->Update() == 1) {
                SceneState = 2;
                resultScene->Init();
            }
            break;
        case 2:
            switch (resultScene->Update()) {
                case 1:
                    SceneState = 1;
                    matchScene->Init();
                    break;
                case 2:
                    SceneState = 0;
                    PlayLoop(BGM_003);
                    matchScene->Init();
                    titleScene->Init();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return 0;
}

int SYSTEM_C::Draw() {
    switch (SceneState) {
        case 0: titleScene->Draw(); break;
        case 1: matchScene->Draw(); break;
        case 2: resultScene->Draw(); break;
        default: break;
    }
    g_settingsScreen.Draw();
    return 0;
}

int SYSTEM_C::Term() { return 0; }
