/*
 * Runs the game pass by pass: it samples the keys, lets an open page or name entry hold the game,
 * and otherwise updates the one scene that SceneState names. What that scene's Update returns
 * decides the switch from title to match, match to result, and result to a new match or the title.
 * The scenes are created once in Init and reset by their own Init at each switch, so Init must
 * succeed before Update or Draw. The replay tap closes each pass, held or played, and online
 * matches bypass both the holding pages and the records.
 */
#include "shell/SYSTEM_C.h"

#include "match/GameMgr_C.h"
#include "base/MatchState.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "result/Result_C.h"
#include "base/Assets.h"
#include "shell/HowToPlay.h"
#include "base/Input.h"
#include "base/ReplayTap.h"
#include "shell/FrameRateMeter.h"
#include "shell/MatchRecording.h"
#include "shell/MatchStart.h"
#include "shell/ResultRecords.h"
#include "shell/StateChecksum.h"
#include "shell/SettingsScreen.h"
#include "title/Title_C.h"

Scene SceneState = Scene::Title;
SYSTEM_C* g_System = nullptr;

namespace {

// The tap keeps this as a plain function, so it reaches the match through g_System and passes null
// while there is no controller.
std::uint32_t MatchChecksum() {
    return StateChecksum(static_cast<int>(SceneState), g_System ? g_System->matchScene : nullptr);
}

}  // namespace

SYSTEM_C::SYSTEM_C() { SceneState = Scene::Title; }

SYSTEM_C::~SYSTEM_C() {
    delete matchScene;
    delete titleScene;
    delete resultScene;
}

// Returns -1 when InitKit fails, before any scene is created, so Update and Draw must not follow.
int SYSTEM_C::Init() {
    plat::SetWindowResizable(true);
    if (plat::InitKit() != 0) return -1;
    plat::SetBilinearFilter(true);
    plat::SetArchiveExtension("dat");
    plat::SetArchiveKeyString(ZORBLE_KEY_STRING);
    SceneState = Scene::Title;
    g_replayTap.SetChecksum(MatchChecksum);
    matchScene = new GameMgr_C();
    titleScene = new Title_C();
    resultScene = new Result_C();
    // PlayMode is still two players here, so this first reset takes the two-player branch; the title's
    // Init right after sets the menu's values, and every match starts with a fresh Init.
    matchScene->Init();
    // Taken after the match's reset and before the title's Init changes the menu's values;
    // OnlineStart copies it later, whatever has been played since.
    fresh_ = CaptureMatchStart(0, *matchScene);
    titleScene->Init();
    LoadImagesAndFonts();
    LoadSounds();
    StartFrameRate(0);
    PlayLoop(BGM_003);
    return 0;
}

int SYSTEM_C::Update() {
    SampleKeys();
    const int outcome = UpdateScenes();
    g_replayTap.EndPass();
    return outcome;
}

