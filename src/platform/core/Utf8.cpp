/*
 * Decodes UTF-8: the lead byte tells how many continuation bytes follow, and each adds six bits.
 */
#include "platform/core/Utf8.h"

namespace plat::detail {

std::uint32_t NextChar(const char*& p) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    unsigned char c = s[0];
    if (c == 0) return 0;
    int extra = 0;
    std::uint32_t ch = 0;
    if (c < 0x80) {
        ++p;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        ch = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        ch = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        ch = c & 0x07;
    } else {
        ++p;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        // The closing zero fails this test too, so a sequence cut short never reads beyond it.
        if ((s[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        // The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
        ch = (ch << 6) | (s[i] & 0x3F);
    }
    p += extra + 1;
    return ch > 0x10FFFF ? 0xFFFD : ch;
}

}  // namespace plat::detail
