// The settings screen: Esc (Start on a pad) opens it over the game, which holds still
// underneath (no Update, sound paused) until Esc or Resume closes it.
#pragma once
#include "shell/ControlsScreen.h"
#include "shell/OnlinePage.h"
#include "shell/RecordsScreen.h"

class SettingsScreen {
public:
    // The game's own window turns it on; zorble-sim only when asked, so its traces stay.
    static void Enable();
    static bool Enabled();
    // A host that can play online offers it: the Online entry shows (never during an online match).
    static void OfferOnline(OnlineStarter start);

    // What the shell does after the screen's pass.
    enum class Outcome {
        Play,     // the screen is closed: the scenes run as usual
        Held,     // the screen holds the game: the scenes' Update must not run
        ToTitle,  // the match is given up: the title, as after a finished game
        Quit,     // the player confirmed Quit
        Watch,    // a record's replay is to be watched (PickedReplay() holds it)
        Online,   // the match is given up for an online one: StartOnline() asks the host
    };

    // Once per pass after the keys are sampled.
    Outcome Update();
    void Draw();
    // The title menu's small words (the screen's own lettering).
    void DrawTitleHints(int level, int cursor);
    bool IsOpen() const { return open_; }
    // Where a finger finds the entries: the row drawn at y (0 the first entry shown), and the
    // highlighted entry's row; -1 while no entries show.
    int RowAt(int y) const;
    int CursorRow() const;
    // The replay of the entry chosen on the Records page while it shows; empty otherwise.
    std::string ChosenReplay() const { return open_ && page_ == Page::Records ? records_.ChosenReplay() : std::string(); }
    void StartOnline() const;

private:
    enum Entry { Resume, Music, Effects, Fullscreen, Scaling, Language, Flashing, Controls, HowTo, Records, Online, ToTitle, Quit, kEntries };
    enum class Page { Entries, Controls, Records, Online, QuitAsked };

    void Open();
    void MakeFonts();
    void Close();
    // Records shows only where the player's files are kept, Online only where a host offers it.
    static bool Shown(int entry);
    static int RowHeight();  // tighter as more entries show
    void Step(int step);  // the cursor to the next entry shown
    void Change(int step, bool wrap);  // left/right, or confirm (wraps round) on a value
    const char* Label(int entry) const;
    void Value(int entry, char* out, int size) const;
    Outcome AskQuit();
    void DrawQuitAsked();

    bool open_ = false;
    Page page_ = Page::Entries;
    int cursor_ = 0;
    bool quitYes_ = false;  // the answer highlighted on the Quit question; No first
    int font_ = -1;
    int smallFont_ = -1;
    ControlsScreen controls_;
    RecordsScreen records_;
    OnlinePage online_;
};

extern SettingsScreen g_settingsScreen;
