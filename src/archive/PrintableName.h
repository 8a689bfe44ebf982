// A name from an archive, a folder or a file, made safe to print on one line: control
// characters (C0, DEL and C1) escaped, so that no name can forge a line or drive the terminal.
#pragma once
#include <string>

namespace arc {

class PrintableName {
public:
    // Tab and newline as \t and \n, other control characters as \xHH (a C1 character's two
    // UTF-8 bytes each so); every other byte as it is.
    static std::string Of(const std::string& name);
};

}  // namespace arc
