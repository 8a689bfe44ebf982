#include "shell/HowToPlay.h"

#include "platform/Settings.h"
#include "platform/core/Keys.h"
#include "base/Input.h"
#include "shell/Comforts.h"
#include "shell/FrameRateMeter.h"

HowToPlay g_howToPlay;

namespace {

// A key pressed on this pass; the keys that never count as input don't, nor mute and
// fullscreen, which the window answers without turning the page.
bool AnyKeyPressed() {
    for (int key = 0; key < 256; ++key) {
        bool counts = !plat::IgnoredByAnyInput(key) && key != KEY_M && key != KEY_F11;
        if (counts && KeyHold[key] == 1) return true;
    }
    return false;
}

}  // namespace

void HowToPlay::Open() {
    open_ = true;
    page_ = 0;
}

void HowToPlay::Close() {
    open_ = false;
    // The measured rate must never span the time the game held still.
    StartFrameRate(1);
    plat::Settings& settings = plat::TheSettings();
    if (settings.seenHowToPlay) return;
    settings.seenHowToPlay = true;
    KeepSettings();
}

bool HowToPlay::Update() {
    if (!ComfortsEnabled()) return false;
    if (!open_) {
        if (plat::TheSettings().seenHowToPlay) return false;
        Open();  // a player's very first start
        return true;
    }
    if (KeyHold[KEY_ESCAPE] == 1) {
        if (page_ == 0)
            Close();
        else
            --page_;
    } else if (AnyKeyPressed()) {
        if (++page_ == HowToPlayPages::kPages) Close();
    }
    return true;
}

void HowToPlay::Draw() {
    if (open_) pages_.Draw(page_);
}
