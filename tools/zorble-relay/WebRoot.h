#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The page's folder, served read-only: a request's path names a regular file under it, never a
// hidden one, never through a symbolic link, never outside it.
class WebRoot {
public:
    struct File {
        int status = 404;  // 200 with fd open (the caller closes it), or 400, 404
        int fd = -1;
        std::uint64_t size = 0;
        const char* type = "";
    };

    WebRoot() = default;
    WebRoot(const WebRoot&) = delete;
    WebRoot& operator=(const WebRoot&) = delete;
    ~WebRoot();

    // False when the folder cannot be opened.
    bool open(const std::string& dir);
    bool serving() const { return dir_ >= 0; }
    // The file a request target names (its query is ignored).
    File find(std::string_view target) const;

private:
    int dir_ = -1;
};
