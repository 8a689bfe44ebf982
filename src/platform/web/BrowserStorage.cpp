// The player's files in the browser: the page's localStorage, one item per file under a
// prefix, the bytes as base64, all of them together bounded. A full or forbidden storage is
// an error the game is told of; nothing thrown ever reaches it. The page's test mode plays as
// zorble-sim without --records: nothing kept.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/Calendar.h"
#include "platform/Storage.h"
#include "platform/core/UserFileName.h"
#include "platform/web/TestMode.h"

namespace {

// clang-format off
EM_JS(int, JsStorageWorks, (), {
    try {
        // Merely reading may work where writing is refused, so an item is really written and
        // removed. Its key lies outside the files' prefix and is never counted or listed as a
        // file.
        localStorage.setItem('zorble-probe', '1');
        localStorage.removeItem('zorble-probe');
        return 1;
    } catch (e) {
        return 0;
    }
});

// A page watching a replay plays as zorble-sim without --records: nothing kept, no records shown.
EM_JS(int, JsWatchingReplay, (), {
    return Module.zorbleWatch ? 1 : 0;
});

// The characters kept under the prefix, leaving out one item (or none: null).
EM_JS(double, JsStoredChars, (const char* prefix, const char* except), {
    try {
        // A null pointer from C++ arrives as 0, which leaves x null and every item counted.
        var p = UTF8ToString(prefix), x = except ? p + UTF8ToString(except) : null, total = 0;
        for (var i = 0; i < localStorage.length; i++) {
            var k = localStorage.key(i);
            // Only the values are counted, not the keys.
            if (k !== null && k.startsWith(p) && k !== x) total += (localStorage.getItem(k) || "").length;
        }
        return total;
    } catch (e) {
        return -1;
    }
});

// 1 kept, 0 the storage is full, -1 the page may keep nothing.
EM_JS(int, JsStore, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return e && e.name === 'QuotaExceededError' ? 0 : -1;
    }
});

// The item, or null when it is missing or longer than most.
EM_JS(char*, JsFetch, (const char* key, double most), {
    try {
        var v = localStorage.getItem(UTF8ToString(key));
        // The length is checked before the text is copied into the program's memory. The copy
        // comes from malloc, and the caller must free it.
        if (v === null || v.length > most) return 0;
        return allocateUTF8(v);
    } catch (e) {
        return 0;
    }
});

