// The folder that extract writes into. Every file is written under a temporary name beside
// its place, made exclusively, and renamed into place only when complete: a failed write
// leaves what was there. Each folder on the way is opened without following links, and a
// link standing in a file's place is replaced, never written through.
#pragma once
#include <string>

class Destination {
public:
    // The longest name and the longest path the file system under a folder takes.
    struct Limits {
        long name = 0;
        long path = 0;
    };

    Destination() = default;
    ~Destination();  // removes a temporary not renamed into place
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // What the file system holding `path` (or, while it is missing, its nearest existing
    // parent) takes.
    static Limits LimitsOf(const std::string& path);

    // Makes the folder (and its parents) when missing, as the user named it, and opens it.
    bool Open(const std::string& path);
    // Starts the file `inner` ('/' separators, no "." or ".." components) beneath the
    // folder, making the folders on its way: a writable descriptor of its temporary, or -1
    // with errno set (ELOOP: a link stands in the way).
    int Begin(const std::string& inner);
    // Closes the temporary, then renames it into place when `written`; otherwise, or when
    // that fails, removes it. True when the file is in place.
    bool Finish(int fd, bool written);

private:
    bool EnterFolder(const std::string& folder);
    void DropTemp();

    int fd_ = -1;
    std::string folder_;  // the inner folder open as folderFd_
    int folderFd_ = -1;
    std::string temp_, name_;
};
