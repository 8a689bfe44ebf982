#include "shell/SYSTEM_C.h"

#include "match/GameMgr_C.h"
#include "base/MatchState.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "result/Result_C.h"
#include "base/Assets.h"
#include "shell/HowToPlay.h"
#include "base/Input.h"
#include "shell/FrameRateMeter.h"
#include "shell/ResultRecords.h"
#include "shell/SettingsScreen.h"
#include "title/Title_C.h"

Scene SceneState = Scene::Title;
SYSTEM_C* g_System = nullptr;

SYSTEM_C::SYSTEM_C() { SceneState = Scene::Title; }

SYSTEM_C::~SYSTEM_C() {
    delete matchScene;
    delete titleScene;
    delete resultScene;
}

int SYSTEM_C::Init() {
    plat::SetWindowResizable(true);
    if (plat::InitKit() != 0) return -1;
    plat::SetBilinearFilter(true);
    plat::SetArchiveExtension("dat");
    plat::SetArchiveKeyString(ZORBLE_KEY_STRING);
    SceneState = Scene::Title;
    matchScene = new GameMgr_C();
    titleScene = new Title_C();
    resultScene = new Result_C();
    // PlayMode is still two players here, so this first reset takes the two-player branch; the title's
    // Init right after sets the menu's values, and every match starts with a fresh Init.
    matchScene->Init();
    titleScene->Init();
    LoadImagesAndFonts();
    LoadSounds();
    StartFrameRate(0);
    PlayLoop(BGM_003);
    return 0;
}

int SYSTEM_C::Update() {
    SampleKeys();
    if (g_howToPlay.Update()) return 0;
    if (g_resultRecords.Update()) return 0;  // a new record's name is being entered
    switch (g_settingsScreen.Update()) {
        case SettingsScreen::Outcome::Play: break;
        case SettingsScreen::Outcome::Held: return 0;  // the game holds still underneath
        case SettingsScreen::Outcome::Quit: return 1;
        case SettingsScreen::Outcome::ToTitle:
            StopSe(BGM_001);
            StopSe(BGM_002);
            ToTitle();
            return 0;
    }
    MeasureFrameRate();
    switch (SceneState) {
        case Scene::Title:
            switch (titleScene->Update()) {
                case TITLE_START:
                    StopSe(BGM_003);
                    SceneState = Scene::Match;
                    matchScene->Init();
                    CreatureVariant = Variant::Normal;
                    break;
                case TITLE_START_CREATURES:
                    StopSe(BGM_003);
                    SceneState = Scene::Match;
                    matchScene->Init();
                    CreatureVariant = Variant::Zorbles;
                    break;
                case TITLE_QUIT:
                    return 1;
                default:
                    break;
            }
            break;
        case Scene::Match:
            if (matchScene->Update() == MATCH_OVER) {
                SceneState = Scene::Result;
                resultScene->Init();
                g_resultRecords.MatchEnded();
            }
            break;
        case Scene::Result:
            switch (resultScene->Update()) {
                case RESULT_RETRY:
                    SceneState = Scene::Match;
                    matchScene->Init();
                    break;
                case RESULT_TO_TITLE: ToTitle(); break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return 0;
}

void SYSTEM_C::ToTitle() {
    SceneState = Scene::Title;
    PlayLoop(BGM_003);
    matchScene->Init();
    titleScene->Init();
}

void SYSTEM_C::Animate() {
    if (SceneState == Scene::Match) matchScene->Animate();
    if (SceneState == Scene::Result) resultScene->Animate();
}

int SYSTEM_C::Draw() {
    switch (SceneState) {
        case Scene::Title:
            titleScene->Draw();
            if (SettingsScreen::Enabled()) g_settingsScreen.DrawTitleHints(titleScene->level, titleScene->cursor);
            break;
        case Scene::Match: matchScene->Draw(); break;
        case Scene::Result:
            resultScene->Draw();
            g_resultRecords.Draw();
            break;
        default: break;
    }
    g_settingsScreen.Draw();
    g_howToPlay.Draw();
    return 0;
}

int SYSTEM_C::Term() { return 0; }
