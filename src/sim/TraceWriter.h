// Writes zorble-sim's trace: one JSON line per pass with the game's state, the sound calls
// of the pass and, on request, its drawing calls.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/CallLog.h"

class TraceWriter final : public CallLog {
public:
    TraceWriter(std::FILE* out, bool withDraws) : out_(out), withDraws_(withDraws) {}

    void Image(const char* name, int x, int y, bool trans) override;
    void Cell(const char* name, int cell, int x, int y, bool trans) override;
    void Rot(const char* name, int x, int y, double scale, double angle, bool trans) override;
    void Blend(plat::Blend mode, int param) override;
    void Bright(int r, int g, int b) override;
    void Box(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) override;
    void Text(const char* font, int x, int y, const char* text, int r, int g, int b) override;
    void Sound(const char* op, int number, const char* file) override;

    // The line of one pass; starts collecting the calls of the next.
    void WritePass(long long pass, std::uint32_t clock);
    // The same line kept aside (a pass not yet final online), and written later.
    void TakePass(long long pass, std::uint32_t clock, std::string& line);
    void WriteLine(const std::string& line);
    void WriteFinal(const char* end, int exitCode, long long passes);
    // Forgets calls collected since the last line (a pass that writes no line).
    void Discard();

private:
    std::FILE* out_;
    bool withDraws_;
    std::string sounds_;
    std::string draws_;
    std::string line_;
};

// Appends the game's state (shared variables, scenes, swordsmen, pool, objects) as the
// members of an open JSON object.
void AppendGameState(class Json& json);
