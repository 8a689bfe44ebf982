/*
 * Turns paths into handles and sends reads on a handle to the reader behind it. Open makes the
 * path absolute, looks for an archive among its leading folders, and puts an ArchiveFile or a
 * LooseFile in the file table; the handle is the table index plus one. Archives stay open after
 * their last file is closed and are dropped when the archive table is full. All tables, settings
 * and the resolution cache sit in one State behind one lock, which the helpers expect to be held
 * already.
 */
#include "archive/ArchiveFileSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "archive/ArchiveFile.h"
#include "archive/ArchivePath.h"
#include "archive/DiskPath.h"
#include "archive/LooseFile.h"
#include "archive/OpenArchive.h"

namespace arc {

namespace {

struct ArchiveSlot {
    std::unique_ptr<OpenArchive> archive;
    std::string probedPath;  // "\HOME\U\GAME\DATA.dat"
    // Open files that read from this archive. Their readers point into it, so it must not be
    // dropped while this is above zero.
    int useCount = 0;
};

struct FileSlot {
    std::unique_ptr<FileReader> reader;
    // Stays -1 for a loose file; otherwise the slot whose useCount Close must give back.
    int archiveSlot = -1;
};

// The last archive found by probing. The first prefixLength characters of probedPath are the path
// without its extension, so Resolve can compare them with a new path directly.
struct ResolutionCache {
    bool valid = false;
    std::string probedPath;
    std::string diskPath;
    std::size_t prefixLength = 0;
    std::size_t prefixComponents = 0;
};

struct State {
    std::mutex lock;
    std::string extension;
    bool hasKey = false;
    // Twelve key bytes and a closing zero.
    char key[13] = {};
    std::size_t keyLength = 0;
    std::unique_ptr<ArchiveSlot> archives[ArchiveFileSystem::kMaxArchives];
    std::unordered_map<std::string, int> archiveByPath;
    int archiveCount = 0;
    std::unique_ptr<FileSlot> files[ArchiveFileSystem::kMaxFiles];
    int nextFile = 0;
    ResolutionCache cache;
    std::uint64_t headerReads = 0;
};

State& S() {
    // Never deleted, so calls made while static objects are being destroyed still find a live
    // lock.
    static State* s = new State;  // lives to the end of the process
    return *s;
}

// Set by Open alone, on success as well as failure; a call on another thread cannot overwrite it.
thread_local ArchiveStatus t_lastStatus = ArchiveStatus::Ok;

const char* Extension(const State& s) { return s.extension.empty() ? "DXA" : s.extension.c_str(); }

std::string CurrentDir() {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) return buf;
    return "/";
}

// Run when the table is full, not when a count reaches zero: keeping idle archives spares a new
// header read the next time one of their files is opened.
void DropUnused(State& s) {
    for (int i = 0; i < ArchiveFileSystem::kMaxArchives; ++i) {
        if (s.archives[i] && s.archives[i]->useCount == 0) {
            s.archiveByPath.erase(s.archives[i]->probedPath);
            s.archives[i].reset();
            --s.archiveCount;
        }
    }
}

// Opens (or takes again) the archive at a probed path; -1 when it is not an archive.
int UseArchive(State& s, const std::string& probedPath, const std::string& diskPath) {
    auto it = s.archiveByPath.find(probedPath);
    if (it != s.archiveByPath.end()) {
        ++s.archives[it->second]->useCount;
        return it->second;
    }
    if (s.archiveCount == ArchiveFileSystem::kMaxArchives) DropUnused(s);
    if (s.archiveCount == ArchiveFileSystem::kMaxArchives) return -1;
    std::string real;
    if (!DiskPath::Resolve(diskPath, real)) return -1;
    std::unique_ptr<OpenArchive> a(new (std::nothrow) OpenArchive);
    if (!a) return -1;
    ++s.headerReads;
    if (a->Open(real, s.hasKey ? s.key : nullptr, s.keyLength) != ArchiveStatus::Ok) return -1;
    // The count is below kMaxArchives here, so the search meets an empty slot before the end of
    // the array.
    int slot = 0;
    while (s.archives[slot]) ++slot;
    std::unique_ptr<ArchiveSlot> as(new (std::nothrow) ArchiveSlot);
    if (!as) return -1;
    as->archive = std::move(a);
    as->probedPath = probedPath;
    as->useCount = 1;
    s.archives[slot] = std::move(as);
    s.archiveByPath[probedPath] = slot;
    ++s.archiveCount;
    return slot;
}

// How many leading components of `p` are the current folder's: archives are looked for only
// below it, so that nothing planted in a parent folder can stand in for the game's data.
std::size_t FirstCandidate(const ArchivePath& p, const ArchivePath& here) {
    const auto& a = p.Components();
    const auto& b = here.Components();
    // A path outside the current folder gets its own component count. That leaves Resolve's loop
    // nothing to try and rules out a cache hit too, since a cached prefix of the path has fewer
    // components.
    if (a.size() <= b.size() || !std::equal(b.begin(), b.end(), a.begin())) return a.size();
    // With the current folder /home/u/game (3 components) and a path /home/u/game/data/image/x.png
    // (6), probing starts at 4 components, with /home/u/game/data plus the extension.
    return b.size() + 1;
}

// Finds the archive a path lies in; -1 when none. `inner` gets the path inside it.
int Resolve(State& s, const ArchivePath& p, std::size_t first, std::string& inner) {
    const std::string& upper = p.Upper();
    ResolutionCache& c = s.cache;
    // For a cached "\HOME\U\GAME\DATA.DXA" the prefix length is 17.
    // "\HOME\U\GAME\DATA\IMAGE\A.PNG" matches and gives the inner path "IMAGE\A.PNG"; the test for
    // a separator at index 17 keeps out "\HOME\U\GAME\DATA2\A.PNG".
    if (c.valid && c.prefixComponents >= first && c.prefixLength > 0 && upper.size() > c.prefixLength &&
        upper.compare(0, c.prefixLength, c.probedPath, 0, c.prefixLength) == 0 &&
        upper[c.prefixLength] == '\\') {
        inner = upper.substr(c.prefixLength + 1);
        return UseArchive(s, c.probedPath, c.diskPath);
    }
    const std::string ext = std::string(".") + Extension(s);
    std::size_t n = p.Components().size();
    // Shortest prefix first, so the archive nearest the current folder wins over one deeper down
    // the path.
    for (std::size_t k = first; k < n; ++k) {  // the file's own name is never a candidate
        std::string prefix = p.UpperPrefix(k);
        std::string probed = prefix + ext;
        std::string disk = p.DiskPrefix(k) + ext;
        int slot = UseArchive(s, probed, disk);
        if (slot < 0) continue;
        c.valid = true;
        c.probedPath = probed;
        c.diskPath = disk;
        c.prefixLength = prefix.size();
        c.prefixComponents = k;
        inner = upper.substr(prefix.size() + 1);
        return slot;
    }
    return -1;
}

// Handle 1 is index 0, which leaves 0 free to mean failure. The pointer holds only while the lock
// is held, because Close frees the slot.
FileSlot* SlotOf(int handle) {
    if (handle <= 0 || handle > ArchiveFileSystem::kMaxFiles) return nullptr;
    return S().files[handle - 1].get();
}

// The search goes round the table from where the last one ended, so a handle just closed is not
// given out again at once: open, close and open again yield handles 1 and 2. A slot found here
// stays empty until OpenLocked fills it, so a failed open needs no clean-up.
int FreeFileSlot(State& s) {
    for (int n = 0; n < ArchiveFileSystem::kMaxFiles; ++n) {
        int i = (s.nextFile + n) % ArchiveFileSystem::kMaxFiles;
        if (!s.files[i]) {
            s.nextFile = (i + 1) % ArchiveFileSystem::kMaxFiles;
            return i;
        }
    }
    return -1;
}

int Fail(ArchiveStatus why) {
    t_lastStatus = why;
    return 0;
}

int OpenLocked(State& s, const char* path) {
    // A full file table is found out before any disk work is done.
    int fileSlot = FreeFileSlot(s);
    if (fileSlot < 0) return Fail(ArchiveStatus::TooManyOpen);
    std::unique_ptr<FileSlot> fs(new (std::nothrow) FileSlot);
    if (!fs) return Fail(ArchiveStatus::NoMemory);

    const std::string here = CurrentDir();
    ArchivePath p = ArchivePath::Normalise(here, path);
    std::string inner;
    int archiveSlot = Resolve(s, p, FirstCandidate(p, ArchivePath::Normalise(here, ".")), inner);
    if (archiveSlot >= 0) {
        ArchiveSlot& as = *s.archives[archiveSlot];
        ArchiveEntry e;
        ArchiveStatus st = as.archive->Lookup(inner, e);
        std::unique_ptr<ArchiveFile> f;
        if (st == ArchiveStatus::Ok) {
            f.reset(new (std::nothrow) ArchiveFile);
            // The reader keeps a pointer to the archive; the use taken by Resolve keeps that
            // archive in its slot until Close.
            st = f ? f->Open(*as.archive, e) : ArchiveStatus::NoMemory;
        }
        if (st != ArchiveStatus::Ok) {
            --as.useCount;  // no loose file once the path lies in an archive
            return Fail(st);
        }
        fs->reader = std::move(f);
        fs->archiveSlot = archiveSlot;
    } else {
        std::string real;
        if (!DiskPath::Resolve(p.DiskPrefix(p.Components().size()), real)) {
            return Fail(ArchiveStatus::NotFound);
        }
        std::unique_ptr<LooseFile> f(new (std::nothrow) LooseFile);
        if (!f) return Fail(ArchiveStatus::NoMemory);
        ArchiveStatus st = f->Open(real);
        if (st != ArchiveStatus::Ok) return Fail(st);
        fs->reader = std::move(f);
    }
    s.files[fileSlot] = std::move(fs);
    t_lastStatus = ArchiveStatus::Ok;
    return fileSlot + 1;
}

}  // namespace

