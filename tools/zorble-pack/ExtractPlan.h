// The files extract writes: every file of the table that lookup reaches by its own path (of
// duplicate names, the one lookup finds), found in one walk of the table and checked whole
// (names the destination can hold, the streams, the total size) before anything is written.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Destination.h"
#include "archive/ArchiveEntry.h"
#include "archive/ArchiveStatus.h"
#include "archive/OpenArchive.h"

class ExtractPlan {
public:
    struct File {
        std::string path;
        arc::ArchiveEntry entry;
    };

    // Null when every file can be written, else why not, with `what` to name: the archive,
    // "archive: inner path", or the file in the destination.
    const char* Make(const arc::OpenArchive& archive, const std::string& archiveName, const std::string& dest,
                     std::uint64_t maxOutput, std::string& what);
    const std::vector<File>& Files() const { return files_; }

private:
    // Where lookup of a folder path leads: the folder's record, or nowhere.
    struct Reached {
        bool found = false;
        std::uint64_t dir = 0;
    };

    arc::ArchiveStatus Reach(const std::string& folder, Reached& out);
    const char* TooLong(const std::string& path, const Destination::Limits& limits, std::size_t destSize) const;

    const arc::OpenArchive* archive_ = nullptr;
    std::unordered_map<std::string, Reached> reached_;  // every folder path met, "" the root
    std::unordered_set<std::string> paths_;
    std::vector<File> files_;
};
