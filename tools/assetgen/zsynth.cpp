// zsynth: renders the game's sound effects and music from text descriptions into
// 44.1 kHz 16-bit WAV files. Everything is computed from the text alone (the noise is a
// fixed-seed generator), so the same description always gives the same bytes.
//
//   zsynth sfx   DESCRIPTION OUT.wav    a one-shot effect, mono
//   zsynth score SCORE       OUT.wav    a loop of music, stereo, seamless end to start
//
// Effect description: one directive per line, '#' starts a comment.
//   length SECONDS
//   voice WAVE key=value ...     WAVE: sine tri saw square noise
//     at=S dur=S f=HZ[:HZ] (exponential glide) amp=A attack=S decay=RATE (1/s, exponential)
//     release=S lp=HZ hp=HZ duty=D vib=HZ vibdepth=SEMITONES fm=RATIO fmdepth=INDEX
//     drive=GAIN (soft clipping) crush=LEVELS
//   echo DELAY_S FEEDBACK
//
// Score: tempo BPM, beats N (loop length), instrument NAME WAVE key=value ... (as a voice,
// plus pan=-1..1, or WAVE = kick/snare/hat/clap for drums), and any number of
//   seq NAME: TOKENS
// lines, appended per instrument. A token is PITCH[+PITCH...][:BEATS][!VELOCITY], "r" for a
// rest, "x" for a drum hit; PITCH like c4, f#5, bb3. Lengths carry over to the next token.
// "[ ... ]xN" repeats a group. echo DELAY_BEATS FEEDBACK adds a ping-pong echo.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Rng {
    uint32_t s = 0x2545F491u;
    double Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967295.0) * 2.0 - 1.0;
    }
};

struct Voice {
    std::string wave = "sine";
    double at = 0, dur = 0.2, f0 = 440, f1 = -1, amp = 0.5, attack = 0.002, decay = 0,
           release = 0.01, lp = 0, hp = 0, duty = 0.5, vib = 0, vibdepth = 0, fm = 0, fmdepth = 0,
           drive = 0, crush = 0, pan = 0;
};

bool ParseVoice(Voice& v, std::istringstream& in) {
    std::string kv;
    while (in >> kv) {
        auto eq = kv.find('=');
        if (eq == std::string::npos) return false;
        std::string k = kv.substr(0, eq), val = kv.substr(eq + 1);
        double d = std::atof(val.c_str());
        if (k == "f") {
            auto c = val.find(':');
            v.f0 = std::atof(val.substr(0, c).c_str());
            v.f1 = c == std::string::npos ? -1 : std::atof(val.substr(c + 1).c_str());
        } else if (k == "at") v.at = d;
        else if (k == "dur") v.dur = d;
        else if (k == "amp") v.amp = d;
        else if (k == "attack") v.attack = d;
        else if (k == "decay") v.decay = d;
        else if (k == "release") v.release = d;
        else if (k == "lp") v.lp = d;
        else if (k == "hp") v.hp = d;
        else if (k == "duty") v.duty = d;
        else if (k == "vib") v.vib = d;
        else if (k == "vibdepth") v.vibdepth = d;
        else if (k == "fm") v.fm = d;
        else if (k == "fmdepth") v.fmdepth = d;
        else if (k == "drive") v.drive = d;
        else if (k == "crush") v.crush = d;
        else if (k == "pan") v.pan = d;
        else return false;
    }
    return true;
}

double Osc(const std::string& w, double ph, double duty, Rng& rng) {
    double p = ph - std::floor(ph);
    if (w == "sine") return std::sin(2 * kPi * p);
    if (w == "tri") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (w == "saw") return 2 * p - 1;
    if (w == "square") return p < duty ? 0.8 : -0.8;
    return rng.Next();  // noise
}

