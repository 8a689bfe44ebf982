// The name under a new record, entered arcade style: Up and Down change the letter under the
// cursor, a confirm key (Z, Enter, Space; A on a pad) moves on, the end mark or Esc finishes.
// The name last entered is offered first: confirming through it, or Esc, keeps it.
#pragma once
#include <string>

class NameEntry {
public:
    void Start(const std::string& offered);
    // Once per pass; true on the pass the name is finished.
    bool Update();
    const std::string& Name() const { return name_; }
    // The slots centred on cx, the cursor's blinking; font a screen font.
    void Draw(int cx, int y, int font, int pass) const;

private:
    int ChoiceAtCursor() const;  // into the choices; 0 is the end mark
    void Choose(int choice);
    void KeepCursorOnALetter();  // before the shortest name, the cursor never shows the end mark

    std::string name_;  // as shown: the cursor stands on name_[cursor_], or past it on the end mark
    int cursor_ = 0;
};
