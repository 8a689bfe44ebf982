// Text from a file made safe to show on a terminal.
#pragma once
#include <string>

namespace plat::detail {

// Control characters (C0, DEL and C1) written as \xHH, tab and newline as \t and \n, so that
// nothing read from a file can forge a line or drive the terminal; the rest as it was.
std::string Printable(const std::string& text);

}  // namespace plat::detail