// Renders one voice (an envelope over an oscillator through simple filters) into out at
// sample offset start, velocity vel; frequency override f (0 = the voice's own).
void Render(const Voice& v, std::vector<double>& out, long start, double f, double vel, Rng& rng) {
    double f0 = f > 0 ? f : v.f0;
    double f1 = f > 0 ? (v.f1 > 0 ? f * v.f1 / v.f0 : f) : (v.f1 > 0 ? v.f1 : v.f0);
    long n = (long)(v.dur * kRate);
    double ph = 0, mph = 0, lpState = 0, hpState = 0, hpPrev = 0;
    double lpA = v.lp > 0 ? 1 - std::exp(-2 * kPi * v.lp / kRate) : 1;
    double hpA = v.hp > 0 ? std::exp(-2 * kPi * v.hp / kRate) : 0;
    // The glide and the decay are stepped by a constant factor per sample.
    const double glideStep = std::pow(f1 / f0, 1.0 / std::max(1.0, v.dur * kRate));
    const double decayStep = std::exp(-v.decay / kRate);
    double glide = f0, decayEnv = 1;
    for (long i = 0; i < n; ++i, glide *= glideStep, decayEnv *= decayStep) {
        long o = start + i;
        if (o < 0) continue;
        if (o >= (long)out.size()) break;
        double t = (double)i / kRate;
        double fr = glide;
        if (v.vib > 0) fr *= std::exp2(v.vibdepth / 12 * std::sin(2 * kPi * v.vib * t));
        double mod = v.fm > 0 ? v.fmdepth * std::sin(2 * kPi * mph) : 0;
        double s = Osc(v.wave, ph + mod / (2 * kPi), v.duty, rng);
        ph += fr / kRate;
        mph += fr * v.fm / kRate;
        if (v.lp > 0) s = lpState += lpA * (s - lpState);
        if (v.hp > 0) {
            double y = hpA * (hpState + s - hpPrev);
            hpPrev = s;
            hpState = y;
            s = y;
        }
        if (v.drive > 0) s = std::tanh(s * v.drive) / std::tanh(v.drive);
        if (v.crush > 0) s = std::round(s * v.crush) / v.crush;
        double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
        if (v.decay > 0) env *= decayEnv;
        double left = v.dur - t;
        if (v.release > 0 && left < v.release) env *= left / v.release;
        out[o] += s * env * v.amp * vel;
    }
}

double NoteFreq(const std::string& p) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (p.empty() || p[0] < 'a' || p[0] > 'g') return -1;
    int semi = base[p[0] - 'a'];
    size_t i = 1;
    while (i < p.size() && (p[i] == '#' || p[i] == 'b')) semi += p[i++] == '#' ? 1 : -1;
    if (i >= p.size()) return -1;
    int oct = std::atoi(p.c_str() + i);
    int midi = (oct + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Drum kits are fixed voices.
std::vector<Voice> Drum(const std::string& kind) {
    std::vector<Voice> vs;
    Voice v;
    if (kind == "kick") {
        v.wave = "sine"; v.f0 = 150; v.f1 = 42; v.dur = 0.32; v.decay = 9; v.amp = 1.0;
        vs.push_back(v);
        v.wave = "noise"; v.dur = 0.015; v.lp = 3000; v.amp = 0.3; v.decay = 0; vs.push_back(v);
    } else if (kind == "snare") {
        v.wave = "noise"; v.dur = 0.2; v.decay = 22; v.lp = 7000; v.hp = 900; v.amp = 0.7;
        vs.push_back(v);
        v.wave = "tri"; v.f0 = 200; v.f1 = 150; v.dur = 0.1; v.decay = 30; v.lp = 0; v.hp = 0;
        v.amp = 0.5; vs.push_back(v);
    } else if (kind == "hat") {
        v.wave = "noise"; v.dur = 0.05; v.decay = 70; v.hp = 7000; v.amp = 0.35; vs.push_back(v);
    } else if (kind == "clap") {
        for (int k = 0; k < 3; ++k) {
            v.wave = "noise"; v.at = k * 0.011; v.dur = 0.15; v.decay = 25; v.hp = 1200;
            v.lp = 5000; v.amp = 0.45; vs.push_back(v);
        }
    }
    return vs;
}

struct Instrument {
    Voice v;
    std::vector<Voice> drum;
    std::vector<std::string> tokens;
};

// Expands "[ a b ]x3" groups into a flat token list.
std::vector<std::string> Expand(const std::vector<std::string>& in, size_t& i) {
    std::vector<std::string> out;
    while (i < in.size()) {
        const std::string& t = in[i++];
        if (t == "[") {
            auto inner = Expand(in, i);
            out.insert(out.end(), inner.begin(), inner.end());
        } else if (t.size() >= 2 && t[0] == ']' && t[1] == 'x') {
            int n = std::atoi(t.c_str() + 2);
            std::vector<std::string> rep;
            for (int k = 0; k < n; ++k) rep.insert(rep.end(), out.begin(), out.end());
            return rep;
        } else if (t == "]") {
            return out;
        } else {
            out.push_back(t);
        }
    }
    return out;
}

bool WriteWav(const char* path, const std::vector<int16_t>& pcm, int channels) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t x) { for (int k = 0; k < 4; ++k) std::fputc((x >> (8 * k)) & 255, f); };
    auto u16 = [&](uint16_t x) { std::fputc(x & 255, f); std::fputc(x >> 8, f); };
    uint32_t bytes = (uint32_t)(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f); u32(36 + bytes); std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16); u16(1); u16((uint16_t)channels); u32(kRate); u32(kRate * 2 * channels);
    u16((uint16_t)(2 * channels)); u16(16);
    std::fwrite("data", 1, 4, f); u32(bytes);
    for (int16_t s : pcm) u16((uint16_t)s);
    return std::fclose(f) == 0;
}

