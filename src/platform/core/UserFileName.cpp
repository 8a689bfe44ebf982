/*
 * Checks names against a short list of ASCII characters, splitting at the first slash and testing
 * each side alone.
 */
#include "platform/core/UserFileName.h"

namespace plat::detail {

bool IsUserNamePart(const std::string& part) {
    if (part.empty() || part.size() > kMostUserNamePart || part[0] == '.') return false;
    for (char c : part) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

bool IsUserFileName(const std::string& name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) return IsUserNamePart(name);
    // A second slash stays in the right-hand part and fails there: "a/b/c" is refused, and so is
    // "a/", whose second part is empty.
    return IsUserNamePart(name.substr(0, slash)) && IsUserNamePart(name.substr(slash + 1));
}

}  // namespace plat::detail
