#include "platform/sdl/WindowMode.h"

#include "platform/Settings.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Session.h"

namespace plat::detail {

namespace {

bool Fullscreen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void ToggleFullscreen() {
    Settings& settings = TheSettings();
    settings.fullscreen = !settings.fullscreen;
    ApplySettings();
    SaveSettings();
}

// Where the window manager put the window's frame. A new window is placed by its frame's
// corner, while SDL tells where the picture's area is, inside the title bar and borders:
// remembering that would open the next run lower and further right by the frame's width.
void RememberPlace(SDL_Window* window) {
    int x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    Settings& s = TheSettings();
    s.windowX = x - left;
    s.windowY = y - top;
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
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        SDL_Keycode key = event.key.keysym.sym;
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            ToggleFullscreen();
            return true;
        }
        if (key == SDLK_m && (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0 && !KeysReadPlain()) {
            ToggleMute();
            return true;
        }
        return false;
    }
    if (event.type != SDL_WINDOWEVENT || !session.window || Fullscreen(session.window)) return false;
    if (SDL_GetWindowID(session.window) != event.window.windowID) return false;
    if (SDL_GetWindowFlags(session.window) & SDL_WINDOW_MAXIMIZED) return false;
    Settings& s = TheSettings();
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        s.windowWidth = event.window.data1;
        s.windowHeight = event.window.data2;
    }
    // The frame's size may be told only after the window moved: once moved, every event of
    // the window looks again. A window never moved stays centred.
    session.moved = session.moved || event.window.event == SDL_WINDOWEVENT_MOVED;
    if (session.moved) RememberPlace(session.window);
    return false;
}

}  // namespace plat::detail

namespace plat {

void ApplySettings() {
    detail::ApplyVolumes();
    detail::ApplyWindowMode();
}

}  // namespace plat
