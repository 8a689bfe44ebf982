/*
 * Runs a small menu and, behind one of its rows, a six-letter code entry, both driven by Update
 * once per pass. Choose handles the menu and Type the entry, with typing_ saying which is live.
 * Typing is the one switch between them: it clears the entry and makes Update ignore keys until
 * all are released. A finished choice is left in asked_ before Start is returned, so the caller
 * reads it from Asked after that.
 */
#include "shell/OnlinePage.h"

#include "base/Input.h"
#include "online/RoomCode.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "base/Words.h"

namespace {

constexpr int kTop = 160;
constexpr int kRow = 50;
constexpr int kLabelX = 110;
constexpr int kLetters = 6;
constexpr int kSlot = 56;  // between the code's letters
constexpr int kLinesTop = 440;
constexpr int kLine = 28;
constexpr int KEY_BACKSPACE = plat::KeyCode("BACKSPACE");

// A hold count of 1 is the pass the key went down, so a key kept down counts once.
bool Pressed(int key) { return KeyHold[key] == 1; }
bool EnterPressed() { return Pressed(KEY_RETURN) || Pressed(KEY_PAD_ENTER); }

bool AllKeysUp() {
    for (int hold : KeyHold)
        if (hold) return false;
    return true;
}

// The letter key pressed this pass, or 0. Z is the confirm key too: it puts the letter under
// the cursor, which is Z until Up or Down turns it.
char TypedLetter() {
    // A key counts as a letter when its name is a single character from A to Z, which leaves out
    // longer names such as BACKSPACE. If two letters go down in the same pass, the lower key code
    // wins and the other is not typed.
    for (int code = 0; code < 256; ++code) {
        if (KeyHold[code] != 1 || code == KEY_Z) continue;
        const plat::KeyInfo* key = plat::KeyAt(code);
        const char c = key ? key->name[0] : '\0';
        if (c >= 'A' && c <= 'Z' && key->name[1] == '\0') return c;
    }
    return '\0';
}

std::uint32_t Yellow() { return plat::Colour(255, 255, 0); }
std::uint32_t White() { return plat::Colour(255, 255, 255); }

}  // namespace

void OnlinePage::Open() {
    cursor_ = kCreate;
    asked_ = OnlineAsk{};
    Typing(false);
}

// Typed letters are read as the keys themselves: a moved swing key must not type its letter.
void OnlinePage::Typing(bool on) {
    typing_ = on;
    plat::ReadKeysPlain(on);
    // The way keys are read has just changed and the key that caused the switch may still be down.
    // Without the wait it could count as a new press in the other mode.
    calm_ = false;
    short_ = false;
    code_.clear();
    letter_ = 'Z';
}

OnlinePage::Step OnlinePage::Update() {
    if (!calm_) {
        calm_ = AllKeysUp();
        // The pass that finds every key up is used up as well; input counts from the next one.
        return Step::Shown;
    }
    return typing_ ? Type() : Choose();
}

OnlinePage::Step OnlinePage::Choose() {
    if (Pressed(KEY_ESCAPE)) return Step::Left;
    // Adding kRows - 1 steps back without going negative: from row 0 of 3, (0 + 2) % 3 gives row
    // 2.
    if (KeyRepeats(KeyHold[KEY_UP])) cursor_ = (cursor_ + kRows - 1) % kRows;
    if (KeyRepeats(KeyHold[KEY_DOWN])) cursor_ = (cursor_ + 1) % kRows;
    if (!Pressed(KEY_Z) && !Pressed(KEY_RETURN)) return Step::Shown;
    switch (cursor_) {
        case kCreate: asked_.role = OnlineAsk::Role::Host; return Step::Start;
        case kJoin: Typing(true); return Step::Shown;
        default: return Step::Left;
    }
}

