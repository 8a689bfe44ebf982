// Any bytes as an archive: header, table, lookup, and open and read of every entry.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/ArchiveFile.h"
#include "archive/ArchiveHeader.h"
#include "archive/OpenArchive.h"

using namespace arc;

namespace {

// Held in memory-backed /dev/shm, as the file is rewritten for every input; the pid keeps fuzzers
// running side by side off each other's file.
std::string ScratchPath() {
    static std::string path = "/dev/shm/zorble-fuzz-archive-" + std::to_string(::getpid()) + ".dat";
    return path;
}

void ReadAll(const OpenArchive& a, const ArchiveEntry& e) {
    ArchiveFile f;
    if (f.Open(a, e) != ArchiveStatus::Ok) return;
    std::uint8_t buf[4096];
    std::uint64_t total = 0;
    while (std::uint64_t n = f.Read(buf, sizeof buf)) {
        total += n;
        // The length read depends on what the input claims, so a small input could expand
        // enormously; past 64 MiB the loop gives up to keep one run short.
        if (total > (64u << 20)) break;
    }
    f.Seek(-3, 2);
    f.Read(buf, 7);
    f.Seek(1, 0);
    f.Read(buf, 13);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(ScratchPath().c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    OpenArchive a;
    if (a.Open(ScratchPath(), "Quenbric", 8) != ArchiveStatus::Ok) return 0;
    // Listing is linear: no file entry can be reached twice, whatever the table claims.
    std::uint64_t visits = 0;
    a.ForEachFile([&](const std::string&, const ArchiveEntry&) { return ++visits, true; });
    const ArchiveHeader& h = a.Header();
    // Entries have a fixed size, so the space from the file table to the table's end bounds them:
    // 440 bytes at 44 each allow 10 visits. The trap makes an eleventh a crash the fuzzer records.
    if (visits > (h.tableSize - h.fileTableOffset) / h.FileEntrySize()) __builtin_trap();
    std::vector<std::string> paths;
    a.ForEachFile([&](const std::string& p, const ArchiveEntry& e) {
        ReadAll(a, e);
        paths.push_back(p);
        // Turns false at the 64th path, which limits the reading done for one input.
        return paths.size() < 64;
    });
    static const char* const kProbes[] = {"Image/back_01.png", "IMAGE\\BACK_01.PNG", "a", "/a/b",
                                          "Image/", "x//y", "SE/Game/bosu05.wav"};
    for (const char* p : kProbes) paths.push_back(p);
    for (const std::string& p : paths) {
        ArchiveEntry e;
        // A failed lookup is a fine outcome here, since the input need not hold any of the probe
        // names.
        if (a.Lookup(p, e) == ArchiveStatus::Ok) ReadAll(a, e);
    }
    return 0;
}
