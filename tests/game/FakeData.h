// A throw-away data folder holding every picture the game loads, as plain PNG files of the
// right sizes, so that draw calls carry their file names. Sounds are left out: their calls
// are recorded by name whether or not they loaded.
#pragma once
#include <string>

// The folder (created once per test process, removed at exit) that holds "data/Image/...".
const std::string& FakeDataDir();
