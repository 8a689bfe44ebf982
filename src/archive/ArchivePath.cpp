/*
 * Splits a path into components and rebuilds its leading part in either spelling. Normalise puts
 * the current folder's components first when the path is relative, so that ".." can climb out of
 * it: "..\x.png" in /home/u/game becomes /home/u/x.png.
 */
#include "archive/ArchivePath.h"

namespace arc {

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

void AddComponents(const std::string& s, std::vector<std::string>& parts) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSep(s[i])) ++i;
        std::size_t j = i;
        while (j < s.size() && !IsSep(s[j])) ++j;
        std::string c = s.substr(i, j - i);
        i = j;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            // At the root there is nothing left to remove, and the ".." is dropped.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(c);
    }
}

std::string ToUpper(std::string s) {
    for (char& c : s) {
        // ASCII letters alone change, byte for byte, so lengths measured in the upper-cased form
        // fit the written one.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return s;
}

}  // namespace

ArchivePath ArchivePath::Normalise(const std::string& currentDir, const std::string& path) {
    ArchivePath p;
    if (path.empty() || !IsSep(path[0])) AddComponents(currentDir, p.parts_);
    AddComponents(path, p.parts_);
    p.upper_ = p.UpperPrefix(p.parts_.size());
    if (p.upper_.empty()) p.upper_ = "\\";
    return p;
}

std::string ArchivePath::DiskPrefix(std::size_t count) const {
    std::string s;
    for (std::size_t i = 0; i < count && i < parts_.size(); ++i) s += "/" + parts_[i];
    return s.empty() ? "/" : s;
}

std::string ArchivePath::UpperPrefix(std::size_t count) const {
    std::string s;
    for (std::size_t i = 0; i < count && i < parts_.size(); ++i) s += "\\" + ToUpper(parts_[i]);
    return s;
}

}  // namespace arc
