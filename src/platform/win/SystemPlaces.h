// Where Windows keeps a program and its player's files, and what the player speaks.
#pragma once
#include <string>

namespace plat::win {

// The folder of the running .exe, in UTF-8; empty when Windows cannot say.
std::string ExecutableFolder();
// The player's roaming application-data folder with `leaf` under it ("...\AppData\Roaming\zorble").
std::string AppDataFolder(const char* leaf);
// The player's own language for the program's texts is Japanese.
bool SpeaksJapanese();
// The command line as UTF-8: the C library's argv is in the ANSI code page, which cannot spell
// every user's folder. The strings live as long as the program.
void Utf8Arguments(int& argc, char**& argv);

}  // namespace plat::win
