// The folder that extract writes into. Every file is made anew beneath it: each folder on
// the way is opened without following links, and a file already there is unlinked, never
// written through.
#pragma once
#include <string>

class Destination {
public:
    Destination() = default;
    ~Destination();
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // Makes the folder (and its parents) when missing, as the user named it, and opens it.
    bool Open(const std::string& path);
    // Creates the file `inner` ('/' separators, no "." or ".." components) beneath the
    // folder, making the folders on its way; a writable descriptor, or -1 with errno set
    // (ELOOP: a link stands in the way).
    int Create(const std::string& inner) const;

private:
    int fd_ = -1;
};
