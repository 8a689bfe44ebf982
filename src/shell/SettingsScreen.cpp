#include "shell/SettingsScreen.h"

#include <cstdio>

#include "match/MatchState.h"
#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "shell/Assets.h"
#include "shell/EnglishPictures.h"
#include "shell/HowToPlay.h"
#include "shell/Input.h"
#include "shell/SYSTEM_C.h"

SettingsScreen g_settingsScreen;

namespace {

constexpr const char* kFace = "HGS創英角ﾎﾟｯﾌﾟ体";
constexpr int kFontSize = 34;
constexpr int kFontType = 35;  // anti-aliased, 8×8 sampling, with an edge
constexpr int kShade = 190;    // how dark the game shows underneath
constexpr int kTop = 120;
constexpr int kRow = 46;
constexpr int kLabelX = 110;
constexpr int kValueX = 690;  // values end here
constexpr int kControlLines = 9;

bool g_enabled = false;

bool English() { return plat::TheSettings().language == plat::Language::English; }
const char* Say(const char* ja, const char* en) { return English() ? en : ja; }
bool Pressed(int key) { return KeyHold[key] == 1; }

std::uint32_t Yellow() { return plat::Colour(255, 255, 0); }
std::uint32_t White() { return plat::Colour(255, 255, 255); }

}  // namespace

void SettingsScreen::Enable() { g_enabled = true; }
bool SettingsScreen::Enabled() { return g_enabled; }

void SettingsScreen::Open() {
    open_ = true;
    controls_ = false;
    cursor_ = Resume;
    plat::PauseSound(true);
    if (font_ < 0) font_ = plat::CreateFont(kFace, kFontSize, kFontType);
}

void SettingsScreen::Close() {
    open_ = false;
    plat::PauseSound(false);
    plat::SaveSettings();
    // The measured rate must never span the pause: the next interval starts now, as if this
    // pass had just measured.
    StartFrameRate(1);
}

bool SettingsScreen::Update(bool& quit) {
    quit = false;
    if (!g_enabled) return false;
    if (!open_) {
        if (!Pressed(KEY_ESCAPE)) return false;
        Open();
        return true;
    }
    bool confirm = Pressed(KEY_Z) || Pressed(KEY_RETURN);
    if (controls_) {
        if (confirm || Pressed(KEY_ESCAPE)) controls_ = false;
        return true;
    }
    if (Pressed(KEY_ESCAPE)) {
        Close();
        return true;
    }
    if (KeyRepeats(KeyHold[KEY_UP])) cursor_ = (cursor_ + kEntries - 1) % kEntries;
    if (KeyRepeats(KeyHold[KEY_DOWN])) cursor_ = (cursor_ + 1) % kEntries;
    if (KeyRepeats(KeyHold[KEY_LEFT])) Change(-1, false);
    if (KeyRepeats(KeyHold[KEY_RIGHT])) Change(+1, false);
    if (!confirm) return true;
    switch (cursor_) {
        case Resume: Close(); break;
        case Controls: controls_ = true; break;
        case HowTo: g_howToPlay.Open(); break;
        case Quit:
            Close();
            quit = true;
            break;
        default: Change(+1, true); break;
    }
    return true;
}

void SettingsScreen::Change(int step, bool wrap) {
    plat::Settings& s = plat::TheSettings();
    auto volume = [step, wrap](int& v) {
        v += step;
        if (v > plat::kVolumeSteps) v = wrap ? 0 : plat::kVolumeSteps;
        if (v < 0) v = 0;
    };
    switch (cursor_) {
        case Music: volume(s.musicVolume); break;
        case Effects: volume(s.effectsVolume); break;
        case Fullscreen: s.fullscreen = !s.fullscreen; break;
        case Scaling:
            s.scaling = s.scaling == plat::Scaling::Smooth ? plat::Scaling::Sharp : plat::Scaling::Smooth;
            break;
        case Language:
            s.language = English() ? plat::Language::Japanese : plat::Language::English;
            if (English()) EnglishPictures::Get().Load();  // once, while the game is held
            break;
        case Flashing: s.reduceFlashing = !s.reduceFlashing; break;
        default: return;
    }
    plat::ApplySettings();
}

