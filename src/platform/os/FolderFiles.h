// The careful file steps the kept files share (settings.ini, records, replays): folders made
// owner-only, files replaced whole through an exclusive temporary file and a rename, never
// written through a link.
#pragma once
#include <cstddef>
#include <string>

namespace plat::detail {

// $xdgVariable/zorble, or $HOME/underHome/zorble; empty when neither is an absolute path.
std::string GameFolder(const char* xdgVariable, const char* underHome);

// Creates the folder and, when missing, up to depth of its parents. 0, or the errno why not.
int MakeFolder(const std::string& folder, int depth);

// Where ReplaceFile stopped.
enum class ReplaceStep { Done, MakingTemp, WritingTemp, Renaming };

struct ReplaceResult {
    ReplaceStep step = ReplaceStep::Done;
    int error = 0;     // errno of the step that failed
    std::string temp;  // the temporary file's name, once made
};

// Writes size bytes as name inside the open folder dir: a fresh temporary file beside it
// (O_EXCL, O_NOFOLLOW), flushed to disk, then renamed over name, which replaces a link
// rather than writing through it. Nothing is left behind on failure.
ReplaceResult ReplaceFile(int dir, const char* name, const char* data, std::size_t size);

}  // namespace plat::detail
