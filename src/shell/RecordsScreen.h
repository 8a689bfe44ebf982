// The settings screen's Records page: the four one-player tables and the two-player results,
// one at a time; Left/Right turn to the next, Up/Down choose an entry, Z or Enter watches its
// replay, Esc goes back.
#pragma once
#include <string>

class RecordsScreen {
public:
    enum class Step { Shown, Left, Watch };

    void Open();
    // Once per pass while the page is shown: Left when the player leaves it, Watch when the
    // chosen entry's replay is loaded to be watched.
    Step Update();
    void Draw(int font, int smallFont) const;
    // The replay file of the entry chosen ("replays/….zrp"); empty when it has none.
    const std::string& ChosenReplay() const;

private:
    void DrawTable(int font) const;
    void DrawDuels(int smallFont) const;
    int Entries() const;  // on this page
    bool LoadChosen();

    int page_ = 0;  // the one-player tables in order, then the two-player results
    int row_ = 0;   // the entry chosen on the page
    std::string trouble_;  // why the chosen replay cannot be watched
};