// Peak-normalises to about -1 dBFS and converts to 16-bit.
std::vector<int16_t> ToPcm(const std::vector<double>& a, double target = 0.89) {
    double peak = 1e-9;
    for (double s : a) peak = std::max(peak, std::fabs(s));
    std::vector<int16_t> pcm(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        pcm[i] = (int16_t)std::lround(std::max(-1.0, std::min(1.0, a[i] / peak * target)) * 32767);
    return pcm;
}

// '#' starts a comment at the start of a line or after a blank; inside a word it is a sharp.
std::string StripComment(std::string line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

int Sfx(const char* in, const char* out) {
    std::ifstream f(in);
    if (!f) { std::fprintf(stderr, "zsynth: cannot read %s\n", in); return 1; }
    double length = 1, echoDelay = 0, echoFb = 0;
    std::vector<Voice> voices;
    std::string line;
    int ln = 0;
    while (std::getline(f, line)) {
        ++ln;
        std::istringstream ls(StripComment(line));
        std::string cmd;
        if (!(ls >> cmd)) continue;
        if (cmd == "length") ls >> length;
        else if (cmd == "echo") ls >> echoDelay >> echoFb;
        else if (cmd == "voice") {
            Voice v;
            ls >> v.wave;
            if (!ParseVoice(v, ls)) { std::fprintf(stderr, "%s:%d: bad voice\n", in, ln); return 1; }
            voices.push_back(v);
        } else { std::fprintf(stderr, "%s:%d: unknown '%s'\n", in, ln, cmd.c_str()); return 1; }
    }
    std::vector<double> buf((size_t)(length * kRate), 0.0);
    Rng rng;
    for (const Voice& v : voices) Render(v, buf, (long)(v.at * kRate), 0, 1, rng);
    if (echoDelay > 0) {
        size_t d = (size_t)(echoDelay * kRate);
        for (size_t i = d; i < buf.size(); ++i) buf[i] += buf[i - d] * echoFb;
    }
    // A few milliseconds of fade at the end so a cut-off tail never clicks.
    size_t fade = std::min(buf.size(), (size_t)(0.004 * kRate));
    for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= (double)i / fade;
    return WriteWav(out, ToPcm(buf), 1) ? 0 : 1;
}

int Score(const char* in, const char* out) {
    std::ifstream f(in);
    if (!f) { std::fprintf(stderr, "zsynth: cannot read %s\n", in); return 1; }
    double tempo = 120, beats = 16, echoBeats = 0, echoFb = 0;
    std::map<std::string, Instrument> inst;
    std::vector<std::string> order;
    std::string line;
    int ln = 0;
    while (std::getline(f, line)) {
        ++ln;
        std::istringstream ls(StripComment(line));
        std::string cmd;
        if (!(ls >> cmd)) continue;
        if (cmd == "tempo") ls >> tempo;
        else if (cmd == "beats") ls >> beats;
        else if (cmd == "echo") ls >> echoBeats >> echoFb;
        else if (cmd == "instrument") {
            std::string name, wave;
            ls >> name >> wave;
            Instrument& i = inst[name];
            order.push_back(name);
            i.v.wave = wave;
            i.v.dur = 0;  // notes last their written length unless the instrument cuts them
            if (!ParseVoice(i.v, ls)) { std::fprintf(stderr, "%s:%d: bad instrument\n", in, ln); return 1; }
            if (wave == "kick" || wave == "snare" || wave == "hat" || wave == "clap") {
                i.drum = Drum(wave);
                for (Voice& d : i.drum) d.amp *= i.v.amp;
            }
        } else if (cmd == "seq") {
            std::string name;
            ls >> name;
            if (!name.empty() && name.back() == ':') name.pop_back();
            if (!inst.count(name)) { std::fprintf(stderr, "%s:%d: no instrument %s\n", in, ln, name.c_str()); return 1; }
            std::string t;
            while (ls >> t) inst[name].tokens.push_back(t);
        } else { std::fprintf(stderr, "%s:%d: unknown '%s'\n", in, ln, cmd.c_str()); return 1; }
    }
    const double spb = 60.0 / tempo;
    const size_t loop = (size_t)std::llround(beats * spb * kRate);
    // Two passes of the loop plus room for tails; the second pass, which already carries the
    // first pass's tails and echoes, is the loop, so its end runs straight into its start.
    std::vector<double> L(loop * 2 + kRate * 4, 0.0), R(L.size(), 0.0);
    for (const std::string& name : order) {
        Instrument& ins = inst[name];
        size_t i = 0;
        std::vector<std::string> toks = Expand(ins.tokens, i);
        double len = 1, pos = 0;
        std::vector<double> mono(L.size(), 0.0);
        Rng rng;
        for (const std::string& t : toks) {
            std::string body = t;
            double vel = 1;
            auto bang = body.find('!');
            if (bang != std::string::npos) { vel = std::atof(body.c_str() + bang + 1); body.resize(bang); }
            auto colon = body.find(':');
            if (colon != std::string::npos) {
                std::string l = body.substr(colon + 1);
                auto slash = l.find('/');
                len = slash == std::string::npos ? std::atof(l.c_str())
                                                 : std::atof(l.c_str()) / std::atof(l.c_str() + slash + 1);
                body.resize(colon);
            }
            if (body != "r") {
                for (int pass = 0; pass < 2; ++pass) {
                    long at = (long)std::llround((pos * spb) * kRate) + (long)(pass * loop);
                    if (!ins.drum.empty()) {
                        for (const Voice& d : ins.drum) Render(d, mono, at + (long)(d.at * kRate), 0, vel, rng);
                    } else {
                        std::stringstream ps(body);
                        std::string p;
                        while (std::getline(ps, p, '+')) {
                            double fr = NoteFreq(p);
                            if (fr <= 0) { std::fprintf(stderr, "%s: bad token '%s'\n", in, t.c_str()); return 1; }
                            Voice v = ins.v;
                            if (v.dur <= 0 || v.dur > len * spb) v.dur = len * spb;
                            Render(v, mono, at, fr, vel, rng);
                        }
                    }
                }
            }
            pos += len;
        }
        if (pos < beats - 1e-9) std::fprintf(stderr, "%s: note: %s stops at beat %g of %g\n", in, name.c_str(), pos, beats);
        if (pos > beats + 1e-9) { std::fprintf(stderr, "%s: %s runs %g beats, past %g\n", in, name.c_str(), pos, beats); return 1; }
        double gl = std::sqrt(0.5 * (1 - ins.v.pan)), gr = std::sqrt(0.5 * (1 + ins.v.pan));
        for (size_t k = 0; k < mono.size(); ++k) { L[k] += mono[k] * gl; R[k] += mono[k] * gr; }
    }
    if (echoBeats > 0) {  // ping-pong: left feeds right and back
        size_t d = (size_t)(echoBeats * spb * kRate);
        for (size_t k = d; k < L.size(); ++k) {
            L[k] += R[k - d] * echoFb;
            R[k] += L[k - d] * echoFb;
        }
    }
    std::vector<double> inter(loop * 2);
    for (size_t k = 0; k < loop; ++k) {
        inter[2 * k] = std::tanh(L[loop + k] * 0.9);
        inter[2 * k + 1] = std::tanh(R[loop + k] * 0.9);
    }
    // The MP3 coder pads both ends; a short fade there keeps a loop point click-free even
    // in a player that does not trim the padding.
    size_t fade = (size_t)(0.003 * kRate);
    for (size_t k = 0; k < fade; ++k) {
        double g = (double)k / fade;
        inter[2 * k] *= g; inter[2 * k + 1] *= g;
        inter[2 * (loop - 1 - k)] *= g; inter[2 * (loop - 1 - k) + 1] *= g;
    }
    return WriteWav(out, ToPcm(inter), 2) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zsynth sfx|score IN OUT.wav\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "sfx") return Sfx(argv[2], argv[3]);
    if (mode == "score") return Score(argv[2], argv[3]);
    std::fprintf(stderr, "zsynth: unknown mode %s\n", argv[1]);
    return 2;
}
