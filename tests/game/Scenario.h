// Small helpers over zorble-sim traces for the scenario tests.
#pragma once
#include <string>

#include "SimRun.h"

// Runs the sim on the fake data folder, so that draws carry their file names.
SimRun RunWithData(const std::string& script, const std::string& args = "");

// The line of pass n; fails the test (and returns an empty object) when there is none.
const nlohmann::json& Line(const SimRun& run, int n);

// True when every key of expected has the same value in line (recursively for objects).
bool Has(const nlohmann::json& line, const nlohmann::json& expected);

// The sounds of a line as "play wood06.wav" strings; the draws of a line whose first
// element is kind, as JSON text.
std::vector<std::string> Sounds(const nlohmann::json& line);
bool Drew(const nlohmann::json& line, const nlohmann::json& call);

// The first pass (from `from` on) whose line has all of expected; -1 when none.
int FirstPass(const SimRun& run, const nlohmann::json& expected, int from = 0);
