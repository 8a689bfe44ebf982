/*
 * Opens the settings menu on Esc, holds the game and its sound while it is open, and tells the
 * controller the result of each pass as an Outcome. page_ decides who gets the keys: the entry
 * list, the quit question, or the Controls, Records and Online pages, which run themselves and
 * hand back to the list when left. Cursor, row height, tap test and drawing all go by Shown, so
 * they agree on which entries exist. Close has to run before the game goes on, as it restarts the
 * sound and the frame-rate measurement.
 */
#include "shell/SettingsScreen.h"

#include <cstdio>

#include "base/MatchState.h"
#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/Settings.h"
#include "platform/Storage.h"
#include "platform/Window.h"
#include "base/Assets.h"
#include "base/EnglishPictures.h"
#include "shell/HowToPlay.h"
#include "shell/Comforts.h"
#include "shell/FrameRateMeter.h"
#include "base/Input.h"
#include "shell/MenuHints.h"
#include "shell/OnlineUnderWay.h"
#include "base/Words.h"

SettingsScreen g_settingsScreen;

namespace {

constexpr int kShade = 190;    // how dark the game shows underneath
constexpr int kTop = 120;
constexpr int kRow = 42;
constexpr int kTightRow = 38;  // with the Records entry, all still fit
constexpr int kTightestRow = 35;  // with Records and Online
constexpr int kLabelX = 110;
constexpr int kValueX = 690;  // values end here


// KeyHold counts the passes a key has been down, so 1 is its first pass only and a key held on is
// a single press.
bool Pressed(int key) { return KeyHold[key] == 1; }

// Null until the host offers online play; Shown hides the Online entry for as long as it is.
OnlineStarter g_onlineStarter = nullptr;

std::uint32_t Yellow() { return plat::Colour(255, 255, 0); }
std::uint32_t White() { return plat::Colour(255, 255, 255); }

}  // namespace

void SettingsScreen::Enable() { EnableComforts(); }
bool SettingsScreen::Enabled() { return ComfortsEnabled(); }
void SettingsScreen::OfferOnline(OnlineStarter start) { g_onlineStarter = start; }

// Called after the screen has closed; online_ still holds what was chosen on its page.
void SettingsScreen::StartOnline() const {
    if (g_onlineStarter) g_onlineStarter(online_.Asked());
}

// The cursor goes back to Resume each time, so Z right after Esc simply returns to the game.
void SettingsScreen::Open() {
    open_ = true;
    page_ = Page::Entries;
    cursor_ = Resume;
    plat::PauseSound(true);
    MakeFonts();
}

// A negative handle means not made yet, so repeated calls create each font once. The title's hints
// need this as well, since they are drawn before the menu was ever opened.
void SettingsScreen::MakeFonts() {
    if (font_ < 0) font_ = CreateScreenFont(ScreenText);
    if (smallFont_ < 0) smallFont_ = CreateScreenFont(ScreenSmallText);
}

void SettingsScreen::DrawTitleHints(int level, int cursor) {
    MakeFonts();
    MenuHints::Draw(level, cursor, smallFont_);
}

void SettingsScreen::Close() {
    open_ = false;
    plat::PauseSound(false);
    // Change applies a setting at once, but the settings are kept only here, on closing.
    KeepSettings();
    // The measured rate must never span the pause: the next interval starts now, as if this
    // pass had just measured.
    StartFrameRate(1);
}

