/*
 * Lets a player write a name letter by letter: up and down turn the letter at cursor_ through
 * kChoices, and confirming moves on. Start comes first; Update then runs once a pass until it
 * returns true, when the name is done. Places before kShortest always get a letter, so the end
 * mark can be chosen only once the name is long enough.
 */
#include "shell/NameEntry.h"

#include <cstring>

#include "base/Assets.h"
#include "base/Input.h"
#include "base/Words.h"
#include "platform/Graphics.h"
#include "records/RecordBook.h"

namespace {

// The end mark, then the letters a name may hold.
constexpr const char kChoices[] = "\0ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.!?";
// Takes off the literal's own closing zero; the one written in front stays and is the end mark,
// leaving 41 choices.
constexpr int kChoiceCount = sizeof kChoices - 1;
constexpr int kEndMark = 0;
constexpr int kSlot = 46;  // pixels from one letter's centre to the next

static_assert(kChoiceCount == 1 + 26 + 10 + 4, "the marks are RecordBook's");

constexpr int kShortest = static_cast<int>(RecordBook::kShortestName);
constexpr int kLongest = static_cast<int>(RecordBook::kLongestName);

bool Confirmed() { return KeyHold[KEY_Z] == 1 || KeyHold[KEY_RETURN] == 1; }

}  // namespace

void NameEntry::Start(const std::string& offered) {
    name_ = RecordBook::IsName(offered) ? offered : "";
    cursor_ = 0;
    KeepCursorOnALetter();
}

int NameEntry::ChoiceAtCursor() const {
    if (cursor_ >= static_cast<int>(name_.size())) return kEndMark;
    // The search skips the end mark, so A gives 1 and 0 gives 27. A letter not in the list counts
    // as A.
    const char* at = static_cast<const char*>(std::memchr(kChoices + 1, name_[cursor_], kChoiceCount - 1));
    return at ? static_cast<int>(at - kChoices) : 1;
}

// A letter changed: what followed it goes, the player is writing a new name.
void NameEntry::Choose(int choice) {
    // With ABC and the cursor on B, choosing D leaves AD. The end mark adds nothing, so the name
    // stops before the cursor.
    name_.resize(cursor_);
    if (choice != kEndMark) name_ += kChoices[choice];
}

void NameEntry::KeepCursorOnALetter() {
    if (cursor_ < kShortest && cursor_ >= static_cast<int>(name_.size())) name_ += 'A';
}

bool NameEntry::Update() {
    // Esc finishes at once with what is written, padded with dashes to the shortest length
    // allowed.
    if (KeyHold[KEY_ESCAPE] == 1) {
        while (static_cast<int>(name_.size()) < kShortest) name_ += '-';
        return true;
    }
    for (int step : {+1, -1}) {
        if (!KeyRepeats(KeyHold[step > 0 ? KEY_UP : KEY_DOWN])) continue;
        int choice = ChoiceAtCursor();
        // Adding kChoiceCount keeps the remainder from going negative: down from 0 gives 40, the
        // question mark. Before kShortest the loop steps once more past the end mark.
        do choice = (choice + step + kChoiceCount) % kChoiceCount;
        while (choice == kEndMark && cursor_ < kShortest);
        Choose(choice);
        RestartSe(SE_buble04);
    }
    if (!Confirmed()) return false;
    RestartSe(SE_wood06);
    if (ChoiceAtCursor() == kEndMark) return true;
    // The last place confirmed ends the entry, so cursor_ never goes on to a place beyond
    // kLongest.
    if (++cursor_ == kLongest) return true;
    KeepCursorOnALetter();
    return false;
}

void NameEntry::Draw(int cx, int y, int font, int pass) const {
    const std::uint32_t white = plat::Colour(255, 255, 255);
    const std::uint32_t yellow = plat::Colour(255, 255, 0);
    const int left = cx - kSlot * kLongest / 2;
    for (int i = 0; i < kLongest; ++i) {
        const int mid = left + kSlot * i + kSlot / 2;
        const bool here = i == cursor_;
        char letter[2] = {i < static_cast<int>(name_.size()) ? name_[i] : '\0', '\0'};
        const char* shown = letter[0] ? letter : here ? Say("終", "END") : "";
        // The cursor's bar blinks, 16 passes on and 16 off.
        if (here && (pass / 16) % 2 == 0) plat::DrawBox(mid - 18, y + 44, mid + 18, y + 48, yellow, true);
        if (!here) plat::DrawBox(mid - 14, y + 44, mid + 14, y + 46, white, true);
        plat::DrawText(mid - plat::TextWidth(shown, font) / 2, y, shown, here ? yellow : white, font);
    }
}
