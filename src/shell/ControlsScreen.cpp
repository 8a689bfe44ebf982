/*
 * Runs the Controls page as a small state machine. Update moves the cursor until a role is
 * confirmed, then hands each pass to Capture until a key is accepted or Esc cancels. Between these
 * steps calm_ holds input back until every key is up, so one press never does two things. New
 * names go into the shared settings, and the platform's bindings are reloaded from there; Draw
 * only reads the state and shows the keys through KeyOf.
 */
#include "shell/ControlsScreen.h"

#include <strings.h>

#include <cstdio>

#include "platform/Graphics.h"
#include "platform/Input.h"
#include "base/Input.h"
#include "base/Words.h"

namespace {

constexpr int kTop = 110;
constexpr int kRow = 40;
constexpr int kLabelX = 110;
constexpr int kValueX = 690;
constexpr int kLinesTop = 440;
constexpr int kLine = 28;

// Each role's key's name where the platform names none.
constexpr const char* kUsualNames[plat::kKeyRoles] = {"Z", "Right Shift", "Left Shift", "Up", "Down", "P"};

// True only while the count is exactly 1, so a key held longer does not confirm again.
bool Pressed(int key) { return KeyHold[key] == 1; }
// Where the platform has no name for Z, keys are taken as nameless and none can be moved, because
// the settings keep keys by name.
bool Movable() { return !plat::KeyName(KEY_Z).empty(); }

const char* RoleLabel(int role) {
    switch (role) {
        case plat::kKeySwing: return Say("斬る・決める", "Swing, confirm");
        case plat::kKeyRightSwing: return Say("右の剣士 (ふたり)", "Right swordsman");
        case plat::kKeyLeftSwing: return Say("左の剣士 (ふたり)", "Left swordsman");
        case plat::kKeyUp: return Say("上", "Up");
        case plat::kKeyDown: return Say("下", "Down");
        case plat::kKeyHidden: return Say("隠し項目 (押したまま)", "Hidden entry (hold)");
        default: return "";
    }
}

// Keys the game or the window keep for themselves (settings, the chance key, mute,
// fullscreen); the confirm keys confirm with the swing key, so only the swing may take them.
bool Kept(int code, int role) {
    using plat::KeyUse;
    KeyUse use = plat::UseOf(code);
    if (use == KeyUse::Settings || use == KeyUse::Chance || use == KeyUse::Mute || use == KeyUse::Fullscreen)
        return true;
    // The swing key does the confirming, so a confirm key given to another role would do two jobs.
    return use == KeyUse::Confirm && role != plat::kKeySwing;
}

bool AllKeysUp() {
    for (int hold : KeyHold)
        if (hold) return false;
    return true;
}

std::uint32_t Yellow() { return plat::Colour(255, 255, 0); }
std::uint32_t White() { return plat::Colour(255, 255, 255); }

}  // namespace

std::string ControlsScreen::KeyOf(plat::KeyRole role) {
    // The player's own choice comes first, then the platform's name for the usual key, then the
    // fixed name, so the page has something to show even where keys have no names.
    const std::string& moved = plat::TheSettings().keys[role];
    if (!moved.empty()) return moved;
    std::string usual = plat::KeyName(plat::kKeyRoleCodes[role]);
    return usual.empty() ? kUsualNames[role] : usual;
}

void ControlsScreen::Open() {
    cursor_ = 0;
    waiting_ = false;
    calm_ = true;
    note_ = Note::None;
}

bool ControlsScreen::Update() {
    if (!calm_) {
        calm_ = AllKeysUp();
        return true;
    }
    if (waiting_) {
        Capture();
        return true;
    }
    if (Pressed(KEY_ESCAPE)) return false;
    // Adding kRows first keeps the remainder from going negative: Up from row 0 gives kRows - 1,
    // the Back row.
    if (KeyRepeats(KeyHold[KEY_UP])) cursor_ = (cursor_ + kRows - 1) % kRows;
    if (KeyRepeats(KeyHold[KEY_DOWN])) cursor_ = (cursor_ + 1) % kRows;
    if (!Pressed(KEY_Z) && !Pressed(KEY_RETURN)) return true;
    note_ = Note::None;
    if (cursor_ == kBackRow) return false;
    // Rows below kKeyRoles are the roles themselves, so cursor_ also serves as the index into the
    // settings' keys; the row just after them is the reset.
    if (cursor_ == plat::kKeyRoles) {
        // An empty name means the role is on its usual key.
        for (std::string& key : plat::TheSettings().keys) key.clear();
        plat::ReloadKeyBindings();
        note_ = Note::Reset;
    } else if (Movable()) {
        waiting_ = true;
        plat::ReadKeysPlain(true);  // the key pressed next is seen as itself
    }
    // Once keys are read plainly, a held confirm key may turn up under another code with a fresh
    // count, which Capture would take for the new key.
    calm_ = false;  // the confirm key, whatever it reads as now, is let go first
    return true;
}

