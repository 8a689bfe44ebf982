/*
 * Walks a name byte by byte and writes control characters as visible escapes, copying everything
 * else.
 */
#include "archive/PrintableName.h"

namespace arc {

std::string PrintableName::Of(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // U+0080 to U+009F are C2 followed by 80 to 9F, which the mask 0xE0 selects.
        bool c1 = c == 0xC2 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xE0) == 0x80;
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c == 0x7F || c1) {
            int n = c1 ? 2 : 1;
            for (int k = 0; k < n; ++k, ++i) {
                unsigned char b = static_cast<unsigned char>(name[i]);
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
            // Undoes one step, since the outer loop adds one itself.
            --i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace arc
