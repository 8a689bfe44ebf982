// Which names the player's kept files may have: one or two parts ("records.txt",
// "replays/x.zrp"), each of letters, digits, '.', '-' and '_', not starting with a dot, so a
// name can never leave the data folder, hide, or climb out with "..".
#pragma once
#include <string>

namespace plat::detail {

constexpr std::size_t kMostUserNamePart = 64;

bool IsUserFileName(const std::string& name);
// One part alone (a folder for ListUserFiles, or a file in it).
bool IsUserNamePart(const std::string& part);

}  // namespace plat::detail
