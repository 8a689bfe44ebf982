#include "platform/common/PngPrefetch.h"

#include <zlib.h>

#include <cstring>
#include <thread>

#include "platform/Files.h"
#include "platform/common/StartupHeap.h"

namespace plat::detail {

namespace {

// Width × height from the PNG header, 0 when the bytes do not start like a picture we load.
// The header's own checksum is checked, so that damaged bytes cannot reserve room for a
// picture that is not there; the decoder checks it again.
std::size_t PixelCount(const std::vector<unsigned char>& png) {
    static const unsigned char kHead[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (png.size() < 33 || std::memcmp(png.data(), kHead, sizeof kHead) != 0) return 0;
    auto word = [&](int at) {
        return (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) | (std::size_t{png[at + 2]} << 8) | png[at + 3];
    };
    if (crc32(0, png.data() + 12, 17) != word(29)) return 0;  // over "IHDR" and its 13 bytes
    std::size_t w = word(16), h = word(20);
    return w > 0 && h > 0 && w <= kMostSide && h <= kMostSide ? w * h : 0;
}

}  // namespace

void PngPrefetch::Start(const char* const* paths, int count) {
    Finish();
    if (!paths || count <= 0) return;
    jobs_ = std::make_unique<Job[]>(static_cast<std::size_t>(count));
    count_ = count;
    taken_ = 0;
    // The file layer is the caller's: every file is read here, before any worker starts.
    for (int i = 0; i < count; ++i) {
        Job& job = jobs_[i];
        job.path = paths[i] ? paths[i] : "";
        if (!paths[i] || !ReadWholeFile(paths[i], job.bytes)) job.bytes.clear();
    }
    // Each picture's pixels are allocated here, from the start-up heap (worker threads have
    // heaps of their own), and only filled by the workers.
    for (int i = 0; i < count; ++i) jobs_[i].pixels.data.reserve(PixelCount(jobs_[i].bytes));
    AdviseStartupHeap();
    // One core is left to the caller, which uploads and decodes whatever it reaches first.
    unsigned cores = std::thread::hardware_concurrency();
    int workers = cores > 1 ? static_cast<int>(cores) - 1 : 1;
    if (workers > count) workers = count;
    workers_.reserve(static_cast<std::size_t>(workers));
    // A worker that cannot be started is no loss: whatever no worker takes, Take decodes.
    for (int i = 0; i < workers; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, WorkerMain, this) != 0) break;
        workers_.push_back(thread);
    }
}

void* PngPrefetch::WorkerMain(void* self) {
    static_cast<PngPrefetch*>(self)->Work();
    return nullptr;
}

void PngPrefetch::Decode(Job& job) {
    job.ok = !job.bytes.empty() && DecodePng(job.bytes, job.pixels);
    job.bytes = {};
    job.state.store(kDone, std::memory_order_release);
    job.state.notify_all();
}

// Takes the pictures in load order, so the one the caller needs next is ready soonest.
void PngPrefetch::Work() {
    for (int i = 0; i < count_; ++i) {
        int expected = kPending;
        if (jobs_[i].state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel))
            Decode(jobs_[i]);
    }
}

bool PngPrefetch::DecodeFromEnd(int after) {
    for (int i = count_ - 1; i > after; --i) {
        int expected = kPending;
        if (jobs_[i].state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) {
            Decode(jobs_[i]);
            return true;
        }
    }
    return false;
}

bool PngPrefetch::Take(const char* path, Pixels& out, bool& ok) {
    if (!path) return false;
    for (int i = 0; i < count_; ++i) {
        Job& job = jobs_[i];
        if (job.taken || job.path != path) continue;
        int expected = kPending;
        if (job.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) {
            Decode(job);
        } else {
            // While a worker finishes this one, decode pictures no worker has reached, from
            // the far end of the batch, rather than sit idle.
            while (job.state.load(std::memory_order_acquire) != kDone && DecodeFromEnd(i)) {
            }
            for (int s = job.state.load(std::memory_order_acquire); s != kDone;
                 s = job.state.load(std::memory_order_acquire))
                job.state.wait(s, std::memory_order_acquire);
        }
        job.taken = true;
        ok = job.ok;
        out = std::move(job.pixels);
        job.pixels = Pixels{};
        if (++taken_ == count_) Finish();
        return true;
    }
    return false;
}

void PngPrefetch::Finish() {
    for (pthread_t thread : workers_) pthread_join(thread, nullptr);
    workers_.clear();
    jobs_.reset();
    count_ = 0;
    taken_ = 0;
}

}  // namespace plat::detail