EM_JS(int, JsHas, (const char* key), {
    try {
        return localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, JsForget, (const char* key), {
    try {
        // removeItem says nothing about a missing item, so this looks first in order to report
        // whether there was one.
        if (localStorage.getItem(UTF8ToString(key)) === null) return 0;
        localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});

// The names under prefix+folder+'/' (or at the top), one a line.
EM_JS(char*, JsNames, (const char* prefix, const char* folder), {
    try {
        var p = UTF8ToString(prefix), f = UTF8ToString(folder), out = [];
        if (f) p += f + '/';
        for (var i = 0; i < localStorage.length; i++) {
            var k = localStorage.key(i);
            // A further slash after the prefix marks an item in a folder below, which is left out:
            // "a/b" is not listed at the top, but folder "a" lists "b".
            if (k !== null && k.startsWith(p) && k.indexOf('/', p.length) < 0) out.push(k.slice(p.length));
        }
        // No names give an empty string, not null; null is kept for a failure.
        return allocateUTF8(out.join('\n'));
    } catch (e) {
        return 0;
    }
});

// HEAP32 is indexed in whole ints, so the byte address is divided by 4. getMonth counts from 0,
// hence the 1 added.
EM_JS(void, JsNow, (int* out), {
    var d = new Date();
    HEAP32[(out >> 2) + 0] = d.getFullYear();
    HEAP32[(out >> 2) + 1] = d.getMonth() + 1;
    HEAP32[(out >> 2) + 2] = d.getDate();
    HEAP32[(out >> 2) + 3] = d.getHours();
    HEAP32[(out >> 2) + 4] = d.getMinutes();
    HEAP32[(out >> 2) + 5] = d.getSeconds();
});
// clang-format on

constexpr const char* kPrefix = "zorble-file:";
// 3145728 characters, which at four for every three bytes hold 2359296 bytes.
constexpr double kMostStoredChars = 3 << 20;  // all files together, as base64
constexpr const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four digits of six bits, filling a short last group with '='. The
// single byte 0xFF becomes the digits 63 and 48, so "/w==".
std::string Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

int DigitValue(char c) {
    for (int i = 0; i < 64; ++i)
        if (kDigits[i] == c) return i;
    return -1;
}

// Collects six bits per digit and puts out a byte whenever eight are there, stopping at the first
// '='. For "/w==" the two digits give 12 bits: the upper eight are 0xFF and the last four are
// dropped. Bytes are appended, so the caller must pass an empty vector.
bool Decode(const char* text, std::vector<std::uint8_t>& out) {
    std::uint32_t v = 0;
    int bits = 0;
    for (const char* c = text; *c && *c != '='; ++c) {
        const int d = DigitValue(*c);
        if (d < 0) return false;
        // No more than 12 bits are ever waiting, so cutting v to 24 loses nothing still needed.
        v = (v << 6 | static_cast<std::uint32_t>(d)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(v >> bits & 0xFF));
        }
    }
    return true;
}

// The common gate for writing, reading and removing: storage first, then the name, with the reason
// left in error.
bool Usable(const std::string& name, std::string& error) {
    if (!plat::UserFilesAvailable()) return error = "this page may keep no files", false;
    if (!plat::detail::IsUserFileName(name)) return error = "\"" + name + "\" is not a name the game keeps files by", false;
    return true;
}

}  // namespace

namespace plat {

bool UserFilesAvailable() {
    // Worked out once, at the first call, and kept for the page's life. The checks stop at the
    // first that fails, so test mode and replays do not even write the probe.
    static const bool works = !web::TestMode::On() && JsWatchingReplay() == 0 && JsStorageWorks() != 0;
    return works;
}

// Checks the game's own limit before the browser's, and a file refused by that limit leaves an
// earlier one of the same name untouched.
bool WriteUserFile(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (!Usable(name, error)) return false;
    const std::string text = Encode(bytes);
    // The item about to be replaced is left out, so saving over a file does not count it twice.
    const double others = JsStoredChars(kPrefix, name.c_str());
    if (others < 0 || others + static_cast<double>(text.size()) > kMostStoredChars)
        return error = "the page's storage for the game is full", false;
    switch (JsStore((kPrefix + name).c_str(), text.c_str())) {
        case 1: return true;
        case 0: return error = "the browser's storage is full", false;
        default: return error = "this page may keep no files", false;
    }
}

bool ReadUserFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    error.clear();
    if (!Usable(name, error)) return false;
    const std::string key = kPrefix + name;
    // The longest base64 text a file of maxBytes can need, or slightly more: 4 bytes give 8
    // characters. Working in double keeps a huge maxBytes from overflowing.
    char* text = JsFetch(key.c_str(), (static_cast<double>(maxBytes) + 2) / 3 * 4);
    if (!text) {
        // A missing file returns false with error empty, which is how the caller tells it from one
        // that is too large.
        if (JsHas(key.c_str())) error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // The length limit alone is not exact: 8 characters can also hold 6 bytes when 4 were allowed,
    // so the decoded size is checked too.
    const bool good = Decode(text, out) && out.size() <= maxBytes;
    std::free(text);
    if (!good) error = name + " is damaged";
    return good;
}

// An empty folder means the top level. Unavailable storage, a bad folder name or a failed listing
// all give an empty list.
std::vector<std::string> ListUserFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (!UserFilesAvailable() || (!folder.empty() && !detail::IsUserNamePart(folder))) return names;
    char* text = JsNames(kPrefix, folder.c_str());
    if (!text) return names;
    std::string all(text);
    std::free(text);
    // The bound includes all.size(), so an empty text still makes one round with an empty name,
    // which is left to IsUserNamePart.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string name = all.substr(start, end - start);
        if (detail::IsUserNamePart(name)) names.push_back(name);
        start = end + 1;
    }
    // The browser decides the order in which localStorage gives its keys, so sorting makes the
    // list the same each time.
    std::sort(names.begin(), names.end());
    return names;
}

// False for a refused name, a missing file and a storage failure alike; the reason is not passed
// on.
bool RemoveUserFile(const std::string& name) {
    std::string error;
    return Usable(name, error) && JsForget((kPrefix + name).c_str()) != 0;
}

CalendarTime LocalTimeNow() {
    int parts[6] = {2000, 1, 1, 0, 0, 0};
    JsNow(parts);
    return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

}  // namespace plat
