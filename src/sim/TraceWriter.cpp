/*
 * Turns the calls of a pass into JSON text as they arrive. A drawing or sound call appends one
 * array to draws_ or sounds_, and TakePass later puts those lists behind the pass number, clock
 * and game state. Drawing calls return at once unless withDraws_ is set; sound calls are kept
 * either way. WritePass sends the line out immediately, while TakePass followed by WriteLine lets
 * the caller hold it back. Taking a line empties both lists, so a call lands in the next line
 * taken after it.
 */
#include "sim/TraceWriter.h"

#include "sim/Json.h"

namespace {

// A writer for the next entry of a comma-separated list.
Json NextEntry(std::string& list) {
    // The comma goes in before an entry, so the list has no trailing one and can be wrapped in
    // brackets as it stands.
    if (!list.empty()) list += ',';
    return Json(list);
}

}  // namespace

void TraceWriter::Image(const char* name, int x, int y, bool trans) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("img").String(name).Int(x).Int(y).Int(trans).EndArray();
}

void TraceWriter::Cell(const char* name, int cell, int x, int y, bool trans) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("cell").String(name).Int(cell).Int(x).Int(y).Int(trans).EndArray();
}

void TraceWriter::Rot(const char* name, int x, int y, double scale, double angle, bool trans) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("rot").String(name).Int(x).Int(y).Double(scale).Double(angle).Int(trans);
    j.EndArray();
}

void TraceWriter::Blend(plat::Blend mode, int param) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("blend").String(BlendName(mode)).Int(param).EndArray();
}

void TraceWriter::Bright(int r, int g, int b) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("bright").Int(r).Int(g).Int(b).EndArray();
}

void TraceWriter::Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("box").Int(x1).Int(y1).Int(x2).Int(y2);
    j.BeginArray().Int(r).Int(g).Int(b).EndArray().Int(filled).EndArray();
}

void TraceWriter::Text(const char* font, int x, int y, const char* text, int r, int g, int b) {
    if (!withDraws_) return;
    Json j = NextEntry(draws_);
    j.BeginArray().String("text").String(font).Int(x).Int(y).String(text);
    j.BeginArray().Int(r).Int(g).Int(b).EndArray().EndArray();
}

void TraceWriter::Sound(const char* op, int number, const char* file) {
    Json j = NextEntry(sounds_);
    j.BeginArray().String(op).Int(number).String(file).EndArray();
}

void TraceWriter::WritePass(long long pass, std::uint32_t clock) {
    TakePass(pass, clock, line_);
    WriteLine(line_);
}

void TraceWriter::TakePass(long long pass, std::uint32_t clock, std::string& line) {
    line.clear();
    Json j(line);
    j.BeginObject().Field("pass", pass).Field("clock", static_cast<long long>(clock));
    AppendGameState(j);
    // The list is JSON text already, so it goes in unquoted; a pass without sounds gives "[]".
    j.Key("sounds").Raw("[" + sounds_ + "]");
    if (withDraws_) j.Key("draws").Raw("[" + draws_ + "]");
    j.EndObject();
    line += '\n';
    // The lists may be emptied only here, after their text has been copied into the line.
    Discard();
}

void TraceWriter::WriteLine(const std::string& line) {
    // With a null out_ nothing is written, yet TakePass still fills its string.
    if (out_) std::fwrite(line.data(), 1, line.size(), out_);
}

void TraceWriter::WriteFinal(const char* end, int exitCode, long long passes) {
    line_.clear();
    Json j(line_);
    j.BeginObject().Key("end").String(end).Field("exit", static_cast<long long>(exitCode));
    j.Field("passes", passes).EndObject();
    line_ += '\n';
    if (out_) std::fwrite(line_.data(), 1, line_.size(), out_);
}

void TraceWriter::Discard() {
    sounds_.clear();
    draws_.clear();
}
