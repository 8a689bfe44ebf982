// iconv between UTF-8 and the code pages of archive names, by Windows' own tables.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "posix/iconv.h"

struct zw_iconv_state {
    UINT to = 0, from = 0;  // a code page, or one of the UTF-16 orders below
};

namespace {

constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;

UINT PageNamed(const char* name) {
    struct Named {
        const char* name;
        UINT page;
    };
    static const Named kPages[] = {{"UTF-8", CP_UTF8}, {"CP932", 932},       {"CP936", 936},      {"CP949", 949},
                                   {"CP950", 950},     {"UTF-16LE", kUtf16Le}, {"UTF-16BE", kUtf16Be}};
    for (const Named& n : kPages) {
        if (_stricmp(n.name, name) == 0) return n.page;
    }
    return 0;
}

bool Decode(UINT page, const char* in, std::size_t n, std::wstring& out) {
    if (page == kUtf16Le || page == kUtf16Be) {
        if (n % 2) return false;
        out.resize(n / 2);
        for (std::size_t i = 0; i < n / 2; ++i) {
            unsigned char a = static_cast<unsigned char>(in[2 * i]), b = static_cast<unsigned char>(in[2 * i + 1]);
            out[i] = static_cast<wchar_t>(page == kUtf16Le ? a | (b << 8) : (a << 8) | b);
        }
        return true;
    }
    int len = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in, static_cast<int>(n), nullptr, 0);
    if (len <= 0) return false;
    out.resize(static_cast<std::size_t>(len));
    return MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in, static_cast<int>(n), out.data(), len) == len;
}

bool Encode(UINT page, const std::wstring& in, std::string& out) {
    if (page == kUtf16Le || page == kUtf16Be) {
        out.resize(in.size() * 2);
        for (std::size_t i = 0; i < in.size(); ++i) {
            unsigned c = static_cast<unsigned>(in[i]);
            out[2 * i + (page == kUtf16Le ? 0 : 1)] = static_cast<char>(c & 0xFF);
            out[2 * i + (page == kUtf16Le ? 1 : 0)] = static_cast<char>(c >> 8);
        }
        return true;
    }
    // A character the page cannot hold fails, never turns into a look-alike or a '?'.
    BOOL defaulted = FALSE;
    DWORD flags = page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL* used = page == CP_UTF8 ? nullptr : &defaulted;
    int n = static_cast<int>(in.size());
    int len = WideCharToMultiByte(page, flags, in.data(), n, nullptr, 0, nullptr, used);
    if (len <= 0 || defaulted) return false;
    out.resize(static_cast<std::size_t>(len));
    WideCharToMultiByte(page, flags, in.data(), n, out.data(), len, nullptr, used);
    if (defaulted) return false;
    // Decoding again must give the same text: the page maps no two characters to one spelling.
    std::wstring back;
    return Decode(page, out.data(), out.size(), back) && back == in;
}

}  // namespace

extern "C" {

iconv_t zw_iconv_open(const char* to, const char* from) {
    UINT t = PageNamed(to), f = PageNamed(from);
    if (!t || !f) return errno = EINVAL, reinterpret_cast<iconv_t>(-1);
    iconv_t cd = new (std::nothrow) zw_iconv_state;
    if (!cd) return errno = ENOMEM, reinterpret_cast<iconv_t>(-1);
    cd->to = t;
    cd->from = f;
    return cd;
}

// Converts the whole input at once, as the archive's names are converted.
size_t zw_iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (!in || !*in) return 0;
    std::wstring wide;
    std::string bytes;
    if (!Decode(cd->from, *in, *inLeft, wide) || !Encode(cd->to, wide, bytes)) return errno = EILSEQ, size_t(-1);
    if (bytes.size() > *outLeft) return errno = E2BIG, size_t(-1);
    std::memcpy(*out, bytes.data(), bytes.size());
    *in += *inLeft;
    *inLeft = 0;
    *out += bytes.size();
    *outLeft -= bytes.size();
    return 0;
}

int zw_iconv_close(iconv_t cd) {
    delete cd;
    return 0;
}

}  // extern "C"
