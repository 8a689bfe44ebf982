// zorble-sim script lines that take the title menu into a match of each kind. The match's
// Init runs on the last press (pass 24, or 26 for hard); its play begins 181 updates later.
#pragma once
#include <string>

namespace menu_keys {

inline const std::string kOnePlayer = "20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +Z\n25 -Z\n";
inline const std::string kOnePlayerHard = "20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +DOWN\n25 -DOWN\n26 +Z\n27 -Z\n";
inline const std::string kTwoPlayers = "20 +Z\n21 -Z\n22 +DOWN\n23 -DOWN\n24 +Z\n25 -Z\n";
// P held lets the cursor reach the hidden entry: every falling object drawn as a zorble.
inline const std::string kCreatureOnePlayer =
    "18 +P\n19 +DOWN\n20 -DOWN +Z\n21 -Z -P\n22 +Z\n23 -Z\n24 +Z\n25 -Z\n";
inline const std::string kCreatureTwoPlayers =
    "18 +P\n19 +DOWN\n20 -DOWN +Z\n21 -Z -P\n22 +DOWN\n23 -DOWN\n24 +Z\n25 -Z\n";

}  // namespace menu_keys
