// Start-up's picture decoding, spread over the cores: the files are read on the calling
// thread, their PNGs decoded by worker threads in load order, and each loader call takes
// its picture when it is ready, decoding it itself if no worker has started on it yet, and
// decoding pictures from the far end of the batch while a worker finishes it.
// Uploading stays on the calling thread (the renderer's), so it runs while the workers
// decode the pictures after it. The workers end once every picture is taken, or at Finish.
#pragma once
#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/PngCodec.h"

namespace plat::detail {

class PngPrefetch {
public:
    PngPrefetch() = default;
    PngPrefetch(const PngPrefetch&) = delete;
    PngPrefetch& operator=(const PngPrefetch&) = delete;
    ~PngPrefetch() { Finish(); }

    // Reads the files and sets the workers decoding them; any earlier batch is finished first.
    void Start(const char* const* paths, int count);
    // The decoded picture of path, if it is in the batch: true and out filled (empty when
    // the file could not be read or decoded, as a direct load would find). False when the
    // batch does not hold it or it was taken already.
    bool Take(const char* path, Pixels& out, bool& ok);
    // Waits for the workers and forgets what was not taken.
    void Finish();

private:
    enum State : int { kPending, kClaimed, kDone };
    struct Job {
        std::string path;
        std::vector<unsigned char> bytes;
        Pixels pixels;
        bool ok = false;
        bool taken = false;
        std::atomic<int> state{kPending};
    };

    static void* WorkerMain(void* self);
    void Work();
    static void Decode(Job& job);
    // Decodes the last picture after index `after` that no one has started; false if none.
    bool DecodeFromEnd(int after);

    std::unique_ptr<Job[]> jobs_;
    int count_ = 0;
    int taken_ = 0;
    std::vector<pthread_t> workers_;
};

}  // namespace plat::detail
