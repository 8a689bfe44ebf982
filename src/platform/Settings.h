// The player's comforts, remembered between runs: window, scaling, volumes, language,
// calmer flashes and the keys. The game reads them; the back end applies them.
#pragma once
#include <string>

#include "platform/core/Keys.h"

namespace plat {

enum class Language { Japanese, English };
enum class Scaling { Smooth, Sharp };

// The game's keys a player may move to other keys.
enum KeyRole { kKeySwing, kKeyRightSwing, kKeyLeftSwing, kKeyUp, kKeyDown, kKeyHidden, kKeyRoles };
// The scan code the game reads for each role.
constexpr int kKeyRoleCodes[kKeyRoles] = {KeyCodeFor(KeyUse::Swing), KeyCodeFor(KeyUse::RightSwing),
                                          KeyCodeFor(KeyUse::LeftSwing), KeyCodeFor(KeyUse::Up),
                                          KeyCodeFor(KeyUse::Down), KeyCodeFor(KeyUse::Hidden)};

constexpr int kVolumeSteps = 10;  // volumes run 0..10
constexpr int kUnplaced = -1000000;  // a window position left to the desktop

struct Settings {
    int windowWidth = 800;
    int windowHeight = 600;
    int windowX = kUnplaced;
    int windowY = kUnplaced;
    bool fullscreen = false;
    Scaling scaling = Scaling::Smooth;
    int musicVolume = kVolumeSteps;
    int effectsVolume = kVolumeSteps;
    bool muted = false;
    Language language = Language::Japanese;
    bool reduceFlashing = false;
    // Shown once on a player's first start. Counts as seen until the player's file is read,
    // so zorble-sim and the page's test mode never show it on their own.
    bool seenHowToPlay = true;
    std::string keys[kKeyRoles];  // key names as the keyboard layer knows them; empty = the usual key
    // The relay online matches meet through: ws://HOST:PORT/ (a path before the last '/' too);
    // empty: kDefaultRelay.
    std::string relay;
    static constexpr const char* kDefaultRelay = "ws://127.0.0.1:7777/";
    const char* Relay() const { return relay.empty() ? kDefaultRelay : relay.c_str(); }
};

// What the game runs with. Defaults until LoadSettings; zorble-sim never loads any.
Settings& TheSettings();

// Reads the player's file (the language defaults to the system's when the file names none).
// Damaged lines and an unreadable folder are said on stderr; the game plays on regardless.
void LoadSettings();
// Writes them back where they came from; says once when it cannot. A file that was there
// but refused (a folder, a FIFO, too large) is never saved over.
void SaveSettings();

// Choices for this run alone (the command line): used now, and saved only once the player
// changes them while playing; until then the file keeps what it had.
void ChooseLanguageForThisRun(Language language);
void ChooseFullscreenForThisRun(bool fullscreen);
// A relay's address as the settings take it: ws://HOST:PORT/.
bool IsRelayAddress(const std::string& url);
// A relay given on the command line is kept, as the player's new choice. false: not an address.
bool ChooseRelay(const std::string& url);

// Hands volumes, mute, fullscreen and scaling to the back end after a change.
void ApplySettings();
// The music and every effect hold still while the game is paused.
void PauseSound(bool paused);

}  // namespace plat