const char* SettingsScreen::Label(int entry) const {
    switch (entry) {
        case Resume: return Say("ゲームに戻る", "Resume");
        case Music: return Say("音楽の音量", "Music volume");
        case Effects: return Say("効果音の音量", "Effects volume");
        case Fullscreen: return Say("全画面", "Fullscreen");
        case Scaling: return Say("拡大のしかた", "Scaling");
        case Language: return Say("言語", "Language");
        case Flashing: return Say("点滅を抑える", "Reduce flashing");
        case Controls: return Say("操作方法", "Controls");
        case HowTo: return Say("遊び方", "How to play");
        case Quit: return Say("ゲームをやめる", "Quit");
        default: return "";
    }
}

void SettingsScreen::Value(int entry, char* out, int size) const {
    const plat::Settings& s = plat::TheSettings();
    const char* onOff[2] = {Say("オフ", "Off"), Say("オン", "On")};
    switch (entry) {
        case Music: std::snprintf(out, size, "%d", s.musicVolume); break;
        case Effects: std::snprintf(out, size, "%d", s.effectsVolume); break;
        case Fullscreen: std::snprintf(out, size, "%s", onOff[s.fullscreen]); break;
        case Scaling:
            std::snprintf(out, size, "%s",
                          s.scaling == plat::Scaling::Sharp ? Say("くっきり", "Sharp") : Say("なめらか", "Smooth"));
            break;
        case Language: std::snprintf(out, size, "%s", English() ? "English" : "日本語"); break;
        case Flashing: std::snprintf(out, size, "%s", onOff[s.reduceFlashing]); break;
        default: out[0] = '\0'; break;
    }
}

void SettingsScreen::Draw() {
    if (!open_) return;
    plat::SetBlend(plat::Blend::Alpha, kShade);
    plat::DrawBox(0, 0, 800, 600, plat::Colour(0, 0, 0), true);
    plat::SetBlend(plat::Blend::None, 255);
    const char* heading = Say("設定", "Settings");
    plat::DrawText(400 - plat::TextWidth(heading, font_) / 2, 50, heading, Yellow(), font_);
    if (controls_) {
        DrawControls();
        return;
    }
    if (plat::TheSettings().muted) {
        const char* muted = Say("(M: 消音中)", "(M: muted)");
        plat::DrawText(kValueX - plat::TextWidth(muted, font_), 50, muted, White(), font_);
    }
    for (int e = 0; e < kEntries; ++e) {
        std::uint32_t colour = e == cursor_ ? Yellow() : White();
        int y = kTop + e * kRow;
        if (e == cursor_) plat::DrawText(kLabelX - 40, y, "▶", colour, font_);
        plat::DrawText(kLabelX, y, Label(e), colour, font_);
        char value[32];
        Value(e, value, sizeof value);
        if (value[0]) plat::DrawText(kValueX - plat::TextWidth(value, font_), y, value, colour, font_);
    }
}

void SettingsScreen::DrawControls() {
    static const char* const kJa[kControlLines] = {
        "上下: 選ぶ   Z: 決める   左右: 変える",
        "Z: 斬る (ひとり)",
        "右Shift: 右の剣士 (ふたり)",
        "左Shift: 左の剣士 (ふたり)",
        "Esc: 設定   M: 消音   F11: 全画面",
        "パッド: 十字キーで選び A で決める",
        "A B X Y: 斬る (1台目 左、2台目 右)",
        "Start: 設定   Back: タイトルで P",
        "キーは settings.ini で変えられます",
    };
    static const char* const kEn[kControlLines] = {
        "Up, Down: choose   Z: confirm",
        "Left, Right: change a value",
        "Z: swing (one player)",
        "Right/Left Shift: the two swordsmen",
        "Esc: settings  M: mute  F11: fullscreen",
        "Pad: d-pad to choose, A to confirm",
        "A B X Y swing: pad 1 left, 2 right",
        "Start: settings  Back: P on the title",
        "Other keys: settings.ini (key_...)",
    };
    const char* const* lines = English() ? kEn : kJa;
    for (int i = 0; i < kControlLines; ++i) plat::DrawText(60, kTop + i * kRow, lines[i], White(), font_);
}
