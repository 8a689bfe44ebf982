// Off screen there is no window to fill and no sound to quieten: the settings only matter to
// the game's own choices (language, calmer flashes), which it reads itself.
#include "platform/Settings.h"

namespace plat {

void ApplySettings() {}
void PauseSound(bool) {}

}  // namespace plat
