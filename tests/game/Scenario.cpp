/*
 * Runs the sim on the fake data and searches the JSON lines of its trace. Line picks a pass by
 * number and FirstPass finds one by content through Has; Sounds and Drew then look inside a line.
 */
#include "Scenario.h"

#include <gtest/gtest.h>

#include "FakeData.h"

SimRun RunWithData(const std::string& script, const std::string& args) {
    return RunSim(script, "--data " + FakeDataDir() + " " + args);
}

// The reference points into run, so run must outlive it.
const nlohmann::json& Line(const SimRun& run, int n) {
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* line = run.Pass(n);
    EXPECT_NE(line, nullptr) << "no trace line for pass " << n;
    return line ? *line : empty;
}

// Extra keys in line are ignored, at each depth of nested objects; arrays and plain values must be
// equal as a whole.
bool Has(const nlohmann::json& line, const nlohmann::json& expected) {
    if (!expected.is_object()) return line == expected;
    if (!line.is_object()) return false;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (!line.contains(it.key()) || !Has(line[it.key()], it.value())) return false;
    return true;
}

std::vector<std::string> Sounds(const nlohmann::json& line) {
    std::vector<std::string> out;
    // Element 0 is the operation and 2 the file; the one between is left out.
    if (line.contains("sounds"))
        for (const auto& s : line["sounds"])
            out.push_back(s[0].get<std::string>() + " " + s[2].get<std::string>());
    return out;
}

bool Drew(const nlohmann::json& line, const nlohmann::json& call) {
    if (!line.contains("draws")) return false;
    for (const auto& d : line["draws"])
        if (d == call) return true;
    return false;
}

int FirstPass(const SimRun& run, const nlohmann::json& expected, int from) {
    for (const auto& line : run.lines)
        if (line.contains("pass") && line["pass"].get<int>() >= from && Has(line, expected))
            return line["pass"].get<int>();
    return -1;
}
