/*
 * Makes game controllers act as keys, adding their state to the same 256-entry array the keyboard
 * fills. Added and Removed keep the slots in step with the connected devices, and AddKeys asks SDL
 * for buttons and left stick at each reading, so no button event is stored. AddKeys only sets keys
 * and never clears one, so it has to run after the keyboard's step, which wipes the array.
 */
#include "platform/sdl/Pads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Keys.h"
#include "platform/os/SettingsFile.h"

namespace plat::detail {

namespace {

constexpr int kSwing = KeyCodeFor(KeyUse::Swing);
constexpr int kLeftSwing = KeyCodeFor(KeyUse::LeftSwing);
constexpr int kRightSwing = KeyCodeFor(KeyUse::RightSwing);
constexpr int kUp = KeyCodeFor(KeyUse::Up);
constexpr int kDown = KeyCodeFor(KeyUse::Down);
constexpr int kLeft = KeyCodeFor(KeyUse::Left);
constexpr int kRight = KeyCodeFor(KeyUse::Right);
constexpr int kHidden = KeyCodeFor(KeyUse::Hidden);
constexpr int kSettings = KeyCodeFor(KeyUse::Settings);
constexpr int kFaster = KeyCode("F");  // a watched replay's speed
constexpr Sint16 kStickDead = 16000;  // about half-way over
// The cap also keeps the size well within the int that SDL_RWFromConstMem takes.
constexpr long kMaxMappingBytes = 4 * 1024 * 1024;

// The player's mapping file, when it is a regular file of sensible size.
bool ReadMappingFile(const std::string& path, std::vector<char>& out) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer. The kind and size are
    // then checked on the open descriptor, so check and read concern the same file.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxMappingBytes;
    if (usable) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // A read may return less than asked, so it repeats until the file is in; an early end or
        // an error stops it, and out is cut to what arrived.
        while (got < out.size()) {
            ssize_t n = read(fd, out.data() + got, out.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
    }
    close(fd);
    return usable && !out.empty();
}

}  // namespace

Pads& Pads::Get() {
    static Pads pads;
    return pads;
}

void Pads::AddPlayerMappings() {
    std::string folder = SettingsFile::Folder();
    if (folder.empty()) return;
    std::string path = folder + "/gamecontrollerdb.txt";
    std::vector<char> bytes;
    if (!ReadMappingFile(path, bytes)) return;
    // SDL reads straight from bytes, which must live until the mappings are added; the 1 below has
    // SDL close rw.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw && SDL_GameControllerAddMappingsFromRW(rw, 1) < 0)
        std::fprintf(stderr, "zorble: %s: %s\n", path.c_str(), SDL_GetError());
}

void Pads::Added(int deviceIndex) {
    // A joystick without a mapping is passed over, so a pad known only from the player's file
    // needs AddPlayerMappings to have run first.
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as devices come and go, while the instance id stays with the connected
    // device, so the id shows whether this pad already has a slot.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : slots_)
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
    // With every slot taken the pad stays unopened; a failed open leaves null, so the slot stays
    // free.
    for (SDL_GameController*& pad : slots_)
        if (!pad) {
            pad = SDL_GameControllerOpen(deviceIndex);
            return;
        }
}

void Pads::Removed(SDL_JoystickID id) {
    // The other pads keep their slots: when slot 0 empties, the pad in slot 1 goes on swinging
    // right, and the next pad to arrive takes slot 0.
    for (SDL_GameController*& pad : slots_)
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            SDL_GameControllerClose(pad);
            pad = nullptr;  // its keys are up from the next reading on
        }
}

int Pads::Count() const {
    int n = 0;
    for (SDL_GameController* pad : slots_) n += pad != nullptr;
    return n;
}

void Pads::AddKeys(std::uint8_t out[256]) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        SDL_GameController* pad = slots_[slot];
        if (!pad) continue;
        auto held = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
        Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        if (held(SDL_CONTROLLER_BUTTON_A) || held(SDL_CONTROLLER_BUTTON_B) || held(SDL_CONTROLLER_BUTTON_X) ||
            held(SDL_CONTROLLER_BUTTON_Y)) {
            // Any pad swings, but the slot picks the side: the first adds the left swing, the
            // second the right, later ones neither.
            out[kSwing] = 1;
            if (slot == 0) out[kLeftSwing] = 1;
            if (slot == 1) out[kRightSwing] = 1;
        }
        // SDL's y axis grows downwards, so up is negative: -20000 presses up, -10000 lies within
        // the dead zone and presses nothing.
        if (held(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickDead) out[kUp] = 1;
        if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickDead) out[kDown] = 1;
        if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickDead) out[kLeft] = 1;
        if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickDead) out[kRight] = 1;
        if (held(SDL_CONTROLLER_BUTTON_BACK)) out[kHidden] = 1;
        if (held(SDL_CONTROLLER_BUTTON_START)) out[kSettings] = 1;
        if (held(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) || held(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) out[kFaster] = 1;
    }
}

}  // namespace plat::detail
