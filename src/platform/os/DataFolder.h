// The game's paths are relative ("data/..."): find the folder that holds its data.
#pragma once

namespace plat::detail {

// Stays when the current directory has "data" or "data.dat"; otherwise changes to the
// executable's folder (the build tree) or the installed data folder, whichever has them.
void EnterDataFolder();

}  // namespace plat::detail