int SYSTEM_C::UpdateScenes() {
    // A pass the tap reports as held skips the scenes and the settings screen, so the passes after
    // it stay in step with the recording.
    if (g_replayTap.ReplayedHold()) {
        // Closing the settings screen restarts the frame-rate measurement in its last held pass.
        if (g_replayTap.ClockReadDue()) StartFrameRate(1);
        return 0;
    }
    if (!online) {
        bool held = false;
        const int outcome = UpdateComforts(held);
        if (held || outcome != 0) return outcome;
    }
    g_replayTap.Held(false);
    MeasureFrameRate();
    switch (SceneState) {
        case Scene::Title:
            switch (titleScene->Update()) {
                case TITLE_START:
                    StopSe(BGM_003);
                    BeginMatch(Variant::Normal);
                    break;
                case TITLE_START_CREATURES:
                    StopSe(BGM_003);
                    BeginMatch(Variant::Zorbles);
                    break;
                case TITLE_QUIT:
                    return 1;
                default:
                    break;
            }
            break;
        case Scene::Match:
            if (matchScene->Update() == MATCH_OVER) {
                if (online) {
                    // Taken before SceneState changes, because the scene's number goes into the
                    // checksum: here it is 1 for the match, after the switch it would be 2.
                    // MatchOver below gets its sum in the same order.
                    onlineEndSum = MatchChecksum();
                    SceneState = Scene::Result;
                    resultScene->Init();
                    break;
                }
                const bool watched = g_replayTap.PlayingMatch();  // a replay's match is no one's record
                MatchOver(MatchChecksum());
                SceneState = Scene::Result;
                resultScene->Init();
                if (!watched) g_resultRecords.MatchEnded();
            }
            break;
        case Scene::Result:
            switch (resultScene->Update()) {
                case RESULT_RETRY:
                    if (online)
                        ToTitle();
                    else
                        BeginMatch(CreatureVariant);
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

// The settings screen, how-to-play and a new record's name entry, which hold the game still
// while open. held: they did this pass.
int SYSTEM_C::UpdateComforts(bool& held) {
    // Starts true so that every early return counts as held; only Outcome::Play reaches the end
    // and clears it. How-to-play is asked first because the settings screen stays open beneath it
    // and must not act on the same keys. The name entry comes before the settings screen too, so
    // its Esc does not open the menu.
    held = true;
    if (g_howToPlay.Update()) return g_replayTap.Held(true), 0;
    if (g_resultRecords.Update()) return g_replayTap.Held(true), 0;  // a new record's name is being entered
    const SettingsScreen::Outcome outcome = g_settingsScreen.Update();
    switch (outcome) {
        case SettingsScreen::Outcome::Play: break;
        case SettingsScreen::Outcome::Held: return g_replayTap.Held(true), 0;  // the game holds still underneath
        case SettingsScreen::Outcome::Quit: return 1;
        case SettingsScreen::Outcome::Watch:
            StopSe(BGM_001);
            StopSe(BGM_002);
            MatchAbandoned();
            watchAsked = true;
            return 0;
        case SettingsScreen::Outcome::ToTitle:
        case SettingsScreen::Outcome::Online:
            StopSe(BGM_001);
            StopSe(BGM_002);
            MatchAbandoned();
            ToTitle();
            if (outcome == SettingsScreen::Outcome::Online) {
                // The meeting and the match draw at the brightness the title leaves: its
                // fade-in, which the meeting holds still, must not start from black.
                titleScene->fade = 256;
                // ToTitle clears online and resets the match scene, so the starter may run only
                // after it.
                g_settingsScreen.StartOnline();
            }
            return 0;
    }
    held = false;
    return 0;
}

// Starts from the untouched state and fixes the fields that a machine's own clock, frame rate or
// held keys would make different. The seed must be the same on both machines; the language is this
// machine's own setting.
replay::Start SYSTEM_C::OnlineStart(std::uint32_t seed) const {
    replay::Start start = fresh_;
    start.seed = seed;
    start.english = plat::TheSettings().language == plat::Language::English;
    start.playMode = static_cast<std::uint8_t>(Mode::TwoPlayers);
    start.variant = static_cast<std::uint8_t>(Variant::Normal);
    // Both machines count the same steady clock from the match's start.
    start.frameRate = 60.0;
    start.clockStart = 0;
    start.ratePasses = 0;
    start.keyHold.fill(0);
    return start;
}

// Sets online so that a retry leads to the title and not into BeginMatch. Neither MatchOver nor
// MatchEnded is called, so nothing is entered in the records from here.
void SYSTEM_C::ShowResultEarly() {
    StopSe(BGM_001);
    StopSe(BGM_002);
    online = true;
    SceneState = Scene::Result;
    resultScene->Init();
}

// Reseeding comes first, so whatever Init draws already comes from this seed. The variant is set
// after Init, and the start is captured last so that it holds both.
void SYSTEM_C::BeginMatch(Variant variant) {
    const std::uint32_t seed = ReseedForMatch();
    SceneState = Scene::Match;
    matchScene->Init();
    CreatureVariant = variant;
    if (MatchRecordingOn()) MatchStarted(CaptureMatchStart(seed, *matchScene));
}

// Init branches on PlayMode, so mode, level and seed go in before it; ApplyMatchStart goes last,
// as the reset would wipe what it sets.
void SYSTEM_C::StartMatchFrom(const replay::Start& start) {
    StopSe(BGM_003);
    PlayMode = static_cast<Mode>(start.playMode);
    Difficulty = static_cast<Level>(start.difficulty);
    plat::SeedRandom(start.seed);
    SceneState = Scene::Match;
    matchScene->Init();
    ApplyMatchStart(start, *matchScene);
}

void SYSTEM_C::ToTitle() {
    online = false;
    SceneState = Scene::Title;
    PlayLoop(BGM_003);
    // The match is reset before the title, in the order Init uses, because the title's Init sets
    // the menu's values.
    matchScene->Init();
    titleScene->Init();
}

void SYSTEM_C::Animate() {
    if (SceneState == Scene::Match) matchScene->Animate();
    if (SceneState == Scene::Result) resultScene->Animate();
}

// Draws from the bottom up: the scene, the settings screen, then how-to-play, which can be open
// over the settings.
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

// The scenes stay alive past this call; the destructor frees them.
int SYSTEM_C::Term() { return 0; }
