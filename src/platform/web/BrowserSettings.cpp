// The settings in the browser: the same "name = value" text as the desktop's settings.ini,
// kept in the page's localStorage, read with the same care (bounded, damaged lines skipped).
// Volumes and mute go to the page's Web Audio player, fullscreen to the browser's, scaling to
// how the canvas is stretched.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/core/SettingsText.h"

namespace {

using plat::detail::SettingsText;

// clang-format off
// The kept text, or null when there is none, it is too long, or the page may not keep any.
EM_JS(char*, JsLoadSettings, (int most), {
    try {
        var text = localStorage.getItem('zorble-settings');
        if (text === null || text.length > most) return 0;
        return allocateUTF8(text);
    } catch (e) {
        return 0;
    }
});

EM_JS(int, JsSaveSettings, (const char* text), {
    try {
        localStorage.setItem('zorble-settings', UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, JsBrowserSpeaksJapanese, (), {
    return String(navigator.language || "").slice(0, 2).toLowerCase() === "ja" ? 1 : 0;
});

EM_JS(void, JsApplySettings, (int music, int effects, int muted, int fullscreen, int sharp), {
    if (Module.onSettings)
        Module.onSettings({music: music, effects: effects, muted: !!muted, fullscreen: !!fullscreen, sharp: !!sharp});
});
// clang-format on

bool g_loaded = false;
bool g_saidCannotSave = false;

}  // namespace

namespace plat {

void LoadSettings() {
    Settings& settings = TheSettings();
    settings.language = JsBrowserSpeaksJapanese() ? Language::Japanese : Language::English;
    settings.seenHowToPlay = false;  // until the kept text says otherwise
    g_loaded = true;
    char* text = JsLoadSettings(static_cast<int>(SettingsText::kMaxBytes));
    if (text) {
        std::vector<std::string> damaged;
        SettingsText::Parse(text, settings, damaged);
        std::free(text);
        for (const std::string& line : damaged) std::fprintf(stderr, "zorble: settings %s\n", line.c_str());
    }
    // A page goes fullscreen only when the player asks, never on its own at load.
    settings.fullscreen = false;
}

void SaveSettings() {
    if (!g_loaded || g_saidCannotSave) return;
    if (JsSaveSettings(SettingsText::Format(TheSettings()).c_str())) return;
    std::fprintf(stderr, "zorble: this page may not keep the settings; they last until it is closed\n");
    g_saidCannotSave = true;
}

void ApplySettings() {
    const Settings& s = TheSettings();
    JsApplySettings(s.musicVolume, s.effectsVolume, s.muted ? 1 : 0, s.fullscreen ? 1 : 0,
                    s.scaling == Scaling::Sharp ? 1 : 0);
}

}  // namespace plat

extern "C" {

// M, as on the desktop.
EMSCRIPTEN_KEEPALIVE void zorble_toggle_mute() {
    plat::TheSettings().muted = !plat::TheSettings().muted;
    plat::ApplySettings();
    plat::SaveSettings();
}

// The browser entered or left fullscreen by itself (Esc, F11, its own menus).
EMSCRIPTEN_KEEPALIVE void zorble_fullscreen_changed(int on) { plat::TheSettings().fullscreen = on != 0; }

}  // extern "C"
