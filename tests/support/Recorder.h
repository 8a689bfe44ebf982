// Records every drawing and sound call of the game while it lives. Draws are kept twice over
// from one record: as JSON arrays shaped like zorble-sim's trace (["rot","fall_wood.png",200,99,
// 1.0,0.0,true]) and as short readable lines ("rot fall_wood.png 200 99 1 0 1", colours spread
// out, "box 17 21 778 580 0 0 0 1"). Sounds are "play wood06.wav", "stop bosu05.wav#2" (the
// second copy of a sound loaded twice), "loop BGM_001.mp3".
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/CallLog.h"

class Recorder final : public CallLog {
public:
    Recorder() { g_callLog = this; }
    ~Recorder() { g_callLog = nullptr; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    nlohmann::json draws = nlohmann::json::array();
    std::vector<std::string> lines;
    std::vector<std::string> sounds;

    void Clear();
    void ClearDraws();
    // How many recorded lines begin with prefix.
    int CountDraws(const std::string& prefix) const;

    void Image(const char* name, int x, int y, bool trans) override;
    void Cell(const char* name, int cell, int x, int y, bool trans) override;
    void Rot(const char* name, int x, int y, double scale, double angle, bool trans) override;
    void Blend(plat::Blend mode, int param) override;
    void Bright(int r, int g, int b) override;
    void Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) override;
    void Text(const char* font, int x, int y, const char* text, int r, int g, int b) override;
    void Sound(const char* op, int number, const char* file) override;

private:
    void Add(nlohmann::json draw);
};
