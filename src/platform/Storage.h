// The player's own files the game keeps (records, replays), by relative names such as
// "records.txt" or "replays/20261217-153012-1p.zrp". The desktop keeps them in its data folder,
// zorble-sim in the folder given with --records (and none without it), the page in its
// localStorage. Names are plain (see IsUserFileName); nothing is ever written through a link.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// False where nothing may be kept (zorble-sim without --records, no home folder): then the
// game neither shows records nor stores any.
bool UserFilesAvailable();

// Replaces the file whole or leaves it as it was (exclusive temporary file, then a rename).
// False with a one-line reason.
bool WriteUserFile(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error);

// The whole file when it is a regular file of at most maxBytes. False with a reason, or with
// an empty reason when there is no such file.
bool ReadUserFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                  std::string& error);

// The plain files directly in a folder ("" for the top, "replays"), by name, sorted.
std::vector<std::string> ListUserFiles(const std::string& folder);

// False when it was not there or could not be removed.
bool RemoveUserFile(const std::string& name);

}  // namespace plat
