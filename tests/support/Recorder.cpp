/*
 * Turns each drawing call into one JSON array and flattens that same array into a line, so the two
 * records cannot disagree. The drawing overrides only build the array; Add stores both forms,
 * which keeps draws and lines at matching indexes. Sounds skip Add and go to a list of their own,
 * which ClearDraws leaves alone.
 */
#include "Recorder.h"

#include <sstream>

#include "base/Assets.h"

namespace {

nlohmann::json Name(const char* name) { return name ? nlohmann::json(name) : nlohmann::json(); }

// One draw as a line: its words and numbers with spaces between, colours spread out,
// truth as 1 or 0, a failed asset's name as "null".
void AppendWords(const nlohmann::json& value, std::string& line) {
    if (value.is_array()) {
        for (const auto& part : value) AppendWords(part, line);
        return;
    }
    // Nested arrays arrive here part by part, so ["text","f",5,6,"hi",[1,2,3]] becomes "text f 5 6
    // hi 1 2 3".
    if (!line.empty()) line += ' ';
    if (value.is_string()) {
        line += value.get<std::string>();
    } else if (value.is_boolean()) {
        line += value.get<bool>() ? "1" : "0";
    } else if (value.is_number_float()) {
        // A stream drops the trailing ".0" that dump would keep and rounds to six significant
        // digits: 0.1234567 gives "0.123457".
        std::ostringstream out;
        out << value.get<double>();
        line += out.str();
    } else {
        line += value.dump();
    }
}

}  // namespace

void Recorder::Clear() {
    ClearDraws();
    sounds.clear();
}

void Recorder::ClearDraws() {
    draws = nlohmann::json::array();
    lines.clear();
}

int Recorder::CountDraws(const std::string& prefix) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

void Recorder::Add(nlohmann::json draw) {
    std::string line;
    // The line has to be made first, since draw is moved away below.
    AppendWords(draw, line);
    lines.push_back(std::move(line));
    draws.push_back(std::move(draw));
}

void Recorder::Image(const char* name, int x, int y, bool trans) { Add({"img", Name(name), x, y, trans}); }
void Recorder::Cell(const char* name, int cell, int x, int y, bool trans) {
    Add({"cell", Name(name), cell, x, y, trans});
}
void Recorder::Rot(const char* name, int x, int y, double scale, double angle, bool trans) {
    Add({"rot", Name(name), x, y, scale, angle, trans});
}
void Recorder::Blend(plat::Blend mode, int param) { Add({"blend", BlendName(mode), param}); }
void Recorder::Bright(int r, int g, int b) { Add({"bright", r, g, b}); }
void Recorder::Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) {
    Add({"box", x1, y1, x2, y2, {r, g, b}, filled});
}
void Recorder::Text(const char* font, int x, int y, const char* text, int r, int g, int b) {
    Add({"text", font, x, y, text, {r, g, b}});
}

void Recorder::Sound(const char* op, int number, const char* file) {
    std::string s = std::string(op) + " " + file;
    // The second copy of a sound loaded twice is told apart by its load place.
    if (number == SE_bosu05_tier1 + 1 || number == SE_gun14_a_2 + 1) s += "#2";
    sounds.push_back(s);
}
