// Which font file draws the game's text; each back end answers in its own way (fontconfig on
// the desktop, the baked pages in the browser).
#pragma once
#include <string>

namespace plat::detail {

// The bundled substitute for the game's face, from Debian's fonts-mplus.
constexpr const char* kSubstituteFontFile = "/usr/share/fonts/opentype/mplus/Mplus2-Black.otf";

// The file of the named face when fontconfig has that very family; else the substitute;
// else any face fontconfig knows for Japanese. Empty when there is none at all.
std::string FindFontFile(const char* face);

}  // namespace plat::detail
