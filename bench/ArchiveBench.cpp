// Speed of the archive layer beside memcpy and zlib, on a 64 MiB mixed corpus and, when the
// built game data exist, on the game's own files.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveWriter.h"
#include "archive/LzDecoder.h"
#include "archive/LzEncoder.h"
#include "archive/OpenArchive.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// Xorshift generator whose state lives in the caller's x, so one seed gives the same corpus on
// every run. x must not start at 0, since shifts and xors of 0 give 0 again for good.
std::uint32_t Next(std::uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// 64 KiB blocks of four kinds: words, noise (already packed data), image-like rows with
// runs and gradients, and silence with a little hiss (sound).
Bytes MixedCorpus(std::size_t size) {
    static const char* const kWords[] = {"zorble ", "swordsman ", "missile ", "log ", "cliff ",
                                         "combo ", "score ", "blast "};
    Bytes b;
    b.reserve(size);
    std::uint32_t x = 12345;
    while (b.size() < size) {
        // The last block is cut to what is left, so the corpus ends at exactly size bytes; 64 MiB
        // makes 1024 whole blocks.
        std::size_t end = std::min(size, b.size() + 65536);
        switch (Next(x) % 4) {
            case 0:
                while (b.size() < end) {
                    const char* w = kWords[Next(x) % 8];
                    for (; *w && b.size() < end; ++w) b.push_back(static_cast<std::uint8_t>(*w));
                }
                break;
            case 1:
                while (b.size() < end) b.push_back(static_cast<std::uint8_t>(Next(x)));
                break;
            case 2: {
                std::uint8_t v = 0;
                while (b.size() < end) {
                    std::uint32_t r = Next(x);
                    // Each run is 1 to 24 copies of one three-byte group. With r = 0x104 (260),
                    // 260 % 24 = 20 gives 21 copies, and bit 8 is set, so v first goes up by 3:
                    // from 0 the group becomes 03 43 FF.
                    std::size_t run = 1 + r % 24;
                    if (r & 0x100) v = static_cast<std::uint8_t>(v + 3);
                    for (std::size_t i = 0; i < run && b.size() < end; ++i) {
                        b.push_back(v);
                        b.push_back(static_cast<std::uint8_t>(v ^ 0x40));
                        b.push_back(0xFF);
                    }
                }
                // Three bytes go in for each check against end, so the block can run up to two
                // bytes over; the excess is cut here.
                b.resize(end);
                break;
            }
            // The subtraction is unsigned and wraps, so remainders 0 to 4 become the bytes FE, FF,
            // 00, 01 and 02, which are -2 to 2 as signed samples.
            default:
                while (b.size() < end) b.push_back(static_cast<std::uint8_t>((Next(x) % 5) - 2));
                break;
        }
    }
    return b;
}

// Every regular file under the built game's data folder, concatenated; empty when absent.
Bytes GameData() {
    std::vector<arc::WriterFile> files;
    std::string dir = std::string(ZORBLE_BUILD_DATA_DIR) + "/data";
    std::vector<std::string> warnings;
    // A failed collection yields no bytes, which leaves Corpus::ok false and makes Ready skip the
    // runs on game data.
    if (arc::ArchiveWriter::Collect(dir, files, warnings) != arc::ArchiveStatus::Ok) return {};
    Bytes all;
    for (auto& f : files) all.insert(all.end(), f.data.begin(), f.data.end());
    return all;
}

// One input with its two packed forms, made once and then only read by the benches. ok stays false
// for empty input, which also keeps Label from dividing by a size of 0.
struct Corpus {
    Bytes raw;
    Bytes lz;    // our stream
    Bytes zlib;  // zlib at its default level
    bool ok = false;

    explicit Corpus(Bytes data) : raw(std::move(data)) {
        if (raw.empty()) return;
        arc::LzEncoder::Encode(raw.data(), raw.size(), lz);
        // zlib needs room for the worst case up front. compress2 then overwrites zlen with the
        // bytes really written, and the second resize trims the buffer to that, so zlib.size() is
        // the true packed size.
        uLongf zlen = compressBound(raw.size());
        zlib.resize(zlen);
        compress2(zlib.data(), &zlen, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION);
        zlib.resize(zlen);
        ok = true;
    }
};

// Both corpora are built on the first call, whichever is asked for, and shared by every later one.
// The benches call this before their timed loop, so generating and packing are not measured.
const Corpus& TheCorpus(int which) {
    static Corpus mixed(MixedCorpus(64u << 20));
    static Corpus game(GameData());
    return which == 0 ? mixed : game;
}

// On false the run is already marked as skipped, and the caller must return without entering its
// loop.
bool Ready(benchmark::State& state, const Corpus& c) {
    if (c.ok) return true;
    state.SkipWithError("no built game data (build/data)");
    return false;
}

// Throughput is counted in unpacked bytes for the decoders too, so their rates compare directly
// with memcpy. The percentages are packed size over raw size: 64 MiB packed into 16 MiB shows as
// 25.0%. Call it after the loop, when the iteration count is final.
void Label(benchmark::State& state, const Corpus& c) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.raw.size()));
    char text[96];
    std::snprintf(text, sizeof text, "%s %zu bytes, lz %.1f%%, zlib %.1f%%",
                  state.range(0) == 0 ? "mixed" : "game", c.raw.size(),
                  100.0 * c.lz.size() / c.raw.size(), 100.0 * c.zlib.size() / c.raw.size());
    state.SetLabel(text);
}