// The pass that opens the screen, and the one that closes it by Esc or Resume, still returns Held,
// so the same key press does not also reach the game underneath. Every other page returns before
// the entry list looks at the keys.
SettingsScreen::Outcome SettingsScreen::Update() {
    if (!ComfortsEnabled()) return Outcome::Play;
    if (!open_) {
        if (!Pressed(KEY_ESCAPE)) return Outcome::Play;
        Open();
        return Outcome::Held;
    }
    bool confirm = Pressed(KEY_Z) || Pressed(KEY_RETURN);
    if (page_ == Page::Controls) {
        if (!controls_.Update()) page_ = Page::Entries;
        return Outcome::Held;
    }
    if (page_ == Page::Records) {
        switch (records_.Update()) {
            case RecordsScreen::Step::Shown: break;
            case RecordsScreen::Step::Left: page_ = Page::Entries; break;
            // Closes first, or the sound would still be paused when the replay starts.
            case RecordsScreen::Step::Watch: Close(); return Outcome::Watch;
        }
        return Outcome::Held;
    }
    if (page_ == Page::Online) {
        switch (online_.Update()) {
            case OnlinePage::Step::Shown: break;
            case OnlinePage::Step::Left: page_ = Page::Entries; break;
            case OnlinePage::Step::Start: Close(); return Outcome::Online;
        }
        return Outcome::Held;
    }
    if (page_ == Page::QuitAsked) return AskQuit();
    if (Pressed(KEY_ESCAPE)) {
        Close();
        return Outcome::Held;
    }
    if (KeyRepeats(KeyHold[KEY_UP])) Step(-1);
    if (KeyRepeats(KeyHold[KEY_DOWN])) Step(+1);
    if (KeyRepeats(KeyHold[KEY_LEFT])) Change(-1, false);
    if (KeyRepeats(KeyHold[KEY_RIGHT])) Change(+1, false);
    if (!confirm) return Outcome::Held;
    switch (cursor_) {
        case Resume: Close(); break;
        case Controls:
            page_ = Page::Controls;
            controls_.Open();
            break;
        // page_ stays on the entries: the controller updates how-to-play before this screen, so
        // the menu waits unchanged until it is closed.
        case HowTo: g_howToPlay.Open(); break;
        case Records:
            page_ = Page::Records;
            records_.Open();
            break;
        case Online:
            page_ = Page::Online;
            online_.Open();
            break;
        case ToTitle:
            Close();
            return Outcome::ToTitle;
        case Quit:
            page_ = Page::QuitAsked;
            quitYes_ = false;
            break;
        default: Change(+1, true); break;
    }
    return Outcome::Held;
}

// The answer can change while the program runs, so callers ask afresh and keep no count. Those
// that add it up rely on true counting as 1.
bool SettingsScreen::Shown(int entry) {
    if (entry == Records) return plat::UserFilesAvailable();
    if (entry == Online) return g_onlineStarter && !g_onlineMatch;
    return true;
}

// Keeps the list inside the 600-high picture. With the thirteen entries Label names, 11 rows of 42
// from 120 end at 582, 12 of 38 at 576 and 13 of 35 at 575.
int SettingsScreen::RowHeight() {
    const int extra = Shown(Records) + Shown(Online);  // entries beyond the usual
    return extra == 0 ? kRow : extra == 1 ? kTightRow : kTightestRow;
}

// Gives the row among the entries shown, not the entry's number, or -1 outside the list.
int SettingsScreen::RowAt(int y) const {
    if (!open_ || page_ != Page::Entries) return -1;
    int rows = 0;
    for (int e = 0; e < kEntries; ++e) rows += Shown(e);
    // A row's band starts a quarter row above its words, so a tap between two lines goes to
    // the nearer one.
    const int h = RowHeight(), top = kTop - h / 4;
    // With rows of 42 the top is 120 - 10 = 110, so y 110 to 151 is row 0 and 152 is row 1. The
    // test against top is needed because division rounds toward zero: y 100 would give -10 / 42 =
    // 0 and hit the first row.
    if (y < top || y >= top + rows * h) return -1;
    return (y - top) / h;
}

// Counts the shown entries above the cursor, so the result compares directly with RowAt.
int SettingsScreen::CursorRow() const {
    if (!open_ || page_ != Page::Entries) return -1;
    int row = 0;
    for (int e = 0; e < cursor_; ++e) row += Shown(e);
    return row;
}

// Adding kEntries keeps the remainder from going negative: with 13 entries, up from 0 gives (0 +
// 13 - 1) % 13 = 12. The loop moves at least once, then on past hidden entries, and it ends
// because entries such as Resume are always shown.
void SettingsScreen::Step(int step) {
    do cursor_ = (cursor_ + kEntries + step) % kEntries;
    while (!Shown(cursor_));
}

// Quit asks first, with No highlighted: a stray confirm never ends the game.
SettingsScreen::Outcome SettingsScreen::AskQuit() {
    if (Pressed(KEY_ESCAPE)) {
        page_ = Page::Entries;
        return Outcome::Held;
    }
    // With two answers each direction does the same, so two of these keys in one pass cancel out.
    for (int key : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
        if (KeyRepeats(KeyHold[key])) quitYes_ = !quitYes_;
    if (!Pressed(KEY_Z) && !Pressed(KEY_RETURN)) return Outcome::Held;
    // Either answer leaves the question; after No the menu stays open on its entries.
    page_ = Page::Entries;
    if (!quitYes_) return Outcome::Held;
    Close();
    return Outcome::Quit;
}

// wrap is true for Z and Enter, which only step up and so need a way from the loudest volume back
// to 0; the arrows stop at both ends. The two-way settings ignore step, so Left and Right do the
// same there. Entries without a value return before anything is applied.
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
            s.language = SpeakingEnglish() ? plat::Language::Japanese : plat::Language::English;
            // This second test sees the language just set, so the pictures load only on the way to
            // English.
            if (SpeakingEnglish()) EnglishPictures::Get().Load(ImageFileName);  // once, while the game is held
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
        case Records: return Say("記録", "Records");
        case Online: return Say("オンライン対戦", "Online");
        case ToTitle: return Say("タイトルに戻る", "Back to title");
        case Quit: return Say("ゲームをやめる", "Quit");
        default: return "";
    }
}

