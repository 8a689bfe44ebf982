// Game controllers: each pad stands for some of the game's keys. The first pad plugged in
// plays the left-hand swordsman, the second the right-hand one; every pad's face buttons
// also swing for one player and confirm in the menus.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace plat::detail {

class Pads {
public:
    static constexpr int kSlots = 8;

    static Pads& Get();

    // SDL's own database and SDL_GAMECONTROLLERCONFIG are read by SDL; this adds the
    // player's mapping file (gamecontrollerdb.txt in the settings folder), when there is one.
    void AddPlayerMappings();
    // SDL_CONTROLLERDEVICEADDED / REMOVED.
    void Added(int deviceIndex);
    void Removed(SDL_JoystickID id);
    // Ors the keys the pads hold into out[256] (DirectInput scan codes).
    void AddKeys(std::uint8_t out[256]) const;
    int Count() const;

private:
    SDL_GameController* slots_[kSlots] = {};
};

}  // namespace plat::detail
