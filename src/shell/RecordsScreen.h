// The settings screen's Records page: the four one-player tables and the two-player results,
// one at a time; Left/Right or Up/Down turn to the next, Esc goes back.
#pragma once

class RecordsScreen {
public:
    void Open();
    // Once per pass while the page is shown; false when the player leaves it.
    bool Update();
    void Draw(int font, int smallFont) const;

private:
    void DrawTable(int font) const;
    void DrawDuels(int smallFont) const;

    int page_ = 0;  // the one-player tables in order, then the two-player results
};
