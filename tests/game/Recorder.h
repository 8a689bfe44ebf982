// Captures the drawing and sound calls of the game as short readable strings:
// "img back_01.png 0 0 1", "cell player.png 4 165 150 1", "rot ready.png 300 300 1 0 1",
// "blend add 255", "bright 16 16 16", "box 17 21 778 580 0 0 0 1",
// "text FontLarge 380 95 結果 255 255 255", "play wood06.wav", "stop buble04.wav", "loop BGM_001.mp3".
#pragma once
#include <string>
#include <vector>

#include "shell/CallLog.h"

class Recorder final : public CallLog {
public:
    Recorder() { g_callLog = this; }
    ~Recorder() { g_callLog = nullptr; }

    std::vector<std::string> draws;
    std::vector<std::string> sounds;

    void Clear() {
        draws.clear();
        sounds.clear();
    }
    // How many recorded draws begin with prefix.
    int CountDraws(const std::string& prefix) const;

    void Image(const char* name, int x, int y, bool trans) override;
    void Cell(const char* name, int cell, int x, int y, bool trans) override;
    void Rot(const char* name, int x, int y, double scale, double angle, bool trans) override;
    void Blend(plat::Blend mode, int param) override;
    void Bright(int r, int g, int b) override;
    void Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) override;
    void Text(const char* font, int x, int y, const char* text, int r, int g, int b) override;
    void Sound(const char* op, int number, const char* file) override;
};

// Loads the pictures and fonts from the fake data folder, as start-up does.
void LoadFakeAssets();
// Sets the keyboard to exactly these keys down (scan codes) and samples it, as a pass does.
void Keys(const std::vector<int>& down);