OnlinePage::Step OnlinePage::Type() {
    if (Pressed(KEY_ESCAPE)) {
        Typing(false);
        return Step::Shown;
    }
    if (EnterPressed()) return Join();
    const bool full = static_cast<int>(code_.size()) == kLetters;
    // Left erases too, so a pad without Backspace can take a letter back.
    if (Pressed(KEY_BACKSPACE) || KeyRepeats(KeyHold[KEY_LEFT])) {
        if (!code_.empty()) code_.pop_back();
        letter_ = 'Z';
        return Step::Shown;
    }
    if (Pressed(KEY_Z)) {
        // With all six letters put, Z has nothing left to place and joins instead. Enter joins at
        // any length and leaves the check to Join.
        if (full) return Join();
        code_ += letter_;
        letter_ = 'Z';
        return Step::Shown;
    }
    // The alphabet is a ring: Up from Z gives A, and Down from A gives Z. As each new slot starts
    // at Z, one Up reaches A.
    if (KeyRepeats(KeyHold[KEY_UP])) letter_ = letter_ == 'Z' ? 'A' : static_cast<char>(letter_ + 1);
    if (KeyRepeats(KeyHold[KEY_DOWN])) letter_ = letter_ == 'A' ? 'Z' : static_cast<char>(letter_ - 1);
    const char typed = TypedLetter();
    if (typed && !full) {
        code_ += typed;
        letter_ = 'Z';
    }
    return Step::Shown;
}

// Six letters A to Z, or the page says so and stays.
OnlinePage::Step OnlinePage::Join() {
    const std::string room = online::RoomCode(code_);
    if (room.empty()) {
        short_ = true;
        return Step::Shown;
    }
    asked_.role = OnlineAsk::Role::Join;
    asked_.code = room;
    // This empties code_, so the room has to be taken from it first.
    Typing(false);
    return Step::Start;
}

void OnlinePage::Draw(int font, int smallFont) const {
    if (!typing_) {
        for (int row = 0; row < kRows; ++row) {
            const bool on = row == cursor_;
            const int y = kTop + row * kRow;
            const char* label = row == kCreate ? Say("部屋を作る", "Create a room")
                                : row == kJoin ? Say("部屋に入る", "Join a room")
                                               : Say("戻る", "Back");
            if (on) plat::DrawText(kLabelX - 40, y, "▶", Yellow(), font);
            plat::DrawText(kLabelX, y, label, on ? Yellow() : White(), font);
        }
    } else {
        const char* ask = Say("部屋の6文字を入れてください", "Type the room's six letters");
        plat::DrawText(400 - plat::TextWidth(ask, font) / 2, kTop, ask, White(), font);
        // The row is centred on x 400: six slots of 56 start at 232, with the first letter's
        // middle at 260 and the last at 540.
        const int left = 400 - kSlot * kLetters / 2;
        for (int i = 0; i < kLetters; ++i) {
            const int mid = left + i * kSlot + kSlot / 2;
            // The slot after the last letter put shows the letter being turned. Once six are
            // there, no slot is marked.
            const bool here = i == static_cast<int>(code_.size());
            const char shown[2] = {i < static_cast<int>(code_.size()) ? code_[i] : here ? letter_ : ' ', '\0'};
            plat::DrawText(mid - plat::TextWidth(shown, font) / 2, kTop + 2 * kRow, shown, here ? Yellow() : White(),
                           font);
            plat::DrawBox(mid - 18, kTop + 2 * kRow + 44, mid + 18, kTop + 2 * kRow + 46, here ? Yellow() : White(), true);
        }
        if (short_) {
            const char* note = Say("6文字の英字です", "A room's code is six letters");
            plat::DrawText(400 - plat::TextWidth(note, smallFont) / 2, kTop + 4 * kRow, note, Yellow(), smallFont);
        }
    }
    const char* lines[] = {
        typing_ ? Say("A〜Z: 文字    Backspace: 消す    Enter: 入る", "A-Z: letter    Backspace: erase    Enter: join")
                : Say("Z で決める", "Z to choose"),
        typing_ ? Say("パッド: 上下で文字を変え、A で置く", "Pad: up/down turn the letter, A puts it")
                : Say("相手に部屋の6文字を伝えて、入ってもらいます", "Tell the other player the room's six letters"),
        Say("Esc: 戻る", "Esc: back"),
    };
    int y = kLinesTop;
    for (const char* line : lines) {
        plat::DrawText(400 - plat::TextWidth(line, smallFont) / 2, y, line, White(), smallFont);
        y += kLine;
    }
}