void BM_Memcpy(benchmark::State& state) {
    const Corpus& c = TheCorpus(static_cast<int>(state.range(0)));
    if (!Ready(state, c)) return;
    // The vector zero-fills its memory here, so the first timed copy does not pay for touching new
    // pages.
    Bytes out(c.raw.size());
    for (auto _ : state) {
        std::memcpy(out.data(), c.raw.data(), c.raw.size());
        // Nothing reads out afterwards; these two calls keep the compiler from dropping the copy
        // as dead work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Label(state, c);
}

void BM_Descramble(benchmark::State& state) {
    const Corpus& c = TheCorpus(static_cast<int>(state.range(0)));
    if (!Ready(state, c)) return;
    arc::ArchiveKey key = arc::ArchiveKey::FromString("Quenbric", 8);
    // A private copy, because Apply writes in place and the shared corpus must stay intact for the
    // other benches.
    Bytes out = c.raw;
    for (auto _ : state) {
        // In place, as a read de-scrambles the bytes it has just read: 64 MiB in and out.
        key.Apply(out.data(), out.size(), 5);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Label(state, c);
}

void BM_LzDecode(benchmark::State& state) {
    const Corpus& c = TheCorpus(static_cast<int>(state.range(0)));
    if (!Ready(state, c)) return;
    Bytes out(c.raw.size());
    for (auto _ : state) {
        if (arc::LzDecoder::Decode(c.lz.data(), c.lz.size(), out.data(), out.size()) != arc::ArchiveStatus::Ok) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Compared once, after the loop, so the check costs no measured time; it covers the output of
    // the last iteration.
    if (out != c.raw) state.SkipWithError("decoded bytes differ");
    Label(state, c);
}

void BM_ZlibInflate(benchmark::State& state) {
    const Corpus& c = TheCorpus(static_cast<int>(state.range(0)));
    if (!Ready(state, c)) return;
    Bytes out(c.raw.size());
    for (auto _ : state) {
        // uncompress reads len as the room available and overwrites it with the size produced, so
        // it is set anew for each call.
        uLongf len = out.size();
        if (uncompress(out.data(), &len, c.zlib.data(), c.zlib.size()) != Z_OK) {
            state.SkipWithError("inflate failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, c);
}

// Argument 0 runs on the mixed corpus, 1 on the game data.
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Descramble)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A scratch folder holding the archive or the loose files, removed at exit.
struct Scratch {
    std::string path;
    Scratch() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/zorble-bench-XXXXXX";
        path = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_LookupIn1000(benchmark::State& state) {
    static Scratch dir;
    static arc::OpenArchive archive;
    // The library may call this function several times while it settles the iteration count, and
    // once per argument. The static initialiser makes the archive only the first time, outside the
    // timed loop.
    static bool ready = [] {
        std::vector<arc::WriterFile> files;
        for (int i = 0; i < 1000; ++i) files.push_back({"SE/se_" + std::to_string(i) + ".wav", {1, 2, 3}, 0});
        arc::WriterOptions o;
        o.keyString = "Quenbric";
        Bytes image;
        arc::ArchiveWriter::Write(files, o, image);
        std::string p = dir.path + "/big.dat";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
        return archive.Open(p, "Quenbric", 8) == arc::ArchiveStatus::Ok;
    }();
    if (!ready) {
        state.SkipWithError("archive not made");
        return;
    }
    // The last name in entry order: the whole directory is scanned.
    const std::string name = state.range(0) == 0 ? "se/SE_999.WAV" : "SE/se_0.wav";
    arc::ArchiveEntry e;
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.Lookup(name, e));
    }
    state.SetLabel(name);
}
BENCHMARK(BM_LookupIn1000)->Arg(0)->Arg(1);

// The game's start-up reads: every asset opened, read whole and closed, from data.dat or
// from the loose data/ folder.
void OpenEveryAsset(benchmark::State& state, bool packed) {
    static Scratch dir;
    static std::vector<std::string> paths;
    // Runs once for both variants, so packed and loose reads get the same files with the same
    // contents. Its value is unused; only the files on disk and the filled paths matter.
    static bool ready = [] {
        std::vector<arc::WriterFile> files;
        std::string real = std::string(ZORBLE_BUILD_DATA_DIR) + "/data";
        std::vector<std::string> warnings;
        if (arc::ArchiveWriter::Collect(real, files, warnings) != arc::ArchiveStatus::Ok || files.empty()) {
            // No built data: 44 images and 24 sounds of typical sizes.
            Bytes mixed = MixedCorpus(8u << 20);
            std::size_t at = 0;
            for (int i = 0; i < 68; ++i) {
                // Images take 20000 to 50000 bytes and sounds 60000 to 220000: i = 8 gives 20000 +
                // 5000 * 1 = 25000. All 68 add up to 4835000 bytes, so the slices stay inside the
                // 8 MiB corpus.
                std::size_t size = i < 44 ? 20000 + 5000 * (i % 7) : 60000 + 40000 * (i % 5);
                std::string name = i < 44 ? "Image/img_" + std::to_string(i) + ".png"
                                           : "SE/Game/se_" + std::to_string(i) + ".wav";
                files.push_back({name, Bytes(mixed.begin() + at, mixed.begin() + at + size), 0});
                at += size;
            }
        }
        // The loose files sit under loose/data and the archive at packed/data.dat, so the same
        // relative name, data/ plus the file's path, serves from either working directory.
        std::string loose = dir.path + "/loose/data";
        for (auto& f : files) {
            std::string p = loose + "/" + f.path;
            std::filesystem::create_directories(std::filesystem::path(p).parent_path());
            std::FILE* out = std::fopen(p.c_str(), "wb");
            std::fwrite(f.data.data(), 1, f.data.size(), out);
            std::fclose(out);
            paths.push_back("data/" + f.path);
        }
        std::filesystem::create_directories(dir.path + "/packed");
        arc::WriterOptions o;
        o.keyString = "Quenbric";
        Bytes image;
        arc::ArchiveWriter::Write(files, o, image);
        std::FILE* out = std::fopen((dir.path + "/packed/data.dat").c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), out);
        std::fclose(out);
        return true;
    }();
    (void)ready;
    // The asset names are relative, so the working directory picks the variant. The old one is
    // kept to go back to at the end.
    char old[4096];
    if (!::getcwd(old, sizeof old) || ::chdir((dir.path + (packed ? "/packed" : "/loose")).c_str()) != 0) {
        state.SkipWithError("chdir failed");
        return;
    }
    // The file system's state is static and shared by both variants, so it is reset before the
    // extension and key are set, and again after the loop.
    arc::ArchiveFileSystem::Reset();
    arc::ArchiveFileSystem::SetExtension("dat");
    arc::ArchiveFileSystem::SetKeyString("Quenbric");
    Bytes buf;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& p : paths) {
            int h = arc::ArchiveFileSystem::Open(p.c_str());
            if (h == 0) {
                state.SkipWithError(("cannot open " + p).c_str());
                break;
            }
            // Shrinking a vector keeps its capacity, so once the largest asset has been read the
            // buffer is no longer reallocated.
            buf.resize(static_cast<std::size_t>(arc::ArchiveFileSystem::Size(h)));
            // Adds up what Read returned, not the sizes asked for, so the throughput reflects
            // bytes really delivered.
            bytes += static_cast<std::int64_t>(arc::ArchiveFileSystem::Read(h, buf.data(), buf.size()));
            arc::ArchiveFileSystem::Close(h);
        }
    }
    state.SetBytesProcessed(bytes);
    state.SetLabel(std::to_string(paths.size()) + " files");
    arc::ArchiveFileSystem::Reset();
    // The working directory belongs to the whole process, so it is put back for the benches that
    // run next.
    if (::chdir(old) != 0) state.SkipWithError("chdir back failed");
}

void BM_OpenEveryAssetPacked(benchmark::State& state) { OpenEveryAsset(state, true); }
void BM_OpenEveryAssetLoose(benchmark::State& state) { OpenEveryAsset(state, false); }
BENCHMARK(BM_OpenEveryAssetPacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEveryAssetLoose)->Unit(benchmark::kMillisecond);

}  // namespace
