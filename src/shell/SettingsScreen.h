// The settings screen: Esc (Start on a pad) opens it over the game, which holds still
// underneath (no Update, sound paused) until Esc or Resume closes it.
#pragma once

class SettingsScreen {
public:
    // The game's own window turns it on; zorble-sim only when asked, so its traces stay.
    static void Enable();
    static bool Enabled();

    // Once per pass after the keys are sampled. True while the screen holds the game (the
    // scenes' Update must not run); quit is set when the player chose Quit.
    bool Update(bool& quit);
    void Draw();
    bool IsOpen() const { return open_; }

private:
    enum Entry { Resume, Music, Effects, Fullscreen, Scaling, Language, Flashing, Controls, HowTo, Quit, kEntries };

    void Open();
    void Close();
    void Change(int step, bool wrap);  // left/right, or confirm (wraps round) on a value
    const char* Label(int entry) const;
    void Value(int entry, char* out, int size) const;
    void DrawControls();

    bool open_ = false;
    bool controls_ = false;
    int cursor_ = 0;
    int font_ = -1;
};

extern SettingsScreen g_settingsScreen;
