// Runs zorble-sim as a separate program on a key script and reads back its trace.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct SimRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;  // the trace: pass 0, one per pass, then the final line
    std::string err;                    // what it wrote on stderr
    std::string out;                    // and on stdout, by RunSimArgs

    // The line of pass n, or null when there is none.
    const nlohmann::json* Pass(int n) const;
    const nlohmann::json& Final() const { return lines.back(); }
};

// Runs zorble-sim with exactly these arguments, its address space limited to addressSpace
// bytes (0: not limited); exitCode is 128 + the signal when one ended it. lines stay empty.
SimRun RunSimArgs(const std::vector<std::string>& args, std::size_t addressSpace);

// Painting frames is most of a run's time and only shots look at them.
enum class Pixels { Off, On };

// args are extra command-line options ("--seed 7"); script is the key script's text.
// Data come from the built game unless args name --data. Frames are painted when asked, or
// when args ask for shots.
SimRun RunSim(const std::string& script, const std::string& args = "", Pixels pixels = Pixels::Off);