// Leaves out empty for an entry without a value, which Draw takes as nothing to show.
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
        // Each language is named in itself and not through Say, so it can be read whichever one is
        // set.
        case Language: std::snprintf(out, size, "%s", SpeakingEnglish() ? "English" : "日本語"); break;
        case Flashing: std::snprintf(out, size, "%s", onOff[s.reduceFlashing]); break;
        default: out[0] = '\0'; break;
    }
}

void SettingsScreen::Draw() {
    if (!open_) return;
    // Full brightness even over the title's fade (the title sets its own again every frame).
    plat::SetBright(255, 255, 255);
    plat::SetBlend(plat::Blend::Alpha, kShade);
    plat::DrawBox(0, 0, 800, 600, plat::Colour(0, 0, 0), true);
    // Back to solid drawing, or the text would be blended like the shade.
    plat::SetBlend(plat::Blend::None, 255);
    // The quit question has no heading of its own and stays under Settings.
    const char* heading = page_ == Page::Controls  ? Say("操作方法", "Controls")
                          : page_ == Page::Records ? Say("記録", "Records")
                          : page_ == Page::Online  ? Say("オンライン対戦", "Online")
                                                   : Say("設定", "Settings");
    plat::DrawText(400 - plat::TextWidth(heading, font_) / 2, 50, heading, Yellow(), font_);
    if (page_ == Page::Controls) {
        controls_.Draw(font_, smallFont_);
        return;
    }
    if (page_ == Page::Records) {
        records_.Draw(font_, smallFont_);
        return;
    }
    if (page_ == Page::Online) {
        online_.Draw(font_, smallFont_);
        return;
    }
    if (page_ == Page::QuitAsked) {
        DrawQuitAsked();
        return;
    }
    if (plat::TheSettings().muted) {
        const char* muted = Say("(M: 消音中)", "(M: muted)");
        plat::DrawText(kValueX - plat::TextWidth(muted, font_), 50, muted, White(), font_);
    }
    const int row = RowHeight();
    // e runs over all entries while shown counts only those drawn, so a hidden one leaves no gap.
    for (int e = 0, shown = 0; e < kEntries; ++e) {
        if (!Shown(e)) continue;
        std::uint32_t colour = e == cursor_ ? Yellow() : White();
        int y = kTop + shown++ * row;
        if (e == cursor_) plat::DrawText(kLabelX - 40, y, "▶", colour, font_);
        plat::DrawText(kLabelX, y, Label(e), colour, font_);
        char value[32];
        Value(e, value, sizeof value);
        // Values are right-aligned: one 40 wide starts at 690 - 40 = 650.
        if (value[0]) plat::DrawText(kValueX - plat::TextWidth(value, font_), y, value, colour, font_);
    }
}

// Uses kRow and not RowHeight, so the question stays at 162 and the answers at 246 and 288
// whichever entries the menu shows.
void SettingsScreen::DrawQuitAsked() {
    const char* question = Say("ゲームをやめますか？", "Quit the game?");
    plat::DrawText(400 - plat::TextWidth(question, font_) / 2, kTop + kRow, question, White(), font_);
    const char* answers[2] = {Say("いいえ", "No"), Say("はい", "Yes")};
    for (int i = 0; i < 2; ++i) {
        // Lights exactly one answer: with quitYes_ false, i = 0 gives false == false, so No is
        // marked.
        const bool on = (i == 1) == quitYes_;
        const int y = kTop + (3 + i) * kRow;
        const int x = 400 - plat::TextWidth(answers[i], font_) / 2;
        if (on) plat::DrawText(x - 40, y, "▶", Yellow(), font_);
        plat::DrawText(x, y, answers[i], on ? Yellow() : White(), font_);
    }
}