// A refused key leaves the page waiting with a note, so the player can press another at once; only
// Esc or an accepted key ends the wait.
void ControlsScreen::Capture() {
    if (Pressed(KEY_ESCAPE)) {
        note_ = Note::None;
        StopWaiting();
        return;
    }
    // When several keys go down in one pass the lowest code is taken; 256 means there was none.
    int code = 0;
    while (code < 256 && KeyHold[code] != 1) ++code;
    if (code == 256) return;
    const std::string name = plat::KeyName(code);
    if (name.empty() || Kept(code, cursor_)) {
        note_ = Note::Kept;
        noteKey_ = name.empty() ? "?" : name;
        return;
    }
    for (int role = 0; role < plat::kKeyRoles; ++role) {
        // Compared with the key each role is on now, moved or usual, and without regard to case.
        // The chosen role is skipped, so pressing its present key again is accepted.
        if (role == cursor_ || strcasecmp(KeyOf(plat::KeyRole(role)).c_str(), name.c_str()) != 0) continue;
        note_ = Note::Taken;
        noteRole_ = role;
        noteKey_ = name;
        return;
    }
    // Back on its usual key, a role is kept as not moved at all.
    plat::TheSettings().keys[cursor_] = name == plat::KeyName(plat::kKeyRoleCodes[cursor_]) ? std::string() : name;
    note_ = Note::None;
    StopWaiting();
}

// Plain reading must end and the bindings be reloaded on both ways out, cancelled or accepted. The
// key that ended the wait has to be let go before it can act on the page, so the Esc that cancels
// does not also close it.
void ControlsScreen::StopWaiting() {
    waiting_ = false;
    plat::ReadKeysPlain(false);
    plat::ReloadKeyBindings();
    calm_ = false;
}

// The answer is either out or a fixed text, so callers must use the returned pointer and keep out
// alive as long as it. Texts longer than size are cut.
const char* ControlsScreen::NoteText(char* out, int size) const {
    switch (note_) {
        case Note::Taken:
            std::snprintf(out, size, Say("%s は「%s」のキーです", "%s is already %s's key"), noteKey_.c_str(),
                          RoleLabel(noteRole_));
            return out;
        case Note::Kept:
            std::snprintf(out, size, Say("%s は使えません", "%s is kept for the game"), noteKey_.c_str());
            return out;
        case Note::Reset: return Say("はじめのキーに戻しました", "The keys are back as they were");
        default:
            if (waiting_) return Say("新しいキーを押してください (Esc: やめる)", "Press the new key (Esc: cancel)");
            if (!Movable()) return Say("ここではキーは変えられません", "Keys cannot be moved here");
            return Say("キーを選んで Z で変える", "Choose a key, Z to move it");
    }
}

void ControlsScreen::Draw(int font, int smallFont) const {
    for (int row = 0; row < kRows; ++row) {
        const bool on = row == cursor_;
        const std::uint32_t colour = on ? Yellow() : White();
        const int y = kTop + row * kRow;
        if (on) plat::DrawText(kLabelX - 40, y, "▶", colour, font);
        const char* label = row < plat::kKeyRoles ? RoleLabel(row)
                            : row == kBackRow       ? Say("戻る", "Back")
                                                    : Say("はじめのキーに戻す", "Reset to defaults");
        plat::DrawText(kLabelX, y, label, colour, font);
        if (row >= plat::kKeyRoles) continue;
        // The chosen role shows dots while it waits for its key. Names are set to end at kValueX,
        // whatever their width.
        const std::string key = on && waiting_ ? std::string("…") : KeyOf(plat::KeyRole(row));
        plat::DrawText(kValueX - plat::TextWidth(key.c_str(), font), y, key.c_str(), colour, font);
    }
    char note[160];
    const char* lines[] = {
        NoteText(note, sizeof note),
        Say("Enter と Space も Z と同じく決める    Esc: 閉じる", "Enter and Space confirm as Z does    Esc: close"),
        Say("M: 消音    F11: 全画面    パッド: 十字キーと A、Start で設定", "M: mute    F11: fullscreen    Pad: d-pad and A, Start: settings"),
        Say("パッドの A B X Y で斬る (1台目 左、2台目 右)", "Pad A B X Y swing: first pad left, second right"),
        Say("パッドの Back は 隠し項目のキー", "Pad Back holds the hidden entry's key"),
    };
    int y = kLinesTop;
    for (const char* line : lines) {
        // Comparing the pointers picks out the first line, the note, for yellow.
        plat::DrawText(400 - plat::TextWidth(line, smallFont) / 2, y, line, line == lines[0] ? Yellow() : White(), smallFont);
        y += kLine;
    }
}
