// A listener for every drawing and sound call the game makes, in call order. The game
// itself never sets one; zorble-sim does, to write its trace.
#pragma once
#include "platform/Graphics.h"

class CallLog {
public:
    // name is nullptr for an asset whose load failed.
    virtual void Image(const char* name, int x, int y, bool trans) = 0;
    virtual void Cell(const char* name, int cell, int x, int y, bool trans) = 0;
    virtual void Rot(const char* name, int x, int y, double scale, double angle, bool trans) = 0;
    virtual void Blend(plat::Blend mode, int param) = 0;
    virtual void Bright(int r, int g, int b) = 0;
    virtual void Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) = 0;
    virtual void Text(const char* font, int x, int y, const char* text, int r, int g, int b) = 0;
    // op is "play", "loop" or "stop"; number is the sound's 1-based place in the load order.
    virtual void Sound(const char* op, int number, const char* file) = 0;

protected:
    ~CallLog() = default;
};

extern CallLog* g_callLog;

// A blend mode as the listeners write it: "none", "alpha" or "add".
inline const char* BlendName(plat::Blend mode) {
    switch (mode) {
        case plat::Blend::Alpha: return "alpha";
        case plat::Blend::Add: return "add";
        default: return "none";
    }
}