void ArchiveFileSystem::SetExtension(const char* extension) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    std::size_t n = extension ? std::strlen(extension) : 0;
    // Kept without a dot, which Resolve adds. The empty string stands for the default in
    // Extension.
    s.extension = (n == 0 || n >= 64) ? std::string() : std::string(extension);
}

void ArchiveFileSystem::SetKeyString(const char* keyString) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.hasKey = keyString != nullptr;
    // strnlen looks at 12 bytes at most, so a longer string is cut rather than refused.
    s.keyLength = keyString ? strnlen(keyString, 12) : 0;
    std::memset(s.key, 0, sizeof s.key);
    if (keyString) std::memcpy(s.key, keyString, s.keyLength);
}

int ArchiveFileSystem::Open(const char* path) {
    if (!path) return Fail(ArchiveStatus::BadArgument);
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // The one place where the layer's containers running out of memory is caught.
    try {
        return OpenLocked(s, path);
    } catch (const std::bad_alloc&) {
        return Fail(ArchiveStatus::NoMemory);
    }
}

std::uint64_t ArchiveFileSystem::Read(int handle, void* buffer, std::uint64_t count) {
    std::lock_guard<std::mutex> g(S().lock);
    FileSlot* f = SlotOf(handle);
    if (!f || !buffer) return 0;
    return f->reader->Read(buffer, count);
}

