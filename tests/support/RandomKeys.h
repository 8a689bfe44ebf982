// A key script of random play for zorble-sim, the same for the same seed.
#pragma once
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Random presses of the given keys from pass 40 to lastPass: single taps, held keys and
// bursts of hammering long enough to burst a zorble. With Z in the list the result screen's
// retry is chosen and play goes on in the same mode.
inline std::string RandomKeys(std::uint32_t seed, const std::vector<std::string>& keys, int lastPass) {
    std::mt19937 rng(seed);
    std::ostringstream out;
    int pass = 40;
    while (pass < lastPass) {
        const std::string& key = keys[rng() % keys.size()];
        const std::uint32_t style = rng() % 10;
        if (style < 6) {  // a tap
            out << pass << " +" << key << "\n" << pass + 1 + rng() % 3 << " -" << key << "\n";
            pass += 2 + rng() % 25;
        } else if (style < 8) {  // hammering
            const int presses = 5 + rng() % 80;
            for (int i = 0; i < presses; ++i, pass += 2)
                out << pass << " +" << key << "\n" << pass + 1 << " -" << key << "\n";
        } else {  // held
            const int hold = 1 + rng() % 200;
            out << pass << " +" << key << "\n" << pass + hold << " -" << key << "\n";
            pass += hold + 1;
        }
    }
    return out.str();
}
