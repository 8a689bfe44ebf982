/*
 * Decides which of an archive's files an extraction would write, or gives the reason it cannot go
 * ahead. For a file in the table, Make asks Reach where lookup of its parent folder ends, compares
 * what lookup finds there with the entry in hand, then checks name lengths and adds up sizes. Both
 * methods share reached_: first a cache of folder lookups, then the set of paths that must be
 * folders.
 */
#include "ExtractPlan.h"

#include "archive/ArchiveFile.h"

#ifdef _WIN32
#include "WindowsNames.h"
#endif

using namespace arc;

// Resolves the parent, then one name inside it: "a/b" takes a lookup of "a" in the root and of "b"
// in "a". The recursion ends at the empty path, which Make must have seeded. A missing folder
// still returns Ok, with found false, and is remembered so.
ArchiveStatus ExtractPlan::Reach(const std::string& folder, Reached& out) {
    auto it = reached_.find(folder);
    if (it != reached_.end()) {
        out = it->second;
        return ArchiveStatus::Ok;
    }
    std::size_t slash = folder.rfind('/');
    Reached up;
    ArchiveStatus s = Reach(slash == std::string::npos ? std::string() : folder.substr(0, slash), up);
    if (s != ArchiveStatus::Ok) return s;
    out = Reached();
    if (up.found) {
        ArchiveEntry e;
        s = archive_->LookupIn(up.dir, slash == std::string::npos ? folder : folder.substr(slash + 1), true, e);
        if (s == ArchiveStatus::Ok) out = {true, e.dataOffset};
        else if (s != ArchiveStatus::NotFound) return s;
    }
    reached_.emplace(folder, out);
    return ArchiveStatus::Ok;
}

// Ten bytes of destination and twenty of path need a limit of 32: the slash between them and the
// zero count too. A limit of -1 would become the largest unsigned value and refuse nothing.
const char* ExtractPlan::TooLong(const std::string& path, const Destination::Limits& limits,
                                 std::size_t destSize) const {
    // The whole name with its terminating zero, and each of its parts.
    if (destSize + 1 + path.size() + 1 > static_cast<unsigned long>(limits.path)) {
        return "a path longer than the destination's file system takes";
    }
    for (std::size_t i = 0, j; i < path.size(); i = j + 1) {
        j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j - i > static_cast<unsigned long>(limits.name)) return "a name longer than the destination's file system takes";
    }
    return nullptr;
}

const char* ExtractPlan::Make(const OpenArchive& archive, const std::string& archiveName, const std::string& dest,
                              std::uint64_t maxOutput, std::string& what) {
    archive_ = &archive;
    reached_ = {{std::string(), Reached{true, 0}}};
    const Destination::Limits limits = Destination::LimitsOf(dest);
    std::uint64_t total = 0;
    ArchiveStatus bad = ArchiveStatus::Ok;
    const char* refused = nullptr;
    // When this returns false the reason lies in refused, bad or total, which are looked at in
    // that order after the walk.
    ArchiveStatus s = archive.ForEachFile([&](const std::string& p, const ArchiveEntry& e) {
        std::size_t slash = p.rfind('/');
        Reached in;
        bad = Reach(slash == std::string::npos ? std::string() : p.substr(0, slash), in);
        if (bad != ArchiveStatus::Ok) return false;
        ArchiveEntry found;
        if (in.found) bad = archive.LookupIn(in.dir, slash == std::string::npos ? p : p.substr(slash + 1), false, found);
        // Shadowed by an earlier entry of the same name; a name lookup cannot spell at all
        // is kept unless an earlier file took the very same path.
        if ((in.found && bad == ArchiveStatus::Ok && found.offset != e.offset) || paths_.count(p)) {
            bad = ArchiveStatus::Ok;
            return true;
        }
        if (!in.found || bad == ArchiveStatus::NotFound) bad = ArchiveStatus::Ok;
        if (bad != ArchiveStatus::Ok) return false;
#ifdef _WIN32
        if ((refused = WindowsNames::Refusal(p))) {
            what = archiveName + ": " + p;
            return false;
        }
#endif
        if ((refused = TooLong(p, limits, dest.size()))) {
            what = dest + "/" + p;
            return false;
        }
        paths_.insert(p);
        total += e.size;
        files_.push_back({p, e});
        return total <= maxOutput;
    });
    if (refused) return refused;
    if (s == ArchiveStatus::Ok) s = bad;
    what = archiveName;
    if (s != ArchiveStatus::Ok) return StatusText(s);
    if (total > maxOutput) return "expands beyond --max-output";
    // With files "a" and "a/b" in the table, reached_ holds "a" as a parent, so the file "a" is
    // caught here.
    for (const File& f : files_) {
        if (reached_.count(f.path)) {
            what = archiveName + ": " + f.path;
            return "a file and a folder of one name";
        }
    }
    // Opened only to see that it can be; Extract opens the entry again to write it.
    for (const File& f : files_) {
        ArchiveFile check;
        s = check.Open(archive, f.entry);
        if (s != ArchiveStatus::Ok) {
            what = archiveName + ": " + f.path;
            return StatusText(s);
        }
    }
    return nullptr;
}
