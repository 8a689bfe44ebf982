/*
 * Escapes text byte by byte into a new string: control bytes become visible escapes, and other
 * bytes, longer UTF-8 sequences included, are copied through.
 */
#include "platform/common/Printable.h"

namespace plat::detail {

namespace {

void Hex(unsigned char byte, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, since a plain char may be negative, and bytes from 0x80 up would then pass c <
        // 0x20.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // U+0080..U+009F is C2 80..C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c1) {
            Hex(c, out);
            // Steps i past the second byte as well, so C2 85 comes out once, as \xC2\x85.
            Hex(static_cast<unsigned char>(text[++i]), out);
        } else if (c < 0x20 || c == 0x7F) {
            Hex(c, out);
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace plat::detail
