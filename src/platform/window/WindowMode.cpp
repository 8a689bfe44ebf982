/*
 * Keeps the SDL window and the settings in step, in both directions. A key press changes a
 * setting, saves it and applies it through ApplySettings, while moving or resizing the window
 * writes its new place back into the settings. That place is only held in memory here; saving is
 * done by the two toggles.
 */
#include "platform/window/WindowMode.h"

#include "platform/Settings.h"
#include "platform/window/Session.h"

namespace plat::detail {

namespace {

bool Fullscreen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void ToggleFullscreen() {
    Settings& settings = TheSettings();
    // Flipped before ApplySettings, because ApplyWindowMode compares this wish with the window's
    // real state and acts only on a difference.
    settings.fullscreen = !settings.fullscreen;
    ApplySettings();
    SaveSettings();
}

void ToggleMute() {
    TheSettings().muted = !TheSettings().muted;
    ApplySettings();
    SaveSettings();
}

}  // namespace

Uint32 WindowFlags() { return SDL_WINDOW_ALLOW_HIGHDPI; }  // drawn at the real pixel density

SDL_Rect WindowPlace() {
    const Settings& s = TheSettings();
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.windowWidth, s.windowHeight};
    // Both coordinates must be known; with just one, the window is centred on both axes.
    if (s.windowX != kUnplaced && s.windowY != kUnplaced) {
        place.x = s.windowX;
        place.y = s.windowY;
    }
    return place;
}

void ApplyWindowMode() {
    Session& session = TheSession();
    if (!session.window || !session.renderer) return;
    const Settings& s = TheSettings();
    if (s.fullscreen != Fullscreen(session.window)) {
        SDL_SetWindowFullscreen(session.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Back in a window, the size it had before, even where the desktop forgot it.
        if (!s.fullscreen) SDL_SetWindowSize(session.window, s.windowWidth, s.windowHeight);
    }
}

bool HandleWindowEvent(const SDL_Event& event) {
    Session& session = TheSession();
    // Repeats are skipped, or holding F11 would flip the mode back and forth.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        SDL_Keycode key = event.key.keysym.sym;
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            ToggleFullscreen();
            return true;
        }
        // Shift is not in the mask, so Shift+M mutes too, while Ctrl, Alt or GUI leave the key to
        // the caller.
        if (key == SDLK_m && (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
            ToggleMute();
            return true;
        }
        return false;
    }
    // Full-screen geometry is not recorded: it would overwrite the size that ApplyWindowMode
    // restores on the way back to a window.
    if (event.type != SDL_WINDOWEVENT || !session.window || Fullscreen(session.window)) return false;
    if (SDL_GetWindowID(session.window) != event.window.windowID) return false;
    Settings& s = TheSettings();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A maximized size is not kept either, so the last ordinary size survives.
            if (SDL_GetWindowFlags(session.window) & SDL_WINDOW_MAXIMIZED) break;
            s.windowWidth = event.window.data1;
            s.windowHeight = event.window.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            s.windowX = event.window.data1;
            s.windowY = event.window.data2;
            break;
        default: break;
    }
    // False even after recording a change; true is returned only for key presses used up here.
    return false;
}

}  // namespace plat::detail

namespace plat {

void ApplySettings() {
    detail::ApplyVolumes();
    detail::ApplyWindowMode();
}

}  // namespace plat
