#include "WindowsNames.h"

#include <cstring>

namespace {

// Windows' own separator, drives and streams, wildcards, redirections.
constexpr const char* kForbidden = "\\:<>\"|?*";
// COM and LPT take a digit or a superscript one, two or three (UTF-8).
constexpr const char* kPortNumbers[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                        "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

const char* WindowsNames::Refusal(const std::string& path) {
    for (std::size_t i = 0, j; i <= path.size(); i = j + 1) {
        j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (const char* why = PartRefusal(path.substr(i, j - i))) return why;
    }
    return nullptr;
}

const char* WindowsNames::PartRefusal(const std::string& part) {
    // An empty part: a path from the root, or a "//server" one.
    if (part.empty()) return "a path Windows reads from the root or another machine";
    for (unsigned char c : part) {
        if ((c >= 1 && c <= 31) || std::strchr(kForbidden, c)) return "a character Windows does not allow in a name";
    }
    if (part.back() == '.' || part.back() == ' ') return "a name Windows would hold without its last dot or space";
    if (IsDevice(part)) return "a name Windows reads as a device";
    return nullptr;
}

bool WindowsNames::IsDevice(const std::string& part) {
    // What stands before the first dot, less the spaces Windows drops there ("nul .txt").
    std::string base = Upper(part.substr(0, part.find('.')));
    base.erase(base.find_last_not_of(' ') + 1);
    for (const char* d : kDevices) {
        if (base == d) return true;
    }
    if (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0) return false;
    for (const char* n : kPortNumbers) {
        if (base.compare(3, std::string::npos, n) == 0) return true;
    }
    return false;
}