int ArchiveFileSystem::Seek(int handle, std::int64_t offset, int origin) {
    std::lock_guard<std::mutex> g(S().lock);
    FileSlot* f = SlotOf(handle);
    // Origins outside 0 to 2 are refused here, before the reader sees them.
    if (!f || origin < 0 || origin > 2) return -1;
    f->reader->Seek(offset, origin);
    return 0;
}

std::int64_t ArchiveFileSystem::Tell(int handle) {
    std::lock_guard<std::mutex> g(S().lock);
    FileSlot* f = SlotOf(handle);
    return f ? static_cast<std::int64_t>(f->reader->Tell()) : -1;
}

bool ArchiveFileSystem::AtEnd(int handle) {
    std::lock_guard<std::mutex> g(S().lock);
    FileSlot* f = SlotOf(handle);
    // A bad handle counts as at the end, so a loop that reads until the end stops.
    return f ? f->reader->AtEnd() : true;
}

std::int64_t ArchiveFileSystem::Size(int handle) {
    std::lock_guard<std::mutex> g(S().lock);
    FileSlot* f = SlotOf(handle);
    return f ? static_cast<std::int64_t>(f->reader->Size()) : -1;
}

int ArchiveFileSystem::Close(int handle) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    FileSlot* f = SlotOf(handle);
    if (!f) return -1;
    // Only the count goes down; the archive itself stays open for later files.
    if (f->archiveSlot >= 0 && s.archives[f->archiveSlot]) --s.archives[f->archiveSlot]->useCount;
    s.files[handle - 1].reset();
    return 0;
}

ArchiveStatus ArchiveFileSystem::LastStatus() { return t_lastStatus; }

int ArchiveFileSystem::OpenArchiveCount() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.archiveCount;
}

std::uint64_t ArchiveFileSystem::HeaderReads() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.headerReads;
}

void ArchiveFileSystem::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // Files go before archives because their readers point into them. Handles from before a reset
    // must not be used afterwards: numbering starts again at 1, so an old one may name a new file.
    for (auto& f : s.files) f.reset();
    for (auto& a : s.archives) a.reset();
    s.archiveByPath.clear();
    s.archiveCount = 0;
    s.nextFile = 0;
    s.cache = ResolutionCache();
    s.extension.clear();
    s.hasKey = false;
    s.keyLength = 0;
    s.headerReads = 0;
}

}  // namespace arc
