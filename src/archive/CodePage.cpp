/*
 * Converts names through iconv when the code page has an iconv name here, and copies the bytes
 * unchanged and unchecked when it has none. ASCII text in a page other than UTF-16 skips iconv
 * too, so it works even where iconv lacks that page.
 */
#include "archive/CodePage.h"

#include <iconv.h>

namespace arc {

namespace {

const char* IconvName(std::uint32_t cp) {
    switch (cp) {
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "CP950";
        case 1200: return "UTF-16LE";
        case 1201: return "UTF-16BE";
        default: return nullptr;  // 65001 and the 3276x pages carry UTF-8 bytes as they are
    }
}

bool IsAscii(const std::string& s) {
    for (unsigned char c : s) {
        if (c >= 0x80) return false;
    }
    return true;
}

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Room for four output bytes per input byte: a half-width katakana, one byte in CP932, takes
    // three in UTF-8.
    out.assign(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Invalid, unmappable or cut-off input ends here with out still holding the padded buffer, so
    // callers must not use it after false.
    if (r == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
    out.resize(out.size() - dstLeft);
    return true;
}

}  // namespace

bool CodePage::FromUtf8(std::uint32_t cp, const std::string& utf8, std::string& out) {
    const char* name = IconvName(cp);
    if (!name) {
        out = utf8;
        return true;
    }
    if (!IsUtf16(cp) && IsAscii(utf8)) {  // the single-byte half of every multi-byte page
        out = utf8;
        return true;
    }
    return Convert(name, "UTF-8", utf8, out);
}

bool CodePage::ToUtf8(std::uint32_t cp, const std::string& bytes, std::string& out) {
    const char* name = IconvName(cp);
    if (!name || (!IsUtf16(cp) && IsAscii(bytes))) {
        out = bytes;
        return true;
    }
    return Convert("UTF-8", name, bytes, out);
}

}  // namespace arc
