#include "platform/core/PngPrefetch.h"

#include <zlib.h>

#include <cstring>
#include <thread>

#include "platform/Files.h"
#include "platform/core/StartupHeap.h"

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
    return PictureFits(w, h) ? w * h : 0;
}

}  // namespace

// Gives the room back ("bytes = {}" would keep it until the batch ends).
void PngPrefetch::FreeBytes(Job& job) { std::vector<unsigned char>().swap(job.bytes); }

void PngPrefetch::Start(const char* const* paths, int count) {
    Finish();
    if (!paths || count <= 0) return;
    jobs_ = std::make_unique<Job[]>(static_cast<std::size_t>(count));
    count_ = count;
    for (int i = 0; i < count; ++i) jobs_[i].path = paths[i] ? paths[i] : "";
    stopping_.store(false, std::memory_order_relaxed);
    ReadAhead();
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

// The file layer is the caller's: files are read here, on the calling thread. Each picture's
// pixels are allocated here too, from the start-up heap (worker threads have heaps of their
// own), and only filled by the workers, which so never allocate.
void PngPrefetch::ReadAhead() {
    bool added = false;
    while (read_ < count_ && ahead_ < kAheadBytes) {
        Job& job = jobs_[read_++];
        if (job.taken) continue;
        if (job.path.empty() || !ReadWholeFile(job.path.c_str(), job.bytes)) FreeBytes(job);
        std::size_t pixels = PixelCount(job.bytes);
        job.pixels.data.reserve(pixels);
        job.held = job.bytes.capacity() + job.pixels.data.capacity() * sizeof(std::uint32_t);
        ahead_ += job.held;
        job.state.store(pixels > 0 ? kPending : kDirect, std::memory_order_release);
        added = true;
    }
    if (read_ == count_) allRead_.store(true, std::memory_order_release);
    if (added) Tell();
    AdviseStartupHeap();
}

void PngPrefetch::Tell() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        news_.fetch_add(1, std::memory_order_acq_rel);
    }
    changed_.notify_all();
}

void* PngPrefetch::WorkerMain(void* self) {
    static_cast<PngPrefetch*>(self)->Work();
    return nullptr;
}

void PngPrefetch::Decode(Job& job) {
    job.ok = !job.bytes.empty() && DecodePng(job.bytes, job.pixels);
    FreeBytes(job);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.state.store(kDone, std::memory_order_release);
    }
    changed_.notify_all();
}

// Takes the pictures in load order, so the one the caller needs next is ready soonest, and
// sleeps while the rest of the batch waits to be read.
void PngPrefetch::Work() {
    while (!stopping_.load(std::memory_order_acquire)) {
        int news = news_.load(std::memory_order_acquire);
        bool found = false;
        for (int i = 0; i < count_ && !found; ++i) {
            int expected = kPending;
            found = jobs_[i].state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel);
            if (found) Decode(jobs_[i]);
        }
        if (found) continue;
        if (allRead_.load(std::memory_order_acquire)) return;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return news_.load(std::memory_order_acquire) != news; });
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

void PngPrefetch::Await(int i) {
    Job& job = jobs_[i];
    int pending = kPending, direct = kDirect;
    if (job.state.compare_exchange_strong(pending, kClaimed, std::memory_order_acq_rel) ||
        job.state.compare_exchange_strong(direct, kClaimed, std::memory_order_acq_rel)) {
        Decode(job);
        return;
    }
    // While a worker finishes this one, decode pictures no worker has reached, from the far
    // end of the batch, rather than sit idle.
    while (job.state.load(std::memory_order_acquire) != kDone && DecodeFromEnd(i)) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return job.state.load(std::memory_order_acquire) == kDone; });
}

bool PngPrefetch::Take(const char* path, Pixels& out, bool& ok) {
    if (!path) return false;
    for (int i = 0; i < count_; ++i) {
        Job& job = jobs_[i];
        if (job.taken || job.path != path) continue;
        job.taken = true;
        // Only this thread moves a job out of kUnread; one not read ahead is left to the loader.
        bool held = job.state.load(std::memory_order_acquire) != kUnread;
        if (held) {
            Await(i);
            ok = job.ok;
            out = std::move(job.pixels);
            job.pixels = Pixels{};
            ahead_ -= job.held;
        }
        if (++taken_ == count_)
            Finish();
        else
            ReadAhead();
        return held;
    }
    return false;
}

void PngPrefetch::Finish() {
    stopping_.store(true, std::memory_order_release);
    Tell();
    for (pthread_t thread : workers_) pthread_join(thread, nullptr);
    workers_.clear();
    jobs_.reset();
    count_ = 0;
    taken_ = 0;
    read_ = 0;
    ahead_ = 0;
    allRead_.store(false, std::memory_order_relaxed);
}

}  // namespace plat::detail
