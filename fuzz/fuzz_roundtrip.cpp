// Any bytes as files: written into an archive (and through the compressor alone), then read
// back; what comes back must equal what went in.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/ArchiveFile.h"
#include "archive/ArchiveWriter.h"
#include "archive/LzDecoder.h"
#include "archive/LzEncoder.h"
#include "archive/OpenArchive.h"

using namespace arc;

namespace {

// Aborting is what makes libFuzzer treat the input as a failure and save it.
void Fail(int line) {
    std::fprintf(stderr, "round trip failed at line %d\n", line);
    std::abort();
}
// A macro, so that __LINE__ is the line of the failing check. The condition is evaluated exactly
// once in every build, unlike assert's, so calls with effects can stand inside it.
#define Check(ok) ((ok) ? (void)0 : Fail(__LINE__))

std::string ScratchPath() {
    static std::string path = "/dev/shm/zorble-fuzz-roundtrip-" + std::to_string(::getpid()) + ".dat";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The compressor alone.
    {
        std::vector<std::uint8_t> packed;
        // The last argument runs from 1 to 64: a first byte of 200 gives 1 + 8 = 9.
        Check(LzEncoder::Encode(data, size, packed, 1 + data[0] % 64));
        std::vector<std::uint8_t> back(size);
        Check(LzDecoder::Decode(packed.data(), packed.size(), back.data(), size) == ArchiveStatus::Ok);
        Check(std::equal(back.begin(), back.end(), data));
    }
    // An archive: the first byte picks the version and the options, 0xFF splits files.
    WriterOptions o;
    // One byte serves all four options: 0x2A is 42, so version 0, with compress and the key string
    // on and unscrambled off.
    o.version = data[0] % 7;
    o.compress = (data[0] & 0x08) != 0;
    o.unscrambled = (data[0] & 0x10) != 0;
    o.keyString = (data[0] & 0x20) ? "Quenbric" : "";
    std::vector<WriterFile> files;
    std::size_t start = 1;
    // Runs one step past the data so that the last piece is closed without a trailing 0xFF. After
    // the first byte, 61 FF FF 62 makes three files: "a", an empty one and "b".
    for (std::size_t i = 1; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            WriterFile f;
            std::size_t n = files.size();
            // The running number keeps paths distinct while the folder rotates: Image/0.bin,
            // SE/Game/1.bin, 2.bin, Image/3.bin.
            f.path = (n % 3 == 0 ? "Image/" : n % 3 == 1 ? "SE/Game/" : "") + std::to_string(n) + ".bin";
            f.data.assign(data + start, data + i);
            files.push_back(f);
            start = i + 1;
            if (files.size() == 16) break;
        }
    }
    std::vector<std::uint8_t> image;
    Check(ArchiveWriter::Write(files, o, image) == ArchiveStatus::Ok);
    std::FILE* out = std::fopen(ScratchPath().c_str(), "wb");
    if (!out) return 0;
    std::fwrite(image.data(), 1, image.size(), out);
    std::fclose(out);

    OpenArchive a;
    Check(a.Open(ScratchPath(), o.keyString.c_str(), o.keyString.size()) == ArchiveStatus::Ok);
    for (const WriterFile& f : files) {
        ArchiveEntry e;
        Check(a.Lookup(f.path, e) == ArchiveStatus::Ok);
        ArchiveFile r;
        Check(r.Open(a, e) == ArchiveStatus::Ok);
        // One byte more than the file holds, so a read that returns too much shows up in the
        // count; the spare byte is dropped before comparing.
        std::vector<std::uint8_t> back(f.data.size() + 1);
        Check(r.Read(back.data(), back.size()) == f.data.size());
        back.pop_back();
        Check(back == f.data);
    }
    return 0;
}
