/*
 * Plays passes into a hash that can be saved and rewound, and counts out-of-place calls in
 * badSlots instead of failing. Play notes each pass's inputs and hash at its number modulo
 * kStateSlots; a replay overwrites them, so Confirmed copies the latest play. A pass must be
 * confirmed before one kStateSlots later takes its entry.
 */
#include "ToyGame.h"

void ToyGame::Save(int slot) {
    if (slot < 0 || slot >= online::kStateSlots) return void(++badSlots);
    slots[slot] = state;
}

void ToyGame::Load(int slot) {
    if (slot < 0 || slot >= online::kStateSlots) return void(++badSlots);
    state = slots[slot];
}

void ToyGame::Play(std::uint32_t pass, const online::PassInputs& inputs, bool again) {
    if (pass != state.pass + 1) ++badSlots;
    std::uint32_t h = state.hash;
    // Each word is mixed into the result of the one before, so swapping the two sides' inputs
    // changes the hash.
    for (std::uint32_t word : {pass, std::uint32_t{inputs.of[0]}, std::uint32_t{inputs.of[1]}}) {
        h ^= word + 0x7f4a7c15u + (h << 6) + (h >> 2);
        h *= 0x01000193u;
    }
    // The altered hash becomes the state, so later passes differ too.
    if (pass == perturbAt) h ^= 0x5a5a5a5au;
    state = State{h, pass};
    lastPlay[pass % online::kStateSlots] = inputs;
    lastSum[pass % online::kStateSlots] = h;
    // A pass played again is unseen and unheard.
    if (((inputs.of[0] | inputs.of[1]) & online::kSword) != 0 && !again) sounds.push_back(pass);
}

std::uint32_t ToyGame::Checksum() { return state.hash; }

void ToyGame::Confirmed(std::uint32_t pass) {
    const std::uint32_t expected = finals.empty() ? 1 : finals.back().pass + 1;
    if (pass != expected || pass > state.pass) ++badSlots;
    finals.push_back(Final{pass, lastPlay[pass % online::kStateSlots], lastSum[pass % online::kStateSlots]});
}
