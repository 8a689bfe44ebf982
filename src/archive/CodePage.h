// Conversion of names between UTF-8 (the process's encoding) and an archive's code page.
#pragma once
#include <cstdint>
#include <string>

namespace arc {

class CodePage {
public:
    static bool IsUtf16(std::uint32_t cp) { return cp == 1200 || cp == 1201; }

    // False when the name has no form in that code page.
    static bool FromUtf8(std::uint32_t cp, const std::string& utf8, std::string& out);
    static bool ToUtf8(std::uint32_t cp, const std::string& bytes, std::string& out);
};

}  // namespace arc
