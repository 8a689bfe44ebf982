/*
 * Maps a request target to an open descriptor under one folder. The query is cut, escapes are
 * decoded, and the path is split into checked parts, which are then opened one by one from the
 * folder's descriptor. Malformed targets give 400; other failures keep the default 404. The
 * folder's descriptor belongs to the object, a found file's to the caller.
 */
#include "WebRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr std::size_t maxDepth = 16;

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path's percent escapes decoded; false for a broken escape or a control character.
bool decode(std::string_view path, std::string& out) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            if (i + 2 >= path.size()) return false;
            int hi = hex(path[i + 1]), lo = hex(path[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // A decoded zero byte would cut the name short at openat. The cast keeps bytes from 0x80
        // up from counting as negative where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        out += c;
    }
    return true;
}

const char* typeOf(std::string_view name) {
    struct Type {
        std::string_view extension;
        const char* type;
    };
    static const Type types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"},   {".wasm", "application/wasm"},
        {".json", "application/json"},         {".png", "image/png"},        {".svg", "image/svg+xml"},
        {".css", "text/css"},                  {".webmanifest", "application/manifest+json"},
        {".dat", "application/octet-stream"},
    };
    for (const Type& t : types) {
        // The strict size test keeps a bare extension from matching; case matters, so "a.PNG"
        // falls to the default.
        if (name.size() > t.extension.size() && name.substr(name.size() - t.extension.size()) == t.extension) return t.type;
    }
    return "application/octet-stream";
}

}  // namespace

WebRoot::~WebRoot() {
    if (dir_ >= 0) ::close(dir_);
}

bool WebRoot::open(const std::string& dir) {
    dir_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return dir_ >= 0;
}

WebRoot::File WebRoot::find(std::string_view target) const {
    File file;
    if (target.empty() || target.front() != '/') {
        file.status = 400;
        return file;
    }
    target = target.substr(0, target.find('?'));
    std::string path;
    // Decoding comes before splitting, so "%2e%2e" and "%2f" meet the same checks as plain dots
    // and slashes.
    if (!decode(target, path)) {
        file.status = 400;
        return file;
    }
    if (path == "/") path = "/index.html";
    // Each part of the path a plain name: no empty parts, no "." or "..", nothing hidden.
    std::vector<std::string> parts;
    // With <=, a trailing slash yields an empty last part: "/a/" has size 3, start reaches 3, and
    // the result is 404.
    for (std::size_t start = 1; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part.front() == '.' || parts.size() >= maxDepth) return file;
        parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty() || dir_ < 0) return file;
    // Opened one part at a time, each refusing a link in its place: nothing leads out.
    int at = dir_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; fstat then turns it
        // down.
        int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
        int next = ::openat(at, parts[i].c_str(), flags);
        // Closes each intermediate folder once the next open has been tried, but never dir_, which
        // later requests need.
        if (at != dir_) ::close(at);
        if (next < 0) return file;
        at = next;
    }
    struct stat st {};
    if (::fstat(at, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(at);
        return file;
    }
    file.status = 200;
    file.fd = at;
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.type = typeOf(parts.back());
    return file;
}
