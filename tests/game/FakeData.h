// A throw-away data folder holding every picture the game loads, as plain PNG files of the
// right sizes, so that draw calls carry their file names. Sounds are left out: their calls
// are recorded by name whether or not they loaded. And the keyboard, set by hand.
#pragma once
#include <string>
#include <vector>

// The folder (created once per test process, removed at exit) that holds "data/Image/...".
const std::string& FakeDataDir();

// Loads the pictures and fonts from the fake data folder, as start-up does.
void LoadFakeAssets();
// Sets the keyboard to exactly these keys down (scan codes) and samples it, as a pass does.
void Keys(const std::vector<int>& down);
