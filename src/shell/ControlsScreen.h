// The settings screen's Controls page: each of the game's keys, moved by choosing it and
// pressing the new key; a key another role uses, or one the game keeps, is refused.
#pragma once
#include <string>

#include "platform/Settings.h"

class ControlsScreen {
public:
    void Open();
    // Once per pass while the page is shown; false when the player leaves it.
    bool Update();
    void Draw(int font, int smallFont) const;

    // The key a role is on now, by the name the settings keep.
    static std::string KeyOf(plat::KeyRole role);

private:
    enum Row { kBackRow = plat::kKeyRoles + 1, kRows };  // the roles, Reset to defaults, Back
    enum class Note { None, Taken, Kept, Reset };

    void Capture();
    void StopWaiting();
    const char* NoteText(char* out, int size) const;

    int cursor_ = 0;
    bool waiting_ = false;  // a role is chosen: the next key pressed becomes its key
    bool calm_ = true;      // input is read again only once every key is up
    Note note_ = Note::None;
    int noteRole_ = 0;      // the role that already has the refused key
    std::string noteKey_;
};
