/*
 * Keeps one switch for the whole process, off at the start, and guards the saving of settings.
 */
#include "shell/Comforts.h"

#include "base/ReplayTap.h"
#include "platform/Settings.h"

namespace {

bool g_comforts = false;

}  // namespace

void EnableComforts() { g_comforts = true; }
bool ComfortsEnabled() { return g_comforts; }

void KeepSettings() {
    if (g_replayTap.Current() != ReplayTap::Mode::Playing) plat::SaveSettings();
}
