// Start-up's picture decoding, spread over the cores: the files are read on the calling
// thread, their PNGs decoded by worker threads in load order, and each loader call takes
// its picture when it is ready, decoding it itself if no worker has started on it yet, and
// decoding pictures from the far end of the batch while a worker finishes it.
// Uploading stays on the calling thread (the renderer's), so it runs while the workers
// decode the pictures after it. The workers end once every picture is taken, or at Finish.
// The files read ahead and the room made for their pixels stay under kAheadBytes: the rest
// of the batch is read as pictures are taken, or left to the loader's own reading.
#pragma once
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/PngCodec.h"

namespace plat::detail {

class PngPrefetch {
public:
    // Room for all of the game's own pictures with their files. One more file
    // is read while under it, so at most this plus the largest file and picture are held.
    static constexpr std::size_t kAheadBytes = std::size_t{64} << 20;

    PngPrefetch() = default;
    PngPrefetch(const PngPrefetch&) = delete;
    PngPrefetch& operator=(const PngPrefetch&) = delete;
    ~PngPrefetch() { Finish(); }

    // Reads the files and sets the workers decoding them; any earlier batch is finished first.
    void Start(const char* const* paths, int count);
    // The decoded picture of path, if it is in the batch: true and out filled (empty when
    // the file could not be read or decoded, as a direct load would find). False when the
    // batch does not hold it, it was taken already or it was not read ahead.
    bool Take(const char* path, Pixels& out, bool& ok);
    // Waits for the workers and forgets what was not taken.
    void Finish();

private:
    // Unread: not read ahead (yet); Direct: read, but its header promised no picture we load,
    // so no room is made for it and the loader reads it itself.
    enum State : int { kUnread, kDirect, kPending, kClaimed, kDone };
    struct Job {
        std::string path;
        std::vector<unsigned char> bytes;
        Pixels pixels;
        std::size_t held = 0;  // bytes read plus room made, counted in ahead_
        bool ok = false;
        bool taken = false;
        std::atomic<int> state{kUnread};
    };

    static void* WorkerMain(void* self);
    // Bumps news_ and wakes every sleeper.
    void Tell();
    void Work();
    void Decode(Job& job);
    static void FreeBytes(Job& job);
    // Until job i is decoded: decodes it, or helps while a worker does.
    void Await(int i);
    // Decodes the last picture after index `after` that no one has started; false if none.
    bool DecodeFromEnd(int after);
    // Reads the next files of the batch while they fit under kAheadBytes, and wakes the workers.
    void ReadAhead();

    std::unique_ptr<Job[]> jobs_;
    int count_ = 0;
    int taken_ = 0;
    int read_ = 0;            // jobs [0, read_) have left kUnread
    std::size_t ahead_ = 0;   // what the read jobs not yet taken hold
    std::atomic<bool> allRead_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> news_{0};  // bumped whenever workers may find new work or must stop
    // A job done and news_ bumped are told under this lock, so that no sleeper misses either.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<pthread_t> workers_;
};

}  // namespace plat::detail
