// A path made absolute and split into components, in two spellings of equal length: as
// written (to find the real file on disk) and upper-cased (to compare and to cache).
// The root "/" stands where a drive designator would stand.
#pragma once
#include <string>
#include <vector>

namespace arc {

class ArchivePath {
public:
    // `path` is absolute or relative to `currentDir` (an absolute path with '/'), with
    // '/' or '\' as separators; "." and ".." are resolved, never above the root.
    static ArchivePath Normalise(const std::string& currentDir, const std::string& path);

    const std::vector<std::string>& Components() const { return parts_; }
    // "\HOME\U\GAME\DATA\IMAGE\BACK_01.PNG": the compared form.
    const std::string& Upper() const { return upper_; }
    // The first `count` components as written, joined with '/' under the root.
    std::string DiskPrefix(std::size_t count) const;
    // The upper-cased form of the first `count` components ("\HOME\U").
    std::string UpperPrefix(std::size_t count) const;

private:
    std::vector<std::string> parts_;
    std::string upper_;
};

}  // namespace arc
