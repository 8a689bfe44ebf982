/*
 * Turns each drawing and sound call into one line of space-separated words, appended in call order
 * to draws or sounds, so a test can compare a whole frame as text. Join builds the lines from
 * words made by N, D and Name. LoadFakeAssets and Keys prepare what a screen reads: pictures,
 * fonts and a newly sampled keyboard.
 */
#include "Recorder.h"

#include <filesystem>
#include <sstream>

#include "FakeData.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/Assets.h"
#include "shell/Input.h"

namespace {

std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const auto& p : parts) {
        if (!s.empty()) s += ' ';
        s += p;
    }
    return s;
}

std::string N(int v) { return std::to_string(v); }
// Default stream format, so 1.0 gives "1" where std::to_string would give "1.000000".
std::string D(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}
std::string Name(const char* n) { return n ? n : "null"; }

}  // namespace

int Recorder::CountDraws(const std::string& prefix) const {
    int n = 0;
    for (const auto& d : draws)
        if (d.rfind(prefix, 0) == 0) ++n;
    return n;
}

void Recorder::Image(const char* name, int x, int y, bool trans) {
    draws.push_back(Join({"img", Name(name), N(x), N(y), N(trans)}));
}
void Recorder::Cell(const char* name, int cell, int x, int y, bool trans) {
    draws.push_back(Join({"cell", Name(name), N(cell), N(x), N(y), N(trans)}));
}
void Recorder::Rot(const char* name, int x, int y, double scale, double angle, bool trans) {
    draws.push_back(Join({"rot", Name(name), N(x), N(y), D(scale), D(angle), N(trans)}));
}
void Recorder::Blend(plat::Blend mode, int param) {
    const char* m = mode == plat::Blend::Add ? "add" : mode == plat::Blend::Alpha ? "alpha" : "none";
    draws.push_back(Join({"blend", m, N(param)}));
}
void Recorder::Bright(int r, int g, int b) { draws.push_back(Join({"bright", N(r), N(g), N(b)})); }
void Recorder::Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) {
    draws.push_back(Join({"box", N(x1), N(y1), N(x2), N(y2), N(r), N(g), N(b), N(filled)}));
}
void Recorder::Text(const char* font, int x, int y, const char* text, int r, int g, int b) {
    draws.push_back(Join({"text", font, N(x), N(y), text, N(r), N(g), N(b)}));
}
void Recorder::Sound(const char* op, int, const char* file) { sounds.push_back(Join({op, file})); }

void LoadFakeAssets() {
    const std::filesystem::path here = std::filesystem::current_path();
    // The fake folder is the working directory only during the load; the old one is put back for
    // later relative paths.
    std::filesystem::current_path(FakeDataDir());
    LoadImagesAndFonts();
    std::filesystem::current_path(here);
}

void Keys(const std::vector<int>& down) {
    // All 256 keys are released first, so none lingers from an earlier call.
    for (int k = 0; k < 256; ++k) plat::offscreen::SetKey(k, false);
    for (int k : down) plat::offscreen::SetKey(k, true);
    SampleKeys();
}
