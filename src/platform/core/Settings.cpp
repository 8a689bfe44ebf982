// The settings the game runs with: one set, whichever back end keeps them.
#include "platform/Settings.h"

namespace plat {

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

}  // namespace plat
