// Reading a small file someone handed the simulator (a key script, a replay): a folder, a
// device, a pipe that never ends or a file over its bound is refused with a one-line reason.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// what names the file in messages ("script", "replay"); "-" reads standard input.
bool ReadSmallFile(const std::string& path, const char* what, std::size_t mostBytes, std::string& out,
                   std::string& error);

// Opens a file someone named for the simulator's output (a trace, a replay), created or
// emptied. A link as its last step is refused rather than written through: a trace path
// made a link to another file must not overwrite that file. Null, with errno, on failure.
std::FILE* CreateOutputFile(const std::string& path);
