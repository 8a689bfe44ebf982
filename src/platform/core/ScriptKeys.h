// Keys by the names a zorble-sim key script gives them: the scripted ones of the key list by
// name ("Z", "rshift", any case) and any other by its scan code in hex ("0x2C").
#pragma once
#include <string>

namespace plat::detail {

// The scan code of a name; -1 when it names no key.
int ScriptKeyCode(const std::string& name);
// The name of a scan code: its script name, else "0xHH".
std::string ScriptKeyName(int scanCode);

}  // namespace plat::detail
